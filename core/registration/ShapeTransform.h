#pragma once

#include <cstddef>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/Parallel.h"
#include "core/foundation/ProgressSubject.h"
#include "core/foundation/Vector.h"

namespace voxira {

template <class T> class Shape;
template <class T> class ShapeSet;

// A rule that moves one vertex, applied to every vertex of a shape, of its child shapes and
// of whole shape sets. Passes over a set report to the attached monitors: started with the
// empty text, (i + 1, n) after every entry, finished with the empty text. The shapes are never
// owned.
template <class T> class ShapeTransform : public ProgressSubject {
public:
    ShapeTransform() = default;
    ~ShapeTransform() override;

    // Moves the vertex in place.
    virtual void transform(Vector<T>& vertex) = 0;
    // Every vertex in iteration order, then the child set (with its own notifications).
    virtual void apply(Shape<T>& shape);
    // Every non-null entry in index order. The canceled flag is not polled.
    virtual void apply(ShapeSet<T>& set);
    // Whether the transform is locally invertible at the point.
    virtual bool isInvertibleAt(const Vector<T>& point);

    // The vertices at which isInvertibleAt is false, child shapes included; the set form
    // notifies as apply does.
    int countNonInvertible(const Shape<T>& shape);
    int countNonInvertible(const ShapeSet<T>& set);

protected:
    // apply(shape) with the shape's own vertices in pieces of `grain`, possibly on several
    // threads at once, each piece moved by movePiece(vertices, count) as transform would move
    // them one by one; only when no vertex repeats and each has `size` coordinates (so that
    // none can make transform stop part way), otherwise the one loop of apply. The child set
    // follows as in apply.
    void applyInPieces(Shape<T>& shape, std::size_t grain, int size,
                       FunctionRef<void(Vector<T>* const*, std::size_t)> movePiece);
};

#define VOXIRA_EXTERN_SHAPE_TRANSFORM(T) extern template class ShapeTransform<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_SHAPE_TRANSFORM)
#undef VOXIRA_EXTERN_SHAPE_TRANSFORM

} // namespace voxira
