#include "gui/shell/VxSliceInsertionDeletionAction.h"

#include <string>

#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxStack.h"

namespace voxira {

namespace {

VxStack& sliceInsertionStack(StackSlice* slice)
{
    return dynamic_cast<VxStack&>(*slice->getStack());
}

// Whether a slice of the stack other than this one bears the name.
bool nameTaken(const VxStack& stack, const StackSlice* slice, const std::string& name)
{
    for (int i = 0; i < stack.getNumSlices(); ++i)
        if (stack.getSlice(i) != slice && stack.getSlice(i)->getName() == name) return true;
    return false;
}

} // namespace

VxSliceInsertionDeletionAction::VxSliceInsertionDeletionAction(StackSlice* slice)
    : VxSliceAction(slice)
{
}

VxSliceInsertionDeletionAction::~VxSliceInsertionDeletionAction()
{
    // Out of the stack: a reverted insertion or an applied deletion.
    if (isReverted() == insertion_) delete slice_;
}

void VxSliceInsertionDeletionAction::apply()
{
    VxAction::apply();
    if (insertion_)
        insertIntoStack();
    else
        removeFromStack();
    VxEventClient::broadcastAction(*this);
}

void VxSliceInsertionDeletionAction::revert()
{
    VxAction::revert();
    if (insertion_)
        removeFromStack();
    else
        insertIntoStack();
    VxEventClient::broadcastAction(*this);
}

QString VxSliceInsertionDeletionAction::getDescription() const
{
    return insertion_ ? QStringLiteral("Insert slice") : QStringLiteral("Delete slice");
}

void VxSliceInsertionDeletionAction::insertIntoStack()
{
    VxStack& stack = sliceInsertionStack(slice_);
    std::string name = slice_->getName();
    if (nameTaken(stack, slice_, name)) {
        do
            name += " (copy)";
        while (nameTaken(stack, slice_, name));
        slice_->setName(name);
    }
    stack.insertSlice(slice_, sliceIndex_);
    for (int i = 0; i < slice_->getNumItems(); ++i)
        slice_->getItem(i)->attachToModel();
    // Back in place of a deletion: the follower's re-basing is undone.
    if (follower_ && stack.getSliceIndex(follower_) == sliceIndex_ + 1)
        follower_->setPlacement(followerPlacement_);
    follower_ = nullptr;
    stack.updateReconstruction();
}

void VxSliceInsertionDeletionAction::removeFromStack()
{
    VxStack& stack = sliceInsertionStack(slice_);
    for (int i = 0; i < slice_->getNumItems(); ++i)
        slice_->getItem(i)->detachFromModel();
    follower_ = nullptr;
    if (sliceIndex_ + 1 < stack.getNumSlices()) {
        follower_ = stack.getSlice(sliceIndex_ + 1);
        followerPlacement_ = follower_->getPlacement();
    }
    stack.removeSlice(sliceIndex_);
    // Taking an inserted slice out again: the follower is placed as before the insertion,
    // which did not touch it, instead of keeping the depth it had below the slice.
    if (insertion_ && follower_) {
        follower_->setPlacement(followerPlacement_);
        follower_ = nullptr;
    }
    stack.updateReconstruction();
}

} // namespace voxira
