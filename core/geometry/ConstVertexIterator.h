#pragma once

#include "core/foundation/Vector.h"
#include "core/geometry/ConcreteVertexIterator.h"
#include "core/geometry/GeometryTypes.h"

namespace voxira {

template <class T> class Shape;

// An owning handle on a shape's vertex cursor, with read access. Copying or assigning clones
// the cursor, so two handles never share one.
template <class T> class ConstVertexIterator {
public:
    // Stands on the shape's first vertex.
    explicit ConstVertexIterator(const Shape<T>& shape);
    ConstVertexIterator(const ConstVertexIterator& other) : cursor_(other.cursor_->clone()) {}
    ConstVertexIterator& operator=(const ConstVertexIterator& other);
    ~ConstVertexIterator() { delete cursor_; }

    // The current vertex; null at the end.
    const Vector<T>* operator*() const { return **cursor_; }
    void operator++(int) { (*cursor_)++; }
    void operator++() { ++(*cursor_); }
    void reset() { cursor_->reset(); }
    // Valid until the cursor moves or dies.
    const Vector<unsigned int>& position() const { return cursor_->position(); }
    // -1 when the cursor stands on no vertex.
    int serverIndex() const { return cursor_->serverIndex(); }

private:
    ConcreteVertexIterator<T>* cursor_;
};

#define VOXIRA_EXTERN_CONST_VERTEX_ITERATOR(T) extern template class ConstVertexIterator<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_CONST_VERTEX_ITERATOR)
#undef VOXIRA_EXTERN_CONST_VERTEX_ITERATOR

} // namespace voxira
