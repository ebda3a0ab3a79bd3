/*
 * Drives a per-vertex transform over shapes, their child sets and shape sets, reporting progress
 * per set entry. It also counts the vertices where the transform is not locally invertible.
 * applyInPieces hands a shape's vertices to a batch mover on parallel ranges when that gives the
 * same result as the plain loop.
 */
#include "core/registration/ShapeTransform.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/Shape.h"
#include "core/geometry/ShapeSet.h"
#include "core/geometry/VertexIterator.h"

namespace voxira {

template <class T> ShapeTransform<T>::~ShapeTransform() = default;

template <class T> void ShapeTransform<T>::apply(Shape<T>& shape)
{
    for (VertexIterator<T> v(shape); *v; v++)
        transform(**v);
    // Children go through the set form, so each child set sends its own started, progress and
    // finished notices.
    if (shape.hasChildren()) apply(shape.children());
}

template <class T>
void ShapeTransform<T>::applyInPieces(Shape<T>& shape, std::size_t grain, int size,
                                      FunctionRef<void(Vector<T>* const*, std::size_t)> movePiece)
{
    std::vector<Vector<T>*> vertices;
    vertices.reserve(static_cast<std::size_t>(std::max(shape.size(), 0)));
    bool separate = true;
    for (VertexIterator<T> v(shape); *v; v++) {
        // The pointers are collected while the sizes are checked; one vertex of the wrong size
        // sends the whole shape to the plain loop.
        separate = separate && (*v)->getSize() == size;
        vertices.push_back(*v);
    }
    // Vertices in storage order need no sorting to show that none repeats.
    if (separate && !std::is_sorted(vertices.begin(), vertices.end(), std::less_equal<>())) {
        std::vector<Vector<T>*> sorted(vertices);
        std::sort(sorted.begin(), sorted.end(), std::less<>());
        separate = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    }
    if (!separate) {
        ShapeTransform<T>::apply(shape);
        return;
    }
    Parallel::forRanges(vertices.size(), grain, [&](std::size_t begin, std::size_t end) {
        movePiece(vertices.data() + begin, end - begin);
    });
    if (shape.hasChildren()) apply(shape.children());
}

template <class T> void ShapeTransform<T>::apply(ShapeSet<T>& set)
{
    const int n = set.size();
    this->notifyStarted("");
    for (int i = 0; i < n; ++i) {
        if (Shape<T>* shape = set.at(i)) apply(*shape);
        this->notifyProgressed(static_cast<unsigned int>(i + 1), static_cast<unsigned int>(n));
    }
    this->notifyFinished("");
}

// The default counts every point as invertible, so countNonInvertible returns 0 unless a subclass
// overrides this.
template <class T> bool ShapeTransform<T>::isInvertibleAt(const Vector<T>&)
{
    return true;
}

template <class T> int ShapeTransform<T>::countNonInvertible(const Shape<T>& shape)
{
    int count = 0;
    for (ConstVertexIterator<T> v(shape); *v; v++)
        if (!isInvertibleAt(**v)) ++count;
    if (shape.hasChildren()) count += countNonInvertible(shape.children());
    return count;
}

template <class T> int ShapeTransform<T>::countNonInvertible(const ShapeSet<T>& set)
{
    const int n = set.size();
    int count = 0;
    this->notifyStarted("");
    for (int i = 0; i < n; ++i) {
        if (const Shape<T>* shape = set.at(i)) count += countNonInvertible(*shape);
        this->notifyProgressed(static_cast<unsigned int>(i + 1), static_cast<unsigned int>(n));
    }
    this->notifyFinished("");
    return count;
}

#define VOXIRA_INSTANTIATE_SHAPE_TRANSFORM(T) template class ShapeTransform<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_SHAPE_TRANSFORM)
#undef VOXIRA_INSTANTIATE_SHAPE_TRANSFORM

} // namespace voxira
