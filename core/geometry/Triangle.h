#pragma once

#include "core/foundation/Vector.h"
#include "core/geometry/Curve.h"
#include "core/geometry/Edge.h"
#include "core/geometry/GeometryTypes.h"

namespace voxira {

// A triangle seen through the vertices at positions 0, 1 and 2 (V0, V1, V2) of a closed curve,
// usually three vertices of a mesh whose server it shares. Rewriting the three index entries
// points the view at another triangle of the same server without copying coordinates.
//
// The plane tests use the element type's epsilon, strictly, on the normal as given (not
// rescaled). Everything but the constructors, clone and the unnormalised normal throws
// TypeError for int.
template <class T> class Triangle : public Curve<T> {
public:
    // Closed, without a server.
    Triangle();
    // A new server of three vertices of that dimension, coordinates not set.
    explicit Triangle(int dimension);
    // A client of the list's server on the vertices at positions i, j and k of the list,
    // which are not checked.
    Triangle(const Vertices<T>& vertices, int i, int j, int k);
    Triangle(const Triangle& other);
    ~Triangle() override;

    Triangle& operator=(const Triangle& other);
    Triangle* clone() const override;

    using Curve<T>::contains;
    using Curve<T>::intersects;

    // (V1 - V0) x (V2 - V1): right-handed over the vertex order, twice the area long. A zero
    // normal stays zero when normalised. Three-dimensional vertices only.
    Vector<T> normal(bool normalise) const;
    // Whether p lies in the triangle: within epsilon of its plane (measured along normal),
    // and inside its projection onto the two coordinates the normal is smallest on. The
    // normal must be perpendicular to the triangle.
    bool contains(const Vector<T>& p) const;
    bool contains(const Vector<T>& p, const Vector<T>& normal) const;
    // How the segment meets the triangle: 0 not at all, 1 it crosses the interior once (the
    // crossing goes to point), 2 it touches an edge line or a vertex within the tolerance, or
    // lies in the plane and meets an edge. point: untouched when the segment misses the
    // plane, the crossing with the plane, or the segment's first end when it lies in it.
    int intersects(const Edge<T>& segment, Vector<T>& point) const;
    int intersects(const Edge<T>& segment, Vector<T>& point, const Vector<T>& normal) const;
    // The distance from p to the triangle; the nearest point goes to closest. Any dimension.
    // A degenerate triangle (collinear or coincident vertices) is measured along its edges.
    T closestPoint(const Vector<T>& p, Vector<T>& closest) const;
};

#define VOXIRA_EXTERN_TRIANGLE(T) extern template class Triangle<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_TRIANGLE)
#undef VOXIRA_EXTERN_TRIANGLE

} // namespace voxira
