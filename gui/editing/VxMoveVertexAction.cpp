/*
 * An undoable action that sets one vertex of an item to a new position, or back to its recorded
 * old one, and sends a VxModelItemVertexEvent after each move.
 */
#include "gui/editing/VxMoveVertexAction.h"

#include "core/stack/ModelItem.h"
#include "gui/shell/VxEvents.h"

namespace voxira {

VxMoveVertexAction::VxMoveVertexAction(ModelItem* item)
    : VxItemAction(item), oldPosition_(2), newPosition_(2)
{
    // Both positions start as zeroed two-element vectors until setVertexIndex and setNewPosition
    // replace them.
    oldPosition_.fill(0);
    newPosition_.fill(0);
}

VxMoveVertexAction::~VxMoveVertexAction() = default;

void VxMoveVertexAction::setVertexIndex(int index)
{
    vertexIndex_ = index;
    // This must be called before apply so that revert has the item's real position to restore.
    oldPosition_ = item_->getVertices().vertex(index);
}

bool VxMoveVertexAction::isNull() const
{
    // The positions are compared only when their sizes match; vectors of different sizes count as
    // a real move.
    return oldPosition_.getSize() == newPosition_.getSize() && oldPosition_ == newPosition_;
}

void VxMoveVertexAction::apply()
{
    VxAction::apply();
    item_->moveVertex(vertexIndex_, newPosition_);
    notify<VxModelItemVertexEvent>();
}

void VxMoveVertexAction::revert()
{
    VxAction::revert();
    item_->moveVertex(vertexIndex_, oldPosition_);
    notify<VxModelItemVertexEvent>();
}

QString VxMoveVertexAction::getDescription() const
{
    return QStringLiteral("Move item vertex");
}

} // namespace voxira
