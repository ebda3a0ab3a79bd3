#pragma once

#include "core/foundation/Vector.h"
#include "gui/editing/VxItemAction.h"

namespace voxira {

// Moves one vertex of an item; the vertex edition tool applies it on every drag.
class VxMoveVertexAction : public VxItemAction {
public:
    explicit VxMoveVertexAction(ModelItem* item);
    ~VxMoveVertexAction() override;

    // Records the index and the vertex's current position as the old one.
    void setVertexIndex(int index);
    void setNewPosition(const Vector<int>& position) { newPosition_ = position; }

    // Old and new positions are equal.
    bool isNull() const override;
    void apply() override;
    void revert() override;
    QString getDescription() const override;

private:
    int vertexIndex_ = 0;
    Vector<int> oldPosition_;
    Vector<int> newPosition_;
};

} // namespace voxira
