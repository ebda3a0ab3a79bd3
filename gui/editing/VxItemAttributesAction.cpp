/*
 * Swaps an item's display values between the set recorded at construction and a given new set,
 * both through install. install restores the selection remembered from the first install and
 * refuses a partly selected point set.
 */
#include "gui/editing/VxItemAttributesAction.h"

#include "core/foundation/Exception.h"
#include "core/stack/ModelItem.h"
#include "gui/shell/VxEvents.h"

namespace voxira {

VxItemAttributesAction::VxItemAttributesAction(ModelItem* item)
    : VxItemAction(item), oldProperties_(item->getProperties())
{
}

VxItemAttributesAction::~VxItemAttributesAction() = default;

void VxItemAttributesAction::apply()
{
    VxAction::apply();
    install(newProperties_, "void VxItemAttributesAction::apply()");
}

void VxItemAttributesAction::revert()
{
    VxAction::revert();
    install(oldProperties_, "void VxItemAttributesAction::revert()");
}

void VxItemAttributesAction::install(const ModelItemProperties& properties, const char* where)
{
    // The saved selection is restored only while its size still matches the item's vertex count.
    if (appliedSelection_ && appliedSelection_->getSize() == item_->getNumVertices())
        item_->setSelection(*appliedSelection_);
    if (!item_->isCurve() && !item_->getSelection().isFull())
        throwError<ProgramError>(where, "Unexpected incomplete item selection");
    // This is recorded once, at the first install that passes the check.
    if (!appliedSelection_) appliedSelection_ = item_->getSelection();
    item_->setProperties(properties);
    notify<VxModelItemAttributeEvent>();
}

} // namespace voxira
