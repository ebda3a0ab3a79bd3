/*
 * Attaches a prebuilt item on apply and detaches it on revert, broadcasting create and delete
 * events. The destructor deletes the item only when the action was left reverted.
 */
#include "gui/editing/VxItemCreationAction.h"

#include "core/stack/ModelItem.h"
#include "gui/shell/VxEvents.h"

namespace voxira {

VxItemCreationAction::VxItemCreationAction(ModelItem* item) : VxItemAction(item) {}

VxItemCreationAction::~VxItemCreationAction()
{
    if (isReverted()) delete item_;
}

void VxItemCreationAction::apply()
{
    VxAction::apply();
    item_->attach();
    notify<VxModelItemCreateEvent>();
}

void VxItemCreationAction::revert()
{
    VxAction::revert();
    item_->detach();
    notify<VxModelItemDeleteEvent>();
}

QString VxItemCreationAction::getDescription() const
{
    return QStringLiteral("Item creation");
}

} // namespace voxira
