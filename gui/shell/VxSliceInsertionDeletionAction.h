#pragma once

#include "core/stack/StackSlice.h"
#include "gui/shell/VxSliceAction.h"

namespace voxira {

// Inserts a slice into its stack or deletes it from there; owns and finally deletes the
// slice (with its items) while it is out of the stack. Both directions are broadcast as
// actions. Deleting a slice re-bases the relative position of the following slice (its depth
// stays); undoing the deletion gives that slice its former placement again, and undoing an
// insertion leaves it as it was, so that undo and redo give back every depth and spacing.
// An inserted slice whose name another slice of the stack bears gets " (copy)" appended
// until the name is free: the stack file identifies slices by name.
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
    // The slice after the removed one and its placement before the removal.
    StackSlice* follower_ = nullptr;
    StackSlice::Placement followerPlacement_;
};

} // namespace voxira
