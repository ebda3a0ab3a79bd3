/*
 * Builds the handle from the cursor that the shape's vertexIterator() returns; the handle then
 * owns that cursor and deletes it.
 */
#include "core/geometry/VertexIterator.h"

#include "core/geometry/Shape.h"

namespace voxira {

template <class T>
VertexIterator<T>::VertexIterator(Shape<T>& shape) : cursor_(shape.vertexIterator())
{
}

#define VOXIRA_INSTANTIATE_VERTEX_ITERATOR(T) template class VertexIterator<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_VERTEX_ITERATOR)
#undef VOXIRA_INSTANTIATE_VERTEX_ITERATOR

} // namespace voxira
