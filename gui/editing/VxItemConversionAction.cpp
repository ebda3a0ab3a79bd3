/*
 * Moves an item between its recorded model and a target model through moveTo, which detaches,
 * retargets, reattaches and broadcasts a convert event. Revert first restores the display values
 * recorded at construction.
 */
#include "gui/editing/VxItemConversionAction.h"

#include "core/stack/ModelItem.h"
#include "gui/shell/VxEvents.h"

namespace voxira {

VxItemConversionAction::VxItemConversionAction(ModelItem* item)
    : VxItemAction(item), formerModel_(item->getModel()), formerProperties_(item->getProperties())
{
}

VxItemConversionAction::~VxItemConversionAction() = default;

void VxItemConversionAction::apply()
{
    VxAction::apply();
    if (!targetModel_) return;
    moveTo(formerModel_, targetModel_);
}

void VxItemConversionAction::revert()
{
    VxAction::revert();
    if (!targetModel_) return;
    item_->setProperties(formerProperties_);
    moveTo(targetModel_, formerModel_);
}

void VxItemConversionAction::moveTo(Model* from, Model* to)
{
    // The item is detached while its model is still the old one and attached only after the new
    // model is set.
    item_->detachFromModel();
    item_->setModel(to);
    item_->attachToModel();
    VxModelItemConvertEvent event(item_);
    event.setOldModel(from);
    event.setNewModel(to);
    VxEventClient::broadcast(event);
}

} // namespace voxira
