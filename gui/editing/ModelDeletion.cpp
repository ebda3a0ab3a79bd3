/*
 * Deletes a model from a stack as an undoable history action, and asks the user before deleting
 * models that hold items. pushModelDeletion applies the action before pushing it, so if a deletion
 * event throws, whether the model is still listed in the stack decides what happens to the action.
 * confirmModelDeletion totals the items of all the given models and shows a prompt only when that
 * total is positive.
 */
#include "gui/editing/ModelDeletion.h"

#include <memory>

#include "core/stack/Model.h"
#include "gui/shell/VxPrompter.h"

#include "core/stack/Stack.h"
#include "gui/editing/VxModelDeletionAction.h"
#include "gui/shell/VxHistoryStep.h"

namespace voxira {

void pushModelDeletion(VxHistoryStep& step, Stack& stack, Model* model)
{
    auto action = std::make_unique<VxModelDeletionAction>(&stack, model);
    try {
        action->apply();
    } catch (...) {
        // Still listed (the event goes out first), the model must not be freed with the
        // action, which deletes its model unless reverted; once out, the step takes it back.
        if (stack.getModelIndex(model) >= 0)
            action->VxAction::revert();
        else
            step.push(action.release(), false);
        // Both branches rethrow the original exception, so the caller still sees the failure.
        throw;
    }
    step.push(action.release(), false);
}

bool confirmModelDeletion(QWidget* parent, const std::vector<Model*>& models)
{
    int numItems = 0;
    for (const Model* model : models)
        numItems += model->getNumItems();
    // Returning here, before models.front() is read, means an empty list (zero items) is confirmed
    // without a prompt.
    if (numItems == 0) return true;
    const QString first = QString::fromStdString(models.front()->getName());
    const QString subject = models.size() == 1
                                ? QStringLiteral("Deleting model \"%1\"").arg(first)
                                : QStringLiteral("Deleting models \"%1, etc.\"").arg(first);
    VxPromptRequest request;
    request.icon = QMessageBox::Warning;
    request.parent = parent;
    request.title = QStringLiteral("Confirm deletion");
    request.text = subject + QStringLiteral(" will delete %1 item(s).").arg(numItems);
    request.plainText = true;
    request.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    request.defaultButton = QMessageBox::Yes;
    request.buttonTexts.insert(QMessageBox::Yes, QStringLiteral("Delete"));
    return VxPrompter::ask(request).button == QMessageBox::Yes;
}

} // namespace voxira
