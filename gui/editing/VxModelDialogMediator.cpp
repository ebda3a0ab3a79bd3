/*
 * Drives the model dialog: the setters wire list selection and the New and Delete buttons, and
 * each mode function sets which widgets are enabled and reconnects Apply, Cancel and the editors'
 * modified signals. Selecting models loads them into the editors, any editor change enters
 * edition, and Apply writes the name and properties into the models and sends an event per model.
 * Delete puts all selected deletions into one undo step. Each slot's work runs through guard,
 * which on an exception drops creation and selection and refills the list before showing the
 * error. All setters must run before start(), and setStack before creating or editing.
 */
#include "gui/editing/VxModelDialogMediator.h"

#include <QCoreApplication>
#include <QListWidgetItem>
#include <QPushButton>

#include <algorithm>

#include "core/stack/Model.h"
#include "gui/editing/ModelDeletion.h"
#include "gui/editing/VxModelDialog.h"
#include "gui/editing/VxModelItemPropertiesEditor.h"
#include "gui/editing/VxModelListWidget.h"
#include "gui/editing/VxModelNameEditor.h"
#include "gui/editing/VxModelPropertiesEditor.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxHistoryStep.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxStack.h"

namespace voxira {

namespace {

QString fromUtf8(const std::string& s)
{
    // Model names are held as std::string; fromStdString reads them as UTF-8.
    return QString::fromStdString(s);
}

} // namespace

VxModelDialogMediator::VxModelDialogMediator(VxModelDialog* dialog) : dialog_(dialog) {}

VxModelDialogMediator::~VxModelDialogMediator() = default;

void VxModelDialogMediator::setModelList(VxModelListWidget* list)
{
    modelList_ = list;
    // Selection changes are the only list signal handled; they switch between idle and selection
    // modes.
    connect(list, &VxModelListWidget::itemSelectionChanged, this,
            &VxModelDialogMediator::modelSelectionChange);
}

void VxModelDialogMediator::setNameEditor(VxModelNameEditor* editor)
{
    nameEditor_ = editor;
}

void VxModelDialogMediator::setPropertiesEditor(VxModelPropertiesEditor* editor)
{
    propertiesEditor_ = editor;
}

void VxModelDialogMediator::setItemPropertiesEditor(VxModelItemPropertiesEditor* editor)
{
    itemPropertiesEditor_ = editor;
}

void VxModelDialogMediator::setNewButton(QPushButton* button)
{
    new_ = button;
    connect(button, &QPushButton::clicked, this, &VxModelDialogMediator::setModeCreation);
}

void VxModelDialogMediator::setDeleteButton(QPushButton* button)
{
    delete_ = button;
    connect(button, &QPushButton::clicked, this, &VxModelDialogMediator::deleteSelectedModels);
}

void VxModelDialogMediator::setApplyButton(QPushButton* button)
{
    apply_ = button;
}

void VxModelDialogMediator::setCancelButton(QPushButton* button)
{
    cancel_ = button;
}

void VxModelDialogMediator::start()
{
    setModeIdle();
}

void VxModelDialogMediator::setStack(VxStack* stack)
{
    stack_ = stack;
    fillList();
}

void VxModelDialogMediator::fillList()
{
    // The list is cleared first, so a null stack leaves it empty.
    modelList_->removeAllItems();
    if (!stack_) return;
    for (int i = 0; i < stack_->getNumModels(); ++i)
        modelList_->addItem(fromUtf8(stack_->getModel(i)->getName()));
}

template <class Work> void VxModelDialogMediator::guard(Work&& work)
{
    try {
        work();
    } catch (...) {
        // The failure is captured before recovery so that a second throw during the reset cannot
        // replace it.
        const std::exception_ptr failure = std::current_exception();
        try {
            // The unfinished model and the selection are dropped before the refill, so idle mode
            // starts from a list that matches the stack.
            modelUnderCreation_.reset();
            selectedModels_.clear();
            fillList();
            setModeIdle();
        } catch (...) {
            // The first error is the one to show.
        }
        VxExceptionBox::show(dialog_, failure);
    }
}

void VxModelDialogMediator::disconnectEditing()
{
    // Each mode connects its own Apply, Cancel and modified targets; dropping every receiver here
    // keeps a click from also running an earlier mode's handler.
    disconnect(apply_, &QPushButton::clicked, nullptr, nullptr);
    disconnect(cancel_, &QPushButton::clicked, nullptr, nullptr);
    disconnect(nameEditor_, &VxModelNameEditor::modified, nullptr, nullptr);
    disconnect(propertiesEditor_, &VxModelPropertiesEditor::modified, nullptr, nullptr);
    disconnect(itemPropertiesEditor_, &VxModelItemPropertiesEditor::modified, nullptr, nullptr);
}

void VxModelDialogMediator::setModeIdle()
{
    disconnectEditing();
    nameEditor_->clear();
    propertiesEditor_->clear();
    itemPropertiesEditor_->clear();
    modelList_->setEnabled(true);
    nameEditor_->setEnabled(false);
    propertiesEditor_->setEnabled(false);
    itemPropertiesEditor_->setEnabled(false);
    new_->setEnabled(true);
    // Delete needs a selection and Apply or Cancel an edit, so idle leaves only the list and New
    // usable.
    delete_->setEnabled(false);
    apply_->setEnabled(false);
    cancel_->setEnabled(false);
}

void VxModelDialogMediator::setModeCreation()
{
    guard([this] {
        // Without a stack, or while a model is already pending, a click does nothing; the pending
        // model stays owned here until applied or cancelled.
        if (!stack_ || modelUnderCreation_) return;
        modelUnderCreation_ = std::make_unique<Model>();
        // The default name numbers from the current count: with 3 models it offers "Model 4",
        // which can still clash and is then refused by checkName on apply.
        modelUnderCreation_->setName("Model " + std::to_string(stack_->getNumModels() + 1));
        nameEditor_->setName(modelUnderCreation_->getName());
        propertiesEditor_->setProperties(modelUnderCreation_->getProperties());
        itemPropertiesEditor_->setProperties(modelUnderCreation_->getItemProperties());
        // The list is locked so the selection cannot change while the new model is pending.
        modelList_->setEnabled(false);
        nameEditor_->setEnabled(true);
        propertiesEditor_->setEnabled(true);
        // Geometry values are editable only for a new model; selection mode turns them off.
        propertiesEditor_->setGeometryEnabled(true);
        itemPropertiesEditor_->setEnabled(true);
        new_->setEnabled(false);
        delete_->setEnabled(false);
        apply_->setEnabled(true);
        cancel_->setEnabled(true);
        connect(apply_, &QPushButton::clicked, this, &VxModelDialogMediator::applyCreation);
        connect(cancel_, &QPushButton::clicked, this, &VxModelDialogMediator::cancelCreation);
    });
}

void VxModelDialogMediator::warn(const QString& text)
{
    VxPrompter::message(QMessageBox::Warning, dialog_, QCoreApplication::applicationName(), text,
                        QMessageBox::Ok, QMessageBox::NoButton, true);
}

// A model keeping its own unchanged name passes; otherwise the name must be unused in the stack
// and non-empty. Example: renaming "A" to "A" passes the first check, renaming it to an existing
// "B" fails the second.
bool VxModelDialogMediator::checkName(const Model* model)
{
    const std::string candidate = nameEditor_->getName();
    if (stack_->getModelIndex(model) >= 0 && candidate == model->getName()) return true;
    if (stack_->getModelIndex(candidate) >= 0) {
        warn(QStringLiteral("Error: duplicate identifier.\n\n") +
             QStringLiteral("   A model named ") + fromUtf8(candidate) +
             QStringLiteral(" already exists in this stack.\n") +
             QStringLiteral("   Please enter another model name."));
        return false;
    }
    if (candidate.empty()) {
        warn(QStringLiteral("Error: missing identifier.\n\n") +
             QStringLiteral("   The model name is empty.\n") +
             QStringLiteral("   Please enter a model name."));
        return false;
    }
    return true;
}

void VxModelDialogMediator::applyCreation()
{
    guard([this] {
        // checkName shows its own warning, so a refused name just leaves creation mode open for
        // another try.
        if (!modelUnderCreation_ || !checkName(modelUnderCreation_.get())) return;
        Model* model = modelUnderCreation_.get();
        model->setName(nameEditor_->getName());
        model->setProperties(propertiesEditor_->getProperties());
        model->setItemProperties(itemPropertiesEditor_->getProperties());
        // release hands ownership to the stack; the raw pointer stays valid for the list entry and
        // the event.
        stack_->addModel(modelUnderCreation_.release());
        stack_->setModified(true);
        modelList_->addItem(fromUtf8(model->getName()));
        VxModelCreateEvent event(model);
        send(event);
        setModeIdle();
    });
}

void VxModelDialogMediator::cancelCreation()
{
    guard([this] {
        modelUnderCreation_.reset();
        setModeIdle();
    });
}

void VxModelDialogMediator::modelSelectionChange()
{
    guard([this] {
        // Rebuilt from the selected names on every change, since the list holds only names.
        selectedModels_.clear();
        if (stack_) {
            for (const QString& name : modelList_->getSelectedNames()) {
                // Two entries of one name stand for the same (first) model: listed once, so
                // that it is counted and deleted once.
                Model* model = VxModelListWidget::modelOfName(*stack_, name);
                if (model && std::find(selectedModels_.begin(), selectedModels_.end(), model) ==
                                 selectedModels_.end())
                    selectedModels_.push_back(model);
            }
        }
        if (selectedModels_.empty())
            setModeIdle();
        else
            setModeSelection();
    });
}

void VxModelDialogMediator::setModeSelection()
{
    disconnectEditing();
    // front() relies on callers entering this mode only with a non-empty selection.
    const Model* first = selectedModels_.front();
    if (selectedModels_.size() == 1) {
        nameEditor_->setName(first->getName());
        nameEditor_->setEnabled(true);
        // Editors are filled before modified is connected below, so loading values does not itself
        // switch to edition.
        propertiesEditor_->setProperties(first->getProperties());
        itemPropertiesEditor_->setProperties(first->getItemProperties());
    } else {
        nameEditor_->clear();
        nameEditor_->setEnabled(false);
        // Properties are folded left to right: for three models the editors show ((m0 ∩ m1) ∩ m2);
        // no name is shown because no single name applies.
        ModelProperties common = first->getProperties();
        ModelItemProperties commonItems = first->getItemProperties();
        for (std::size_t i = 1; i < selectedModels_.size(); ++i) {
            common = ModelProperties::intersection(common, selectedModels_[i]->getProperties());
            commonItems = ModelItemProperties::intersection(
                commonItems, selectedModels_[i]->getItemProperties());
        }
        propertiesEditor_->setProperties(common);
        itemPropertiesEditor_->setProperties(commonItems);
    }
    // Unlike edition mode, the list stays enabled so the selection can change before any edit.
    modelList_->setEnabled(true);
    propertiesEditor_->setEnabled(true);
    propertiesEditor_->setGeometryEnabled(false);
    itemPropertiesEditor_->setEnabled(true);
    new_->setEnabled(false);
    delete_->setEnabled(true);
    apply_->setEnabled(false);
    cancel_->setEnabled(false);
    // Apply and Cancel are connected but stay disabled until an editor's modified signal reaches
    // setModeEdition.
    connect(apply_, &QPushButton::clicked, this, &VxModelDialogMediator::applyEdition);
    connect(cancel_, &QPushButton::clicked, this, &VxModelDialogMediator::cancelEdition);
    connect(nameEditor_, &VxModelNameEditor::modified, this,
            &VxModelDialogMediator::setModeEdition);
    connect(propertiesEditor_, &VxModelPropertiesEditor::modified, this,
            &VxModelDialogMediator::setModeEdition);
    connect(itemPropertiesEditor_, &VxModelItemPropertiesEditor::modified, this,
            &VxModelDialogMediator::setModeEdition);
}

void VxModelDialogMediator::setModeEdition()
{
    // Edition only changes which widgets are enabled; the connections made in selection mode still
    // route Apply and Cancel.
    modelList_->setEnabled(false);
    new_->setEnabled(false);
    delete_->setEnabled(false);
    apply_->setEnabled(true);
    cancel_->setEnabled(true);
}

void VxModelDialogMediator::applyEdition()
{
    guard([this] {
        if (selectedModels_.empty()) return;
        if (selectedModels_.size() == 1) {
            Model* model = selectedModels_.front();
            // Renaming is only possible with one model selected; a refused name stops before any
            // property changes.
            if (!checkName(model)) return;
            model->setName(nameEditor_->getName());
            // The single selected row is renamed in place rather than the list being refilled.
            const QList<QListWidgetItem*> items = modelList_->selectedItems();
            if (!items.isEmpty()) items.front()->setText(fromUtf8(model->getName()));
        }
        const ModelProperties edited = propertiesEditor_->getProperties();
        const ModelItemProperties editedItems = itemPropertiesEditor_->getProperties();
        for (Model* model : selectedModels_) {
            VxModelPropertiesEvent event(model);
            // The event carries each model's values from before assignDefined changes them.
            event.setProperties(model->getProperties());
            event.setItemProperties(model->getItemProperties());
            model->getProperties().assignDefined(edited);
            model->getItemProperties().assignDefined(editedItems);
            send(event);
            stack_->setModified(true);
        }
        // Back in selection mode the editors reload from the updated models and Apply is disabled
        // again.
        setModeSelection();
    });
}

void VxModelDialogMediator::cancelEdition()
{
    guard([this] {
        if (!selectedModels_.empty()) setModeSelection();
    });
}

void VxModelDialogMediator::deleteSelectedModels()
{
    guard([this] {
        if (selectedModels_.empty()) return;
        // A declined confirmation leaves the stack, selection and mode unchanged.
        if (!confirmModelDeletion(dialog_, selectedModels_)) return;
        {
            // All deletions of one click go into this step and are committed after the loop; the
            // block ends the step before the list is refilled.
            VxHistoryStep step(*stack_->getActionHistory());
            for (Model* model : selectedModels_) {
                pushModelDeletion(step, *stack_, model);
                stack_->setModified(true);
            }
            step.commit();
        }
        // Refilled rather than pruned: a second model of a deleted name stays listed.
        selectedModels_.clear();
        fillList();
        setModeIdle();
    });
}

} // namespace voxira
