#pragma once

#include <QString>

namespace voxira {

// An edit of a stack's document that can be taken back: it applies itself, reverts itself
// and describes itself in one short text.
class VxAction {
public:
    VxAction() = default;
    virtual ~VxAction();
    VxAction(const VxAction&) = delete;
    VxAction& operator=(const VxAction&) = delete;

    // True when applying the action would change nothing.
    virtual bool isNull() const;
    // True when the other action records the same change.
    virtual bool equals(const VxAction& other) const;
    virtual bool differs(const VxAction& other) const;
    // Overrides call the base first.
    virtual void apply();
    virtual void revert();
    virtual QString getDescription() const;

    bool isReverted() const { return reverted_; }

private:
    friend class VxActionHistory;

    bool reverted_ = false;
};

} // namespace voxira
