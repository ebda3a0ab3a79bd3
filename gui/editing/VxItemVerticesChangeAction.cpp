/*
 * Undo step that exchanges an item's vertex list with a stored one, so apply and revert run the
 * same swap and each call flips which list the item holds.
 */
#include "gui/editing/VxItemVerticesChangeAction.h"

#include "core/stack/ModelItem.h"
#include "gui/shell/VxEvents.h"

namespace voxira {

VxItemVerticesChangeAction::VxItemVerticesChangeAction(ModelItem* item) : VxItemAction(item) {}

VxItemVerticesChangeAction::~VxItemVerticesChangeAction() = default;

void VxItemVerticesChangeAction::apply()
{
    VxAction::apply();
    swap();
}

void VxItemVerticesChangeAction::revert()
{
    VxAction::revert();
    swap();
}

void VxItemVerticesChangeAction::swap()
{
    // The item's list is copied before setVertices replaces it, because that copy becomes the
    // stored list for the next apply or revert.
    Vertices<int> current(item_->getVertices());
    item_->setVertices(vertices_);
    item_->getSelection().setAll(true);
    vertices_ = current;
    notify<VxModelItemVertexEvent>();
}

} // namespace voxira
