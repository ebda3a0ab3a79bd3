/*
 * Undoable model removal: apply announces the deletion and then takes the model out of the stack,
 * and revert adds it back before announcing its creation, so the model is in the stack during both
 * events.
 */
#include "gui/editing/VxModelDeletionAction.h"

#include "core/stack/Model.h"
#include "core/stack/Stack.h"
#include "gui/shell/VxEventClient.h"
#include "gui/shell/VxEvents.h"

namespace voxira {

VxModelDeletionAction::VxModelDeletionAction(Stack* stack, Model* model)
    : VxModelAction(stack, model)
{
}

VxModelDeletionAction::~VxModelDeletionAction()
{
    // An applied, unreverted deletion leaves the model outside the stack, so only then does this
    // action free it.
    if (!isReverted()) delete model_;
}

void VxModelDeletionAction::apply()
{
    VxAction::apply();
    VxModelDeleteEvent event(model_);
    VxEventClient::broadcast(event);
    stack_->removeModel(model_);
}

void VxModelDeletionAction::revert()
{
    VxAction::revert();
    stack_->addModel(model_);
    VxModelCreateEvent event(model_);
    VxEventClient::broadcast(event);
}

} // namespace voxira
