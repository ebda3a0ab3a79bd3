/*
 * Only the item pointer is stored; deleting the item is left to subclasses.
 */
#include "gui/editing/VxItemAction.h"

namespace voxira {

VxItemAction::VxItemAction(ModelItem* item) : item_(item) {}

VxItemAction::~VxItemAction() = default;

} // namespace voxira
