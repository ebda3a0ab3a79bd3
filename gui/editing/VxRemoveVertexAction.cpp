/*
 * Removes one vertex of a model item as an undoable action. setVertexIndex must run before apply
 * so that revert knows where to reinsert the vertex and at what position; apply and revert each
 * send a vertex event.
 */
#include "gui/editing/VxRemoveVertexAction.h"

#include "core/stack/ModelItem.h"
#include "gui/editing/VxInsertVertexAction.h"
#include "gui/shell/VxEvents.h"

namespace voxira {

VxRemoveVertexAction::VxRemoveVertexAction(ModelItem* item) : VxItemAction(item) {}

VxRemoveVertexAction::~VxRemoveVertexAction() = default;

void VxRemoveVertexAction::setVertexIndex(int index)
{
    vertexIndex_ = index;
    // The position is read now, so the index must name an existing vertex at this point.
    position_ = item_->getVertices().vertex(index);
}

void VxRemoveVertexAction::apply()
{
    VxAction::apply();
    item_->removeVertex(vertexIndex_);
    notify<VxModelItemVertexEvent>();
}

void VxRemoveVertexAction::revert()
{
    VxAction::revert();
    // Reinserts at the same index with the recorded position; the inserted vertex comes back
    // selected.
    VxInsertVertexAction::insertSelected(item_, vertexIndex_, position_);
    notify<VxModelItemVertexEvent>();
}

} // namespace voxira
