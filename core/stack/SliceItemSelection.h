#pragma once

#include "core/stack/ModelProperties.h"

namespace voxira {

class ModelItemOwner;

// A snapshot of the selected items of one slice: how many items have a selected vertex, how
// many of them are only partly selected, and the primitive they share (Primitive::Unknown
// when none is counted or their primitives differ). It is counted when the owner is set and
// not refreshed afterwards.
class SliceItemSelection {
public:
    SliceItemSelection() = default;

    // Nothing when it is the current owner; otherwise stores it and counts.
    void setOwner(ModelItemOwner* owner);
    ModelItemOwner* getOwner() const { return owner_; }
    void update();

    bool isEmpty() const { return numItems_ == 0; }
    bool isMultiple() const { return numItems_ > 1; }
    bool isPartial() const { return numPartialItems_ > 0; }
    bool hasCommonPrimitive() const;
    int getPrimitive() const { return primitive_; }
    int getNumItems() const { return numItems_; }
    int getNumPartialItems() const { return numPartialItems_; }

private:
    ModelItemOwner* owner_ = nullptr;
    int numItems_ = 0;
    int numPartialItems_ = 0;
    int primitive_ = Primitive::Unknown;
};

} // namespace voxira
