/*
 * Appends a stored vertex list to an item. Revert trims the same count from the item's end, and a
 * vertex event goes out only when there are points.
 */
#include "gui/editing/VxItemAppendPointsAction.h"

#include "core/stack/ModelItem.h"
#include "gui/shell/VxEvents.h"

namespace voxira {

VxItemAppendPointsAction::VxItemAppendPointsAction(ModelItem* item) : VxItemAction(item) {}

VxItemAppendPointsAction::~VxItemAppendPointsAction() = default;

void VxItemAppendPointsAction::apply()
{
    VxAction::apply();
    if (points_.size() == 0) return;
    item_->appendVertices(points_);
    notify<VxModelItemVertexEvent>();
}

void VxItemAppendPointsAction::revert()
{
    VxAction::revert();
    // Example: with 3 points and 10 vertices now, vertices 7 to 9 are removed, which assumes
    // nothing was appended after this apply.
    const int k = points_.size();
    if (k == 0) return;
    const int n = item_->getNumVertices();
    item_->removeVertices(n - k, n - 1);
    notify<VxModelItemVertexEvent>();
}

QString VxItemAppendPointsAction::getDescription() const
{
    return QStringLiteral("Append points to item");
}

} // namespace voxira
