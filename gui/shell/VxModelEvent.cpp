/*
 * Gives checked access to the event's model, throwing ProgramError when the model pointer is null.
 */
#include "gui/shell/VxModelEvent.h"

#include "core/foundation/Exception.h"

namespace voxira {

Model& VxModelEvent::getModel() const
{
    if (!model_) throwError<ProgramError>("Model& VxModelEvent::getModel()", "Model is null");
    return *model_;
}

} // namespace voxira
