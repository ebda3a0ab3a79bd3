/*
 * Keeps the analysis pages in step with one stack. setStack hands the stack to all three pages.
 * Each event about that stack or one of its slices, models or items schedules a refresh. A pending
 * flag allows only one queued refresh call at a time, so a burst of edits refills the pages once,
 * after control returns to the event loop. refresh refills the item page and gives the stack again
 * to the slice and model pages. Copy and save act on whichever page is visible.
 */
#include "gui/windows/analysis/VxAnalysisWindowMediator.h"

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxModelCreateEvent.h"
#include "gui/shell/VxModelDeleteEvent.h"
#include "gui/shell/VxModelItemConvertEvent.h"
#include "gui/shell/VxModelItemCreateEvent.h"
#include "gui/shell/VxModelItemDeleteEvent.h"
#include "gui/shell/VxModelItemVertexEvent.h"
#include "gui/shell/VxModelPropertiesEvent.h"
#include "gui/shell/VxSliceImageCalibrationEvent.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"
#include "gui/shell/VxSliceNameEvent.h"
#include "gui/shell/VxSliceSpacingEvent.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackImageCalibrationEvent.h"
#include "gui/shell/VxStackRegistrationEvent.h"
#include "gui/shell/VxStackSliceSpacingEvent.h"
#include "gui/windows/analysis/VxModelAnalysisWidget.h"
#include "gui/windows/analysis/VxModelItemAnalysisWidget.h"
#include "gui/windows/analysis/VxSliceAnalysisTable.h"

