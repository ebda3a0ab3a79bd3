#pragma once

#include "core/foundation/Vector.h"
#include "core/geometry/Curve.h"
#include "core/geometry/GeometryTypes.h"

namespace voxira {

// A segment: an open curve whose vertices at positions 0 (A) and 1 (B) are the end points.
// The tests are exact, with no tolerance. For int the hyperplane crossing throws TypeError,
// the planar tests compute exactly in integers, and the nearest point divides in integers.
template <class T> class Edge : public Curve<T> {
public:
    // Open, without a server.
    Edge();
    // A new server of two vertices of that dimension, coordinates not set.
    explicit Edge(int dimension);
    // A client of the list's server on the vertices at positions i and j of the list, which
    // are not checked.
    Edge(const Vertices<T>& vertices, int i, int j);
    Edge(const Edge& other);
    ~Edge() override;

    Edge& operator=(const Edge& other);
    Edge* clone() const override;

    using Curve<T>::intersects;
    // Where the segment meets the hyperplane of the points x with x . normal = offset: 0 no
    // common point (point untouched), 1 one point (written to point), 2 the segment lies in
    // the hyperplane (point receives A).
    int intersects(const Vector<T>& normal, T offset, Vector<T>& point) const;
    // Whether the two segments meet in the plane of coordinates i and j; a point, when given,
    // receives the two coordinates of the common point.
    bool intersects(const Edge& other, int i, int j, Vector<T>* point = nullptr) const;
    // Whether this segment meets the whole line through other, in the plane (i, j).
    bool intersectsLine(const Edge& other, int i, int j, Vector<T>* point = nullptr) const;
    // The nearest point of the segment to point goes to foot; returns the projection
    // parameter on AB, unclamped (0 at A, 1 at B). A segment whose ends coincide gives A and 0.
    T closestPoint(const Vector<T>& point, Vector<T>& foot) const;
};

#define VOXIRA_EXTERN_EDGE(T) extern template class Edge<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_EDGE)
#undef VOXIRA_EXTERN_EDGE

} // namespace voxira
