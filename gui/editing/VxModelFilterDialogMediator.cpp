/*
 * Carries out the filter dialog's behaviour: it fills the lists from the stack, enables Apply only
 * for exactly one reference and at least one model to process, and turns a ModelFilter's result
 * into undoable actions. Control runs apply, applyFilter, then removeModels or removePoints, then
 * filterItem, and every action goes into one VxHistoryStep that is committed only if the removals
 * and the closing of the event batch both succeed. Failures are shown in an exception box, and the
 * lists are refilled either way. The setters must run before updateLists, which uses the list and
 * button pointers unchecked.
 */
#include "gui/editing/VxModelFilterDialogMediator.h"

#include <QButtonGroup>
#include <QPushButton>

#include <exception>
#include <optional>

#include "core/stack/Model.h"
#include "core/stack/ModelFilter.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/ModelDeletion.h"
#include "gui/editing/VxItemDeletionAction.h"
#include "gui/editing/VxModelFilterDialog.h"
#include "gui/editing/VxModelListWidget.h"
#include "gui/editing/VxRemoveSelectionAction.h"
#include "gui/editing/VxSelectionAction.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxHistoryStep.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/WaitCursor.h"

namespace voxira {

VxModelFilterDialogMediator::VxModelFilterDialogMediator(VxModelFilterDialog* dialog)
    : dialog_(dialog)
{
}

VxModelFilterDialogMediator::~VxModelFilterDialogMediator() = default;

void VxModelFilterDialogMediator::setLists(VxModelListWidget* reference, VxModelListWidget* process)
{
    referenceList_ = reference;
    processList_ = process;
    // applyFilter acts only on exactly one reference name; single selection makes that the normal
    // case, and modelSelectionChange checks it again.
    reference->setSelectionMode(QAbstractItemView::SingleSelection);
    process->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(reference, &VxModelListWidget::itemSelectionChanged, this,
            &VxModelFilterDialogMediator::modelSelectionChange);
    connect(process, &VxModelListWidget::itemSelectionChanged, this,
            &VxModelFilterDialogMediator::modelSelectionChange);
}

void VxModelFilterDialogMediator::setRemovalGroup(QButtonGroup* group)
{
    removal_ = group;
}

void VxModelFilterDialogMediator::setButtons(QPushButton* apply, QPushButton* close)
{
    apply_ = apply;
    close_ = close;
    // Stays disabled until modelSelectionChange sees a usable selection.
    apply->setEnabled(false);
    connect(apply, &QPushButton::clicked, this, &VxModelFilterDialogMediator::apply);
    connect(close, &QPushButton::clicked, this, &VxModelFilterDialogMediator::cancel);
}

void VxModelFilterDialogMediator::setStack(VxStack* stack)
{
    stack_ = stack;
}

void VxModelFilterDialogMediator::updateLists()
{
    referenceList_->removeAllItems();
    processList_->removeAllItems();
    if (stack_) {
        // Every model goes to the process list but only those canBeReference accepts go to the
        // reference list, so a reference model can also be chosen for processing.
        for (int i = 0; i < stack_->getNumModels(); ++i) {
            const Model* model = stack_->getModel(i);
            const QString name = QString::fromStdString(model->getName());
            if (ModelFilter::canBeReference(*model)) referenceList_->addItem(name);
            processList_->addItem(name);
        }
    }
    // The refill dropped all selections, so Apply's state is recomputed, normally to disabled.
    modelSelectionChange();
}

void VxModelFilterDialogMediator::modelSelectionChange()
{
    // For example, one reference and no models to process leaves Apply disabled; one reference and
    // three models enables it.
    apply_->setEnabled(referenceList_->selectedItems().size() == 1 &&
                       !processList_->selectedItems().isEmpty());
}

void VxModelFilterDialogMediator::cancel()
{
    dialog_->reject();
}

void VxModelFilterDialogMediator::apply()
{
    try {
        applyFilter();
    } catch (...) {
        VxExceptionBox::show(dialog_, std::current_exception());
    }
    // Runs after success and after failure, so deleted models leave the lists and stale selections
    // are cleared.
    updateLists();
}

void VxModelFilterDialogMediator::applyFilter()
{
    // These early returns come before any history step or event batch exists, so they change
    // nothing.
    if (!stack_) return;
    const QStringList referenceNames = referenceList_->getSelectedNames();
    if (referenceNames.size() != 1) return;
    // A reference name that no longer matches a model ends the press without changes.
    const Model* reference = VxModelListWidget::modelOfName(*stack_, referenceNames.front());
    if (!reference) return;
    std::vector<Model*> named;
    for (const QString& name : processList_->getSelectedNames())
        named.push_back(VxModelListWidget::modelOfName(*stack_, name));
    ModelFilter filter;
    filter.setReference(reference);
    filter.setModels(named);
    // Any id other than 0 or 1 pushes no action, but the empty step is still committed.
    const int choice = removal_->checkedId();

    // All or nothing: a failure reverts the press's removals, and the batch and the cursor
    // end in any case.
    std::optional<VxHistoryStep> step(std::in_place, *stack_->getActionHistory());
    // Opened after the step exists and closed below on every path, including failure.
    VxEventClient::enableEventBatch(true);
    std::exception_ptr failure;
    {
        // Scoped so the busy cursor is restored before the batch closes, whether or not the
        // removals throw.
        const WaitCursor wait;
        try {
            if (choice == 0)
                removeModels(*step, filter);
            else if (choice == 1)
                removePoints(*step, filter);
        } catch (...) {
            failure = std::current_exception();
            step.reset(); // reverted while the batch is still open
        }
    }
    try {
        VxEventClient::enableEventBatch(false);
    } catch (...) {
        // The first failure wins: an error while closing the batch is kept only when the removals
        // themselves succeeded.
        if (!failure) failure = std::current_exception();
    }
    if (failure) {
        // Resetting an already empty optional does nothing; this reset covers the case where only
        // the closing of the batch failed.
        step.reset();
        std::rethrow_exception(failure);
    }
    // Reached only when nothing failed; the whole press becomes one entry in the stack's history.
    step->commit();
}

void VxModelFilterDialogMediator::removeModels(VxHistoryStep& step, const ModelFilter& filter)
{
    // Each model the reference does not meet is deleted through pushModelDeletion into the same
    // step, so one undo restores them all.
    for (Model* model : filter.modelsOutside())
        pushModelDeletion(step, *stack_, model);
}

void VxModelFilterDialogMediator::removePoints(VxHistoryStep& step, const ModelFilter& filter)
{
    for (int s = 0; s < stack_->getNumSlices(); ++s) {
        StackSlice* slice = stack_->getSlice(s);
        // Taken once per slice before its items are walked, because the walk may delete items.
        const std::vector<const ModelItem*> references = filter.referenceItems(*slice);
        // Backwards: a removed item leaves the slice's list.
        for (int k = slice->getNumItems() - 1; k >= 0; --k) {
            ModelItem* item = slice->getItem(k);
            // Items of models the filter does not process are left untouched.
            if (filter.processes(item->getModel())) filterItem(step, references, item);
        }
    }
}

void VxModelFilterDialogMediator::filterItem(VxHistoryStep& step,
                                             const std::vector<const ModelItem*>& references,
                                             ModelItem* item)
{
    const ModelFilter::Cut cut = ModelFilter::cut(references, *item);
    // An item with nothing outside the reference gets no actions at all.
    if (cut.outside.isEmpty()) return;
    // The removal runs through the item's selection: first the selection becomes the outside part,
    // then either that selection or the whole item is removed. That makes two actions per affected
    // item.
    auto* selection = new VxSelectionAction(item);
    selection->setNewSelection(cut.outside);
    step.push(selection, true);
    // When the whole item lies outside, the item itself is deleted instead of being left empty.
    if (cut.whole)
        step.push(new VxItemDeletionAction(item), true);
    else
        step.push(new VxRemoveSelectionAction(item), true);
}

} // namespace voxira
