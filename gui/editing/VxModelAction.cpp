/*
 * Only stores the stack and model for the derived actions.
 */
#include "gui/editing/VxModelAction.h"

namespace voxira {

VxModelAction::VxModelAction(Stack* stack, Model* model) : model_(model), stack_(stack) {}

VxModelAction::~VxModelAction() = default;

} // namespace voxira
