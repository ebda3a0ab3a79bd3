#include "gui/editing/VxModelFilterDialogMediator.h"

#include <QButtonGroup>
#include <QPushButton>

#include <algorithm>
#include <exception>
#include <optional>

#include "core/geometry/Curve.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "core/stack/VertexSelection.h"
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

namespace {

bool isPolygonModel(const Model* model)
{
    return model->getProperties().hasPrimitive() &&
           model->getProperties().getPrimitive() == Primitive::Polygon;
}

} // namespace

VxModelFilterDialogMediator::VxModelFilterDialogMediator(VxModelFilterDialog* dialog)
    : dialog_(dialog)
{
}

VxModelFilterDialogMediator::~VxModelFilterDialogMediator() = default;

void VxModelFilterDialogMediator::setLists(VxModelListWidget* reference, VxModelListWidget* process)
{
    referenceList_ = reference;
    processList_ = process;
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
        for (int i = 0; i < stack_->getNumModels(); ++i) {
            const Model* model = stack_->getModel(i);
            const QString name = QString::fromStdString(model->getName());
            if (isPolygonModel(model)) referenceList_->addItem(name);
            processList_->addItem(name);
        }
    }
    modelSelectionChange();
}

void VxModelFilterDialogMediator::modelSelectionChange()
{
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
    updateLists();
}

void VxModelFilterDialogMediator::applyFilter()
{
    if (!stack_) return;
    const QStringList referenceNames = referenceList_->getSelectedNames();
    if (referenceNames.size() != 1) return;
    const Model* reference = VxModelListWidget::modelOfName(*stack_, referenceNames.front());
    if (!reference) return;
    std::vector<Model*> models;
    for (const QString& name : processList_->getSelectedNames()) {
        Model* model = VxModelListWidget::modelOfName(*stack_, name);
        if (model && model != reference &&
            std::find(models.begin(), models.end(), model) == models.end())
            models.push_back(model);
    }
    const int choice = removal_->checkedId();

    // All or nothing: a failure reverts the press's removals, and the batch and the cursor
    // end in any case.
    std::optional<VxHistoryStep> step(std::in_place, *stack_->getActionHistory());
    VxEventClient::enableEventBatch(true);
    std::exception_ptr failure;
    {
        const WaitCursor wait;
        try {
            if (choice == 0)
                removeModels(*step, reference, models);
            else if (choice == 1)
                removePoints(*step, reference, models);
        } catch (...) {
            failure = std::current_exception();
            step.reset(); // reverted while the batch is still open
        }
    }
    try {
        VxEventClient::enableEventBatch(false);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) {
        step.reset();
        std::rethrow_exception(failure);
    }
    step->commit();
}

void VxModelFilterDialogMediator::removeModels(VxHistoryStep& step, const Model* reference,
                                               const std::vector<Model*>& models)
{
    for (Model* model : models)
        if (!reference->encloses(*model)) pushModelDeletion(step, *stack_, model);
}

void VxModelFilterDialogMediator::removePoints(VxHistoryStep& step, const Model* reference,
                                               const std::vector<Model*>& models)
{
    for (int s = 0; s < stack_->getNumSlices(); ++s) {
        StackSlice* slice = stack_->getSlice(s);
        std::vector<const ModelItem*> references;
        for (int k = 0; k < slice->getNumItems(); ++k)
            if (slice->getItem(k)->getModel() == reference) references.push_back(slice->getItem(k));
        // Backwards: a removed item leaves the slice's list.
        for (int k = slice->getNumItems() - 1; k >= 0; --k) {
            ModelItem* item = slice->getItem(k);
            if (std::find(models.begin(), models.end(), item->getModel()) != models.end())
                filterItem(step, references, item);
        }
    }
}

void VxModelFilterDialogMediator::filterItem(VxHistoryStep& step,
                                             const std::vector<const ModelItem*>& references,
                                             ModelItem* item)
{
    const int n = item->getNumVertices();
    VertexSelection outside;
    outside.resize(n);
    outside.setAll(true);
    for (const ModelItem* reference : references) {
        const Curve<int> contour(reference->getVertices(), false);
        for (int v = n - 1; v >= 0; --v)
            if (outside.isSelected(v) && contour.contains(item->getVertices().vertex(v), 0, 1))
                outside.select(false, v, false);
    }
    const int numOutside = outside.getNumSelected();
    if (numOutside == 0) return;
    const ModelProperties& properties = item->getModel()->getProperties();
    const int primitive = properties.hasPrimitive() ? properties.getPrimitive() : -1;
    // A contour keeps at least 3 vertices, a polyline at least 2; a point set any number.
    const bool whole = numOutside == n ||
                       (primitive == Primitive::Polygon && numOutside >= n - 2) ||
                       (primitive == Primitive::Polyline && numOutside >= n - 1);
    if (whole) outside.setAll(true);
    auto* selection = new VxSelectionAction(item);
    selection->setNewSelection(outside);
    step.push(selection, true);
    if (whole)
        step.push(new VxItemDeletionAction(item), true);
    else
        step.push(new VxRemoveSelectionAction(item), true);
}

} // namespace voxira
