#pragma once

#include "core/foundation/Vector.h"
#include "core/geometry/ConcreteVertexIterator.h"
#include "core/geometry/GeometryTypes.h"

namespace voxira {

template <class T> class Shape;

// An owning handle on a shape's vertex cursor, with write access to the coordinates. Writes
// reach the shape's server and so every shape that shares it. Neither copied nor assigned.
template <class T> class VertexIterator {
public:
    // Stands on the shape's first vertex.
    explicit VertexIterator(Shape<T>& shape);
    VertexIterator(const VertexIterator&) = delete;
    VertexIterator& operator=(const VertexIterator&) = delete;
    ~VertexIterator() { delete cursor_; }

    // The current vertex; null at the end.
    Vector<T>* operator*() const { return **cursor_; }
    void operator++(int) { (*cursor_)++; }
    void reset() { cursor_->reset(); }
    // Valid until the cursor moves or dies.
    Vector<unsigned int>& position() { return cursor_->position(); }
    // -1 when the cursor stands on no vertex.
    int serverIndex() const { return cursor_->serverIndex(); }

private:
    ConcreteVertexIterator<T>* cursor_;
};

#define VOXIRA_EXTERN_VERTEX_ITERATOR(T) extern template class VertexIterator<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_VERTEX_ITERATOR)
#undef VOXIRA_EXTERN_VERTEX_ITERATOR

} // namespace voxira
