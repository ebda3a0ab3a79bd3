#pragma once

#include <memory>

namespace voxira {

class VxAction;
class VxActionHistory;

// Applies the action and records it alone in one step of the history. When the action
// fails the step is aborted and the error goes on to the caller.
void applyInOwnStep(VxActionHistory& history, std::unique_ptr<VxAction> action);

} // namespace voxira
