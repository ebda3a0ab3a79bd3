/*
 * Swaps a model item's vertex selection between the one it had at construction and the one given
 * to setNewSelection, sending a select event each time.
 */
#include "gui/editing/VxSelectionAction.h"

#include "core/stack/ModelItem.h"
#include "gui/shell/VxEvents.h"

namespace voxira {

VxSelectionAction::VxSelectionAction(ModelItem* item)
    : VxItemAction(item), oldSelection_(item->getSelection())
{
}

VxSelectionAction::~VxSelectionAction() = default;

void VxSelectionAction::apply()
{
    // If setNewSelection was never called, this installs a default-constructed selection.
    item_->setSelection(newSelection_);
    notify<VxModelItemSelectEvent>();
}

void VxSelectionAction::revert()
{
    // Puts back the selection captured in the constructor.
    item_->setSelection(oldSelection_);
    notify<VxModelItemSelectEvent>();
}

QString VxSelectionAction::getDescription() const
{
    return QStringLiteral("Item selection");
}

} // namespace voxira
