/*
 * Mirrors the creation action: apply detaches the item and sends a delete event, and revert
 * attaches it and sends a create event. The destructor deletes the item only when the action was
 * left applied.
 */
#include "gui/editing/VxItemDeletionAction.h"

#include "core/stack/ModelItem.h"
#include "gui/shell/VxEvents.h"

namespace voxira {

VxItemDeletionAction::VxItemDeletionAction(ModelItem* item) : VxItemAction(item) {}

VxItemDeletionAction::~VxItemDeletionAction()
{
    if (!isReverted()) delete item_;
}

bool VxItemDeletionAction::equals(const VxAction& other) const
{
    // Equality is by item pointer, whatever state either action is in.
    const auto* deletion = dynamic_cast<const VxItemDeletionAction*>(&other);
    return deletion && deletion->item_ == item_;
}

void VxItemDeletionAction::apply()
{
    VxAction::apply();
    item_->detach();
    notify<VxModelItemDeleteEvent>();
}

void VxItemDeletionAction::revert()
{
    VxAction::revert();
    item_->attach();
    notify<VxModelItemCreateEvent>();
}

QString VxItemDeletionAction::getDescription() const
{
    return QStringLiteral("Item deletion");
}

} // namespace voxira
