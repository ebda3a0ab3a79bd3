#pragma once

namespace voxira {

template <class T> class Edge;

// The base of the edge cursors. An object of this exact class is a cursor over no edges. A
// cursor that produces edges owns them; callers read an edge only while the cursor stands on it.
template <class T> class ConcreteEdgeIterator {
public:
    ConcreteEdgeIterator() = default;
    ConcreteEdgeIterator(const ConcreteEdgeIterator&) = delete;
    ConcreteEdgeIterator& operator=(const ConcreteEdgeIterator&) = delete;
    // Does not delete the current edge: subclasses own what they create.
    virtual ~ConcreteEdgeIterator() = default;

    // The current edge; null at the end.
    virtual Edge<T>* operator*() { return current_; }
    virtual void operator++(int) {}
    virtual void reset() {}

protected:
    Edge<T>* current_ = nullptr;
};

} // namespace voxira
