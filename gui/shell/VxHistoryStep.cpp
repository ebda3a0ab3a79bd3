#include "gui/shell/VxHistoryStep.h"

#include "gui/shell/VxActionHistory.h"

namespace voxira {

VxHistoryStep::VxHistoryStep(VxActionHistory& history) : history_(history)
{
    history_.openStep();
}

VxHistoryStep::~VxHistoryStep()
{
    if (done_) return;
    try {
        history_.abortStep();
    } catch (...) {
        // Unwinding already: the first error is the one the caller sees.
    }
}

void VxHistoryStep::push(VxAction* action, bool apply)
{
    history_.push(action, apply);
}

void VxHistoryStep::commit()
{
    done_ = true;
    history_.closeStep();
}

} // namespace voxira
