#pragma once

#include "core/foundation/Vector.h"
#include "gui/editing/VxItemAction.h"

namespace voxira {

// Inserts one vertex into an item; a curve then has every vertex selected, a point set
// gains the new vertex in its selection.
class VxInsertVertexAction : public VxItemAction {
public:
    explicit VxInsertVertexAction(ModelItem* item);
    ~VxInsertVertexAction() override;

    // The index the new vertex gets.
    void setVertexIndex(int index) { vertexIndex_ = index; }
    void setPosition(const Vector<int>& position) { position_ = position; }

    void apply() override;
    void revert() override;

    // Inserts p at index i of the item and selects it by the rule above.
    static void insertSelected(ModelItem* item, int i, const Vector<int>& p);

private:
    int vertexIndex_ = 0;
    Vector<int> position_;
};

} // namespace voxira
