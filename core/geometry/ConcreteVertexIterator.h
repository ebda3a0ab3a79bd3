#pragma once

#include "core/foundation/Vector.h"

namespace voxira {

// The base of the vertex cursors that shapes hand out. An object of this exact class is a
// cursor over nothing: it stands on no vertex, has an empty position and server index -1.
// A cursor refers to its shape without owning it; the shape, its index list and its server
// must not change while the cursor is in use.
template <class T> class ConcreteVertexIterator {
public:
    ConcreteVertexIterator() = default;
    virtual ~ConcreteVertexIterator() = default;

    // A new cursor of the same class in the same state, owned by the caller.
    virtual ConcreteVertexIterator* clone() const { return new ConcreteVertexIterator(*this); }
    // The vertex the cursor stands on, a vector of the shape's server; null at the end.
    virtual Vector<T>* operator*() { return current_; }
    virtual Vector<T>* operator*() const { return current_; }
    // Refreshes the position from the cursor's state: one element (place in the list) for
    // flat shapes, two (layer, place in the layer) for layered ones.
    virtual Vector<unsigned int>& position() { return position_; }
    // The server index of the current vertex; -1 when there is none.
    virtual int serverIndex() const { return -1; }
    virtual void operator++(int) {}
    virtual void operator++() {}
    virtual void reset() {}

protected:
    ConcreteVertexIterator(const ConcreteVertexIterator&) = default;
    ConcreteVertexIterator& operator=(const ConcreteVertexIterator&) = delete;

    Vector<T>* current_ = nullptr;
    Vector<unsigned int> position_;
};

} // namespace voxira
