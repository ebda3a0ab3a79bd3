/*
 * Recounts from scratch on each update, walking the owner's items and skipping those whose vertex
 * selection is empty.
 */
#include "core/stack/SliceItemSelection.h"

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/ModelItemOwner.h"

namespace voxira {

void SliceItemSelection::setOwner(ModelItemOwner* owner)
{
    if (owner == owner_) return;
    owner_ = owner;
    update();
}

bool SliceItemSelection::hasCommonPrimitive() const
{
    return primitive_ != Primitive::Unknown;
}

void SliceItemSelection::update()
{
    // The counters are reset before the null check, so clearing the owner leaves an empty
    // selection.
    numItems_ = 0;
    numPartialItems_ = 0;
    primitive_ = Primitive::Unknown;
    if (!owner_) return;
    for (int i = 0; i < owner_->getNumItems(); ++i) {
        const ModelItem* item = owner_->getItem(i);
        const VertexSelection& selection = item->getSelection();
        if (selection.isEmpty()) continue;
        ++numItems_;
        if (!selection.isFull()) ++numPartialItems_;
        const Model* model = item->getModel();
        const int primitive = model ? model->getProperties().getPrimitive() : Primitive::Unknown;
        // The first counted item sets the primitive, and any later mismatch makes it Unknown for
        // good; A, A, B gives Unknown. An item without a model counts as Unknown.
        if (numItems_ == 1)
            primitive_ = primitive;
        else if (primitive != primitive_)
            primitive_ = Primitive::Unknown;
    }
}

} // namespace voxira
