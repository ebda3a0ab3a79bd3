/*
 * Removes the selected vertices of a model item, or the unselected ones once setKeepSelected was
 * called, as an undoable action that sends a vertex event after each apply and revert. The
 * constructor records the item's vertices and selection for revert, and the first apply records
 * the selection it finds.
 */
#include "gui/editing/VxRemoveSelectionAction.h"

#include "core/stack/ModelItem.h"
#include "gui/shell/VxEvents.h"

namespace voxira {

VxRemoveSelectionAction::VxRemoveSelectionAction(ModelItem* item)
    : VxItemAction(item), vertices_(item->getVertices()), selection_(item->getSelection())
{
}

VxRemoveSelectionAction::~VxRemoveSelectionAction() = default;

void VxRemoveSelectionAction::apply()
{
    VxAction::apply();
    // A redo re-installs the selection seen on the first apply, because revert puts back the
    // selection from construction time and that one may differ.
    if (appliedSelection_)
        item_->setSelection(*appliedSelection_);
    else
        appliedSelection_ = item_->getSelection();
    if (keepSelected_)
        item_->removeUnselectedVertices();
    else
        item_->removeSelectedVertices();
    notify<VxModelItemVertexEvent>();
}

void VxRemoveSelectionAction::revert()
{
    VxAction::revert();
    // Restores the vertices and selection that the constructor recorded.
    item_->setVertices(vertices_);
    item_->setSelection(selection_);
    notify<VxModelItemVertexEvent>();
}

QString VxRemoveSelectionAction::getDescription() const
{
    return QStringLiteral("Remove item selection");
}

} // namespace voxira
