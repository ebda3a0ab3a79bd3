#pragma once

#include "gui/shell/VxSliceAction.h"

namespace voxira {

// Inserts a slice into its stack or deletes it from there; owns and finally deletes the
// slice (with its items) while it is out of the stack. Both directions are broadcast as
// actions. Taking a slice out re-bases the relative position of the following slice; putting
// it back gives that slice its former relative position again.
class VxSliceInsertionDeletionAction : public VxSliceAction {
public:
    // An insertion; the slice's stack pointer is set.
    explicit VxSliceInsertionDeletionAction(StackSlice* slice);
    ~VxSliceInsertionDeletionAction() override;

    void setInsertion() { insertion_ = true; }
    void setDeletion() { insertion_ = false; }
    void setSliceIndex(int index) { sliceIndex_ = index; }
    bool isInsertion() const { return insertion_; }
    int getSliceIndex() const { return sliceIndex_; }

    void apply() override;
    void revert() override;
    QString getDescription() const override;

private:
    void insertIntoStack();
    void removeFromStack();

    bool insertion_ = true;
    int sliceIndex_ = 0;
    // The slice after the removed one, when it was relative, and its position then.
    StackSlice* follower_ = nullptr;
    float followerPosition_ = 0.0f;
};

} // namespace voxira
