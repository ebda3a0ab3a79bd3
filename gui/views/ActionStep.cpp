/*
 * Runs an action inside a step of its own in the history, aborting that step on any exception.
 */
#include "gui/views/ActionStep.h"

#include "gui/shell/VxAction.h"
#include "gui/shell/VxActionHistory.h"

namespace voxira {

void applyInOwnStep(VxActionHistory& history, std::unique_ptr<VxAction> action)
{
    history.openStep();
    try {
        action->apply();
        history.push(action.get(), false);
        // The history takes ownership only after push returns; until then, a throw lets the
        // unique_ptr delete the action.
        action.release();
    } catch (...) {
        history.abortStep();
        throw;
    }
    history.closeStep();
}

} // namespace voxira
