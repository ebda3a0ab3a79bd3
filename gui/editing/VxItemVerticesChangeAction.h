#pragma once

#include "core/geometry/Vertices.h"
#include "gui/editing/VxItemAction.h"

namespace voxira {

// Replaces the whole vertex list of an item; apply and revert swap the item's list with the
// recorded one, leaving every vertex selected.
class VxItemVerticesChangeAction : public VxItemAction {
public:
    explicit VxItemVerticesChangeAction(ModelItem* item);
    ~VxItemVerticesChangeAction() override;

    // The list the first application installs.
    void setVertices(const Vertices<int>& vertices) { vertices_ = vertices; }

    void apply() override;
    void revert() override;

private:
    void swap();

    Vertices<int> vertices_;
};

} // namespace voxira