namespace voxira {

// No parent: the analysis window deletes the mediator.
VxAnalysisWindowMediator::VxAnalysisWindowMediator() : QObject(nullptr) {}

VxAnalysisWindowMediator::~VxAnalysisWindowMediator() = default;

void VxAnalysisWindowMediator::setStack(VxStack* stack)
{
    // UniqueConnection stops a repeated setStack with the same stack from connecting
    // stackDestroyed twice.
    if (stack)
        connect(stack, &QObject::destroyed, this, &VxAnalysisWindowMediator::stackDestroyed,
                Qt::UniqueConnection);
    stack_ = stack;
    // Each page is checked for null because pages are set separately from the stack and may not be
    // given yet.
    if (itemWidget_) itemWidget_->setStack(stack);
    if (sliceTable_) sliceTable_->setStack(stack);
    if (modelWidget_) modelWidget_->setStack(stack);
}

void VxAnalysisWindowMediator::stackDestroyed()
{
    if (itemWidget_) itemWidget_->setStack(nullptr);
}

void VxAnalysisWindowMediator::scheduleRefresh()
{
    // Example: a vertex event and a properties event in the same pass queue a single refresh; the
    // second call returns here.
    if (refreshPending_) return;
    refreshPending_ = true;
    // Queued, so refresh runs later from the event loop rather than in the middle of the current
    // event dispatch.
    QMetaObject::invokeMethod(this, &VxAnalysisWindowMediator::refresh, Qt::QueuedConnection);
}

void VxAnalysisWindowMediator::refresh()
{
    // The flag drops first, so an event raised during the refill can queue another refresh.
    refreshPending_ = false;
    // If no stack is set when the queued call runs, the pages are left as they are.
    if (!stack_) return;
    if (itemWidget_) itemWidget_->refresh();
    if (sliceTable_) sliceTable_->setStack(stack_);
    if (modelWidget_) modelWidget_->setStack(stack_);
}

bool VxAnalysisWindowMediator::showsSlice(const StackSlice* slice) const
{
    // A slice belongs here when its stack is this stack; the cast compares the VxStack as its
    // Stack base.
    return stack_ && slice && slice->getStack() == static_cast<const Stack*>(stack_.data());
}

bool VxAnalysisWindowMediator::showsItem(const ModelItem* item) const
{
    if (!stack_ || !item) return false;
    // An item counts through its slice or, failing that, through its model being listed in this
    // stack.
    return showsSlice(item->getSlice()) ||
           (item->getModel() && stack_->getModelIndex(item->getModel()) >= 0);
}

void VxAnalysisWindowMediator::stackRegistrationEvent(VxStackRegistrationEvent& event)
{
    // Stack-wide events refresh only for this stack; other stacks' events are ignored.
    if (stack_ && event.getStack() == stack_) scheduleRefresh();
}

void VxAnalysisWindowMediator::stackSliceSpacingEvent(VxStackSliceSpacingEvent& event)
{
    if (stack_ && event.getStack() == stack_) scheduleRefresh();
}

void VxAnalysisWindowMediator::stackImageCalibrationEvent(VxStackImageCalibrationEvent& event)
{
    if (stack_ && event.getStack() == stack_) scheduleRefresh();
}

void VxAnalysisWindowMediator::sliceInsertionDeletionActionEvent(
    VxSliceInsertionDeletionAction& action)
{
    // Both an insertion and a deletion of a slice of this stack refill the pages.
    if (showsSlice(action.getSlice())) scheduleRefresh();
}

void VxAnalysisWindowMediator::sliceNameEvent(VxSliceNameEvent& event)
{
    if (showsSlice(event.getSlice())) scheduleRefresh();
}

void VxAnalysisWindowMediator::sliceSpacingEvent(VxSliceSpacingEvent& event)
{
    if (showsSlice(event.getSlice())) scheduleRefresh();
}

void VxAnalysisWindowMediator::sliceImageCalibrationEvent(VxSliceImageCalibrationEvent& event)
{
    if (showsSlice(event.getSlice())) scheduleRefresh();
}

void VxAnalysisWindowMediator::modelCreateEvent(VxModelCreateEvent& event)
{
    // getModelIndex gives a negative index for a model outside this stack, so only this stack's
    // models refresh.
    if (stack_ && stack_->getModelIndex(&event.getModel()) >= 0) scheduleRefresh();
}

void VxAnalysisWindowMediator::modelDeleteEvent(VxModelDeleteEvent& event)
{
    // Sent while the model is still listed; the pages are filled after it left.
    if (stack_ && stack_->getModelIndex(&event.getModel()) >= 0) scheduleRefresh();
}

void VxAnalysisWindowMediator::modelPropertiesEvent(VxModelPropertiesEvent& event)
{
    if (stack_ && stack_->getModelIndex(&event.getModel()) >= 0) scheduleRefresh();
}

void VxAnalysisWindowMediator::modelItemCreateEvent(VxModelItemCreateEvent& event)
{
    if (showsItem(event.getModelItem())) scheduleRefresh();
}

void VxAnalysisWindowMediator::modelItemDeleteEvent(VxModelItemDeleteEvent& event)
{
    if (showsItem(event.getModelItem())) scheduleRefresh();
}

void VxAnalysisWindowMediator::modelItemVertexEvent(VxModelItemVertexEvent& event)
{
    if (showsItem(event.getModelItem())) scheduleRefresh();
}

void VxAnalysisWindowMediator::modelItemConvertEvent(VxModelItemConvertEvent& event)
{
    if (showsItem(event.getModelItem())) scheduleRefresh();
}

void VxAnalysisWindowMediator::copySelection()
{
    // Every page is checked; of the tab pages, only the current one is visible, so in practice one
    // page copies.
    if (itemWidget_ && itemWidget_->isVisible()) itemWidget_->copySelection();
    if (sliceTable_ && sliceTable_->isVisible()) sliceTable_->copySelection();
    if (modelWidget_ && modelWidget_->isVisible()) modelWidget_->copySelection();
}

void VxAnalysisWindowMediator::saveCurrentSheet()
{
    if (itemWidget_ && itemWidget_->isVisible()) itemWidget_->saveCurrentSheet();
    // The slice page saves its whole table, while the other two pages save their current sheet.
    if (sliceTable_ && sliceTable_->isVisible()) sliceTable_->saveTable();
    if (modelWidget_ && modelWidget_->isVisible()) modelWidget_->saveCurrentSheet();
}

} // namespace voxira
