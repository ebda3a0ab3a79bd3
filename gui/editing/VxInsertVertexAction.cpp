/*
 * Inserts one vertex at a set index and position and selects it; revert removes the vertex at that
 * same index. Each direction broadcasts a vertex event about the item.
 */
#include "gui/editing/VxInsertVertexAction.h"

#include "core/stack/ModelItem.h"
#include "gui/shell/VxEvents.h"

namespace voxira {

// The position is zero-filled until setPosition is called.
VxInsertVertexAction::VxInsertVertexAction(ModelItem* item) : VxItemAction(item), position_(2)
{
    position_.fill(0);
}

VxInsertVertexAction::~VxInsertVertexAction() = default;

void VxInsertVertexAction::insertSelected(ModelItem* item, int i, const Vector<int>& p)
{
    item->insertVertex(i, p);
    if (item->isCurve())
        item->getSelection().setAll(true);
    else
        item->getSelection().select(true, i, false);
}

void VxInsertVertexAction::apply()
{
    VxAction::apply();
    insertSelected(item_, vertexIndex_, position_);
    notify<VxModelItemVertexEvent>();
}

void VxInsertVertexAction::revert()
{
    VxAction::revert();
    item_->removeVertex(vertexIndex_);
    notify<VxModelItemVertexEvent>();
}

} // namespace voxira
