/*
 * Builds the owning cursor handle: the constructor keeps the cursor the shape hands out, and
 * assignment replaces it with a clone of the other handle's cursor.
 */
#include "core/geometry/ConstVertexIterator.h"

#include "core/geometry/Shape.h"

namespace voxira {

template <class T>
ConstVertexIterator<T>::ConstVertexIterator(const Shape<T>& shape) : cursor_(shape.vertexIterator())
{
}

template <class T>
ConstVertexIterator<T>& ConstVertexIterator<T>::operator=(const ConstVertexIterator& other)
{
    if (&other == this) return *this;
    // Cloning before the delete leaves this handle's cursor in place if the clone throws.
    ConcreteVertexIterator<T>* copy = other.cursor_->clone();
    delete cursor_;
    cursor_ = copy;
    return *this;
}

#define VOXIRA_INSTANTIATE_CONST_VERTEX_ITERATOR(T) template class ConstVertexIterator<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_CONST_VERTEX_ITERATOR)
#undef VOXIRA_INSTANTIATE_CONST_VERTEX_ITERATOR

} // namespace voxira
