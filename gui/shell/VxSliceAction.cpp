/*
 * Keeps the slice pointer for subclasses; this destructor leaves the slice alive.
 */
#include "gui/shell/VxSliceAction.h"

namespace voxira {

VxSliceAction::VxSliceAction(StackSlice* slice) : slice_(slice) {}

VxSliceAction::~VxSliceAction() = default;

} // namespace voxira
