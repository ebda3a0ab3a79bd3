#pragma once

#include "core/geometry/Vertices.h"
#include "gui/editing/VxItemAction.h"

namespace voxira {

// Appends points to an item; without points it changes nothing and sends nothing.
class VxItemAppendPointsAction : public VxItemAction {
public:
    explicit VxItemAppendPointsAction(ModelItem* item);
    ~VxItemAppendPointsAction() override;

    void setPoints(const Vertices<int>& points) { points_ = points; }

    void apply() override;
    // Removes as many vertices from the end of the item as were appended.
    void revert() override;
    QString getDescription() const override;

private:
    Vertices<int> points_;
};

} // namespace voxira
