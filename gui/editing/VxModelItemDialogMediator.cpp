/*
 * Drives the item properties dialog. setItem loads the model's name and values for display only,
 * and loads the item's values merged with the model's item defaults into the editable editor. Each
 * edit triggers stateChange, which compares the shown values with what storing would write and
 * enables Defaults, Apply and Cancel accordingly. store writes only the values that differ from
 * the model's defaults, as one history step. Every slot runs through guard, so an exception is
 * shown in a box and does not reach the event loop.
 */
#include "gui/editing/VxModelItemDialogMediator.h"

#include <QPushButton>

#include <exception>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxItemSelectionAttributesAction.h"
#include "gui/editing/VxModelItemDialog.h"
#include "gui/editing/VxModelItemPropertiesEditor.h"
#include "gui/editing/VxModelNameEditor.h"
#include "gui/editing/VxModelPropertiesEditor.h"
#include "gui/shell/VxExceptionBox.h"
#include "gui/shell/VxHistoryStep.h"
#include "gui/shell/VxStack.h"

namespace voxira {

VxModelItemDialogMediator::VxModelItemDialogMediator(VxModelItemDialog* dialog)
    : dialog_(dialog), nameEditor_(dialog->nameEditor()),
      propertiesEditor_(dialog->propertiesEditor()),
      itemPropertiesEditor_(dialog->itemPropertiesEditor()), defaults_(dialog->defaultsButton()),
      apply_(dialog->applyButton()), cancel_(dialog->cancelButton()), ok_(dialog->okButton())
{
    // Disabled because only the item's own values are edited here.
    nameEditor_->setEnabled(false);
    propertiesEditor_->setEnabled(false);
    connect(itemPropertiesEditor_, &VxModelItemPropertiesEditor::modified, this,
            &VxModelItemDialogMediator::stateChange);
    connect(defaults_, &QPushButton::clicked, this, &VxModelItemDialogMediator::restoreDefaults);
    connect(apply_, &QPushButton::clicked, this, &VxModelItemDialogMediator::apply);
    connect(cancel_, &QPushButton::clicked, this, &VxModelItemDialogMediator::cancel);
    connect(ok_, &QPushButton::clicked, this, &VxModelItemDialogMediator::applyAndClose);
}

VxModelItemDialogMediator::~VxModelItemDialogMediator() = default;

// Runs a slot's work; a failure is shown here, as nothing may leave a slot into the event loop.
template <class Work> void VxModelItemDialogMediator::guard(Work&& work)
{
    try {
        work();
    } catch (...) {
        VxExceptionBox::show(dialog_, std::current_exception());
    }
}

void VxModelItemDialogMediator::setItem(ModelItem* item)
{
    item_ = item;
    const Model* model = item->getModel();
    nameEditor_->setName(model->getName());
    propertiesEditor_->setProperties(model->getProperties());
    // The editor always holds a complete set: the item's overrides merged with the model's item
    // defaults.
    itemPropertiesEditor_->setProperties(item->getProperties().merge(model->getItemProperties()));
    stateChange();
}

void VxModelItemDialogMediator::stateChange()
{
    guard([&] {
        if (!item_) return;
        const ModelItemProperties& defaults = item_->getModel()->getItemProperties();
        const ModelItemProperties shown = itemPropertiesEditor_->getProperties();
        // What storing would write: only the shown values that differ from the model's defaults.
        const ModelItemProperties needed = ModelItemProperties::difference(shown, defaults);
        // Defaults is enabled only when some shown value differs from the model's defaults.
        defaults_->setEnabled(shown != defaults);
        // Apply and Cancel are enabled only when storing would change the item; editing back to
        // the loaded values disables them again.
        const bool changed = needed != item_->getProperties();
        apply_->setEnabled(changed);
        cancel_->setEnabled(changed);
    });
}

void VxModelItemDialogMediator::store()
{
    if (!item_) return;
    const ModelItemProperties needed = ModelItemProperties::difference(
        itemPropertiesEditor_->getProperties(), item_->getModel()->getItemProperties());
    // When nothing would change, no history step is made, which keeps empty entries out of the
    // undo list.
    if (needed != item_->getProperties()) {
        // The reference form of dynamic_cast throws std::bad_cast if the slice's stack is not a
        // VxStack; guard then shows the error.
        auto& stack = dynamic_cast<VxStack&>(*item_->getSlice()->getStack());
        VxHistoryStep step(*stack.getActionHistory());
        auto* action = new VxItemSelectionAttributesAction(item_);
        action->setProperties(needed);
        step.push(action, true);
        step.commit();
    }
    // After a successful store the item holds the needed values, so Apply and Cancel turn off
    // here.
    stateChange();
}

void VxModelItemDialogMediator::apply()
{
    guard([&] { store(); });
}

void VxModelItemDialogMediator::cancel()
{
    guard([&] {
        // Reloading from the item discards unapplied edits; setItem ends by recomputing the
        // buttons.
        if (item_) setItem(item_);
    });
}

void VxModelItemDialogMediator::applyAndClose()
{
    // A failed store keeps the dialog open with its values.
    guard([&] {
        store();
        // Reached only if store did not throw.
        dialog_->close();
    });
}

void VxModelItemDialogMediator::restoreDefaults()
{
    guard([&] {
        // Only the editor changes here; nothing is written to the item until Apply or OK.
        if (item_) itemPropertiesEditor_->setProperties(item_->getModel()->getItemProperties());
    });
}

} // namespace voxira
