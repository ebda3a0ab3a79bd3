#include "gui/shell/VxSliceInsertionDeletionAction.h"

#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxStack.h"

namespace voxira {

namespace {

VxStack& sliceInsertionStack(StackSlice* slice)
{
    return dynamic_cast<VxStack&>(*slice->getStack());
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
    stack.insertSlice(slice_, sliceIndex_);
    for (int i = 0; i < slice_->getNumItems(); ++i)
        slice_->getItem(i)->attachToModel();
    if (follower_ && stack.getSliceIndex(follower_) == sliceIndex_ + 1)
        follower_->setRelativePosition(followerPosition_);
    follower_ = nullptr;
    stack.updateReconstruction();
}

void VxSliceInsertionDeletionAction::removeFromStack()
{
    VxStack& stack = sliceInsertionStack(slice_);
    for (int i = 0; i < slice_->getNumItems(); ++i)
        slice_->getItem(i)->detachFromModel();
    follower_ = nullptr;
    // Only a slice between two others re-bases its follower.
    if (sliceIndex_ > 0 && sliceIndex_ + 1 < stack.getNumSlices()) {
        StackSlice* next = stack.getSlice(sliceIndex_ + 1);
        if (next->isPositionRelative()) {
            follower_ = next;
            followerPosition_ = next->getRelativePosition();
        }
    }
    stack.removeSlice(sliceIndex_);
    stack.updateReconstruction();
}

} // namespace voxira
