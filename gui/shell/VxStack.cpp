/*
 * Implements the open stack's bookkeeping. Construction binds the reconstruction to the stack and
 * sets up the image server. The event handlers check that an event concerns this stack's own
 * slices, items, models or poses before marking it modified. Spacing and calibration changes of a
 * slice also rebuild the reconstruction and are sent again as stack-level events, which the
 * stack-level handlers here turn into the modified flag. The destructor empties the undo history
 * while the rest still exists.
 */
#include "gui/shell/VxStack.h"

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Pose.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxImageServer.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"

namespace voxira {

namespace {

// The names the lists use for their item data.
const bool vxStackMetaTypesRegistered = [] {
    // Registered during static initialisation, so these types can be looked up by their name
    // strings.
    qRegisterMetaType<VxStack*>("VxStack*");
    qRegisterMetaType<StackSlice*>("StackSlice*");
    return true;
}();

} // namespace

VxStack::VxStack()
    : reconstruction_(), imageServer_(std::make_unique<VxImageServer>()),
      actionHistory_(std::make_unique<VxActionHistory>())
{
    (void)vxStackMetaTypesRegistered;
    // Binds the reconstruction to this stack, which updateReconstruction() later rebuilds.
    reconstruction_.setStack(*this);
    imageServer_->setDropOrphans(false);
    imageServer_->setImageSize(QSize(256, 256));
}

VxStack::~VxStack()
{
    // Actions that hold items out of the document unlink them from slices and models,
    // which must still exist.
    actionHistory_->clear();
    // Both are released here, before reconstruction_ and the Stack base are destroyed.
    actionHistory_.reset();
    imageServer_.reset();
}

void VxStack::setFileName(const std::string& fileName)
{
    // An unchanged name returns without an event, so listeners hear only real renames.
    if (fileName == fileName_) return;
    fileName_ = fileName;
    VxStackFileNameEvent event(this);
    send(event);
}

void VxStack::setModified(bool modified)
{
    // No equality check, so each handler below that reports an edit sends the event again while
    // the flag stays true.
    modified_ = modified;
    VxStackModifyEvent event(this);
    send(event);
}

void VxStack::updateReconstruction()
{
    reconstruction_.update();
}

bool VxStack::ownsSlice(const StackSlice* slice) const
{
    // Compares the slice's stack with this object's Stack base; a null slice, or one from another
    // document, gives false.
    return slice && slice->getStack() == static_cast<const Stack*>(this);
}

bool VxStack::ownsItem(const ModelItem* item) const
{
    // An item belongs when its slice does; a null item gives false before its slice is asked for.
    return item && ownsSlice(item->getSlice());
}

void VxStack::stackNameEvent(VxStackNameEvent& event)
{
    if (event.getStack() == this) setModified(true);
}

void VxStack::stackSliceSpacingEvent(VxStackSliceSpacingEvent& event)
{
    if (event.getStack() == this) setModified(true);
}

void VxStack::stackImageCalibrationEvent(VxStackImageCalibrationEvent& event)
{
    if (event.getStack() == this) setModified(true);
}

void VxStack::sliceAnnotationEvent(VxSliceAnnotationEvent& event)
{
    if (ownsSlice(event.getSlice())) setModified(true);
}

void VxStack::sliceNameEvent(VxSliceNameEvent& event)
{
    if (ownsSlice(event.getSlice())) setModified(true);
}

void VxStack::sliceSpacingEvent(VxSliceSpacingEvent& event)
{
    // Unlike the name and annotation handlers, this one does not set the flag itself. It rebuilds
    // the reconstruction, since slice depths changed, and forwards a stack-level spacing event.
    if (!ownsSlice(event.getSlice())) return;
    updateReconstruction();
    VxStackSliceSpacingEvent stackEvent(this);
    send(stackEvent);
}

void VxStack::sliceImageCalibrationEvent(VxSliceImageCalibrationEvent& event)
{
    if (!ownsSlice(event.getSlice())) return;
    updateReconstruction();
    VxStackImageCalibrationEvent stackEvent(this);
    send(stackEvent);
}

void VxStack::sliceInsertionDeletionActionEvent(VxSliceInsertionDeletionAction& action)
{
    // Covers apply and revert alike, since both broadcast the action.
    if (ownsSlice(action.getSlice())) setModified(true);
}

void VxStack::modelCreateEvent(VxModelCreateEvent& event)
{
    // A model is this stack's when getModelIndex finds it, giving a non-negative index.
    if (getModelIndex(&event.getModel()) >= 0) setModified(true);
}

void VxStack::modelDeleteEvent(VxModelDeleteEvent& event)
{
    if (getModelIndex(&event.getModel()) >= 0) setModified(true);
}

void VxStack::modelItemCreateEvent(VxModelItemCreateEvent& event)
{
    ModelItem* item = event.getModelItem();
    if (!ownsItem(item)) return;
    setModified(true);
    // Records, by name, the slice that last got a new item.
    setLastSegmentedSlice(item->getSlice()->getName());
}

void VxStack::modelItemDeleteEvent(VxModelItemDeleteEvent& event)
{
    if (ownsItem(event.getModelItem())) setModified(true);
}

void VxStack::modelItemVertexEvent(VxModelItemVertexEvent& event)
{
    if (ownsItem(event.getModelItem())) setModified(true);
}

void VxStack::modelItemAttributeEvent(VxModelItemAttributeEvent& event)
{
    if (ownsItem(event.getModelItem())) setModified(true);
}

void VxStack::modelItemConvertEvent(VxModelItemConvertEvent& event)
{
    if (ownsItem(event.getModelItem())) setModified(true);
}

void VxStack::poseEvent(VxPoseEvent& event)
{
    // Poses are matched through their owner against this stack's PoseOwner base; a null pose is
    // ignored.
    if (event.getPose() && event.getPose()->getOwner() == static_cast<PoseOwner*>(this))
        setModified(true);
}

} // namespace voxira
