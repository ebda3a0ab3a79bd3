/*
 * Composes up to three sub-actions. For a partly selected point set, it creates a new item from
 * the unselected vertices and runs a removal action on the original; then it changes the
 * attributes of what remains. apply runs these parts in that order and revert runs them in
 * reverse.
 */
#include "gui/editing/VxItemSelectionAttributesAction.h"

#include "core/stack/ModelItem.h"
#include "gui/editing/VxItemAttributesAction.h"
#include "gui/editing/VxItemCreationAction.h"
#include "gui/editing/VxRemoveSelectionAction.h"

namespace voxira {

VxItemSelectionAttributesAction::VxItemSelectionAttributesAction(ModelItem* item)
    : VxItemAction(item)
{
}

VxItemSelectionAttributesAction::~VxItemSelectionAttributesAction() = default;

void VxItemSelectionAttributesAction::apply()
{
    VxAction::apply();
    // Parts are built only at the first apply, so later applies replay the same split even if the
    // selection has changed since.
    if (firstApplication_ && !item_->isCurve() && !item_->getSelection().isFull()) {
        auto rest = std::make_unique<ModelItem>();
        rest->setModel(item_->getModel());
        rest->setSlice(item_->getSlice());
        rest->setVertices(item_->getUnselectedVertices());
        rest->setProperties(item_->getProperties());
        creationPart_ = std::make_unique<VxItemCreationAction>(rest.release());
        removalPart_ = std::make_unique<VxRemoveSelectionAction>(item_);
        removalPart_->setKeepSelected();
    }
    if (creationPart_) {
        creationPart_->apply();
        removalPart_->apply();
    }
    if (firstApplication_) {
        attributesPart_ = std::make_unique<VxItemAttributesAction>(item_);
        attributesPart_->setNewProperties(properties_);
    }
    // attributesPart_ is built on the first apply and kept, so it exists on every later apply.
    attributesPart_->apply();
    firstApplication_ = false;
}

void VxItemSelectionAttributesAction::revert()
{
    VxAction::revert();
    // A revert before any apply finds no parts and does nothing more.
    if (!attributesPart_) return;
    attributesPart_->revert();
    if (creationPart_) {
        removalPart_->revert();
        creationPart_->revert();
    }
}

} // namespace voxira
