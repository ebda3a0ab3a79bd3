#pragma once

#include "core/foundation/Vector.h"
#include "gui/editing/VxItemAction.h"

namespace voxira {

// Removes one vertex from an item; revert puts it back selected, as an insertion does.
class VxRemoveVertexAction : public VxItemAction {
public:
    explicit VxRemoveVertexAction(ModelItem* item);
    ~VxRemoveVertexAction() override;

    // Records the index and the vertex's position, before the first application.
    void setVertexIndex(int index);

    void apply() override;
    void revert() override;

private:
    int vertexIndex_ = 0;
    Vector<int> position_;
};

} // namespace voxira
