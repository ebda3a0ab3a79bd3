/*
 * Moves an item's selected vertices to a target model using one of three part sets, chosen at the
 * first apply. The options are: append to an existing item plus a deletion or selection removal; a
 * whole-item conversion; or a new item plus a selection removal. apply and revert both replay
 * whichever set was built, running the append or creation part before the removal.
 */
#include "gui/editing/VxItemSelectionConversionAction.h"

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxItemAppendPointsAction.h"
#include "gui/editing/VxItemConversionAction.h"
#include "gui/editing/VxItemCreationAction.h"
#include "gui/editing/VxItemDeletionAction.h"
#include "gui/editing/VxRemoveSelectionAction.h"

namespace voxira {

VxItemSelectionConversionAction::VxItemSelectionConversionAction(ModelItem* item)
    : VxItemAction(item)
{
}

VxItemSelectionConversionAction::~VxItemSelectionConversionAction() = default;

ModelItem* VxItemSelectionConversionAction::findTargetItem() const
{
    StackSlice* slice = item_->getSlice();
    if (!slice) return nullptr;
    for (int i = 0; i < slice->getNumItems(); ++i) {
        ModelItem* candidate = slice->getItem(i);
        // An item that draws with the model's defaults (its own values, if any, equal to
        // them); the item itself never receives its own vertices.
        const ModelItemProperties& defaults = targetModel_->getItemProperties();
        if (candidate != item_ && candidate->getModel() == targetModel_ &&
            candidate->getProperties().merge(defaults) == defaults)
            return candidate;
    }
    return nullptr;
}

void VxItemSelectionConversionAction::buildParts()
{
    auto convertWhole = [this] {
        conversionPart_ = std::make_unique<VxItemConversionAction>(item_);
        conversionPart_->setTargetModel(targetModel_);
    };
    if (item_->isCurve()) {
        convertWhole();
        return;
    }
    // Fullness is taken now, before any part is applied and changes the item.
    const bool full = item_->getSelection().isFull();
    targetItem_ = findTargetItem();
    if (targetItem_) {
        appendPart_ = std::make_unique<VxItemAppendPointsAction>(targetItem_);
        if (full) {
            appendPart_->setPoints(item_->getVertices());
            // All vertices go to the target item, so the original is deleted outright rather than
            // left empty.
            removalPart_ = std::make_unique<VxItemDeletionAction>(item_);
        } else {
            appendPart_->setPoints(item_->getSelectedVertices());
            removalPart_ = std::make_unique<VxRemoveSelectionAction>(item_);
        }
    } else if (full) {
        // With no matching item and a full selection, the item itself changes model, keeping its
        // identity and vertices.
        convertWhole();
    } else {
        // Otherwise a new item on the same slice takes the selected vertices, with no display
        // values of its own set here, and the selection is removed from the original.
        auto piece = std::make_unique<ModelItem>();
        piece->setModel(targetModel_);
        piece->setSlice(item_->getSlice());
        piece->setVertices(item_->getSelectedVertices());
        creationPart_ = std::make_unique<VxItemCreationAction>(piece.release());
        removalPart_ = std::make_unique<VxRemoveSelectionAction>(item_);
    }
}

void VxItemSelectionConversionAction::apply()
{
    VxAction::apply();
    if (!targetModel_) return;
    if (firstApplication_) buildParts();
    // The branch is chosen by which part exists, so buildParts must have built every part of the
    // chosen set.
    if (appendPart_) {
        appendPart_->apply();
        removalPart_->apply();
    } else if (conversionPart_) {
        conversionPart_->apply();
    } else {
        creationPart_->apply();
        removalPart_->apply();
    }
    firstApplication_ = false;
}

void VxItemSelectionConversionAction::revert()
{
    VxAction::revert();
    // Before the first apply no parts exist, so nothing is reverted.
    if (!targetModel_ || firstApplication_) return;
    if (appendPart_) {
        appendPart_->revert();
        removalPart_->revert();
    } else if (conversionPart_) {
        conversionPart_->revert();
    } else {
        creationPart_->revert();
        removalPart_->revert();
    }
}

QString VxItemSelectionConversionAction::getDescription() const
{
    // Without a target model the description is a fixed placeholder.
    if (!targetModel_) return QStringLiteral("<Invalid item selection conversion action>");
    return QStringLiteral("Conversion to: ") + QString::fromStdString(targetModel_->getName());
}

} // namespace voxira
