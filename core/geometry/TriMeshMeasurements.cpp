/*
 * Measures a triangle mesh: total area, enclosed volume, a radius derived from that volume, the
 * distance to the nearest surface point, and whether a point lies inside. Area and volume walk
 * every triangle through checkedTriangle and sum per-triangle cross products. closestPoint and
 * contains reuse one Triangle view that pointAt re-aims at each triangle's corners, so no
 * coordinates are copied. contains casts a segment from the point to beyond the bounding box,
 * counts crossings through segmentContact, and retries in a new direction whenever a crossing
 * lands too near an edge to count reliably.
 */
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/Exception.h"
#include "core/geometry/Edge.h"
#include "core/geometry/TriMesh.h"
#include "core/linalg/ScalarFunctions.h"

namespace voxira {

namespace {
// Function signatures passed as the location of the errors thrown below, including those raised
// inside checkedTriangle and requireTriangles.
const char* const areaWhere = "T TriMesh<T>::area() const";
const char* const volumeWhere = "T TriMesh<T>::volume() const";
const char* const radiusWhere = "T TriMesh<T>::equivalentRadius() const";
const char* const closestWhere = "T TriMesh<T>::closestPoint(const Vector<T>&,Vector<T>&) const";
const char* const containsWhere = "bool TriMesh<T>::contains(const Vector<T>&) const";
const char* const notThreeD = "The mesh is not three-dimensional";

// Attempts of the inside test before the count of the last one decides.
const int maxAttempts = 10000;

// Whether the segment crosses the plane of the triangle on one of its edges, within the band
// in which Triangle<T>::intersects calls a crossing degenerate. Such a crossing may fail the
// containment of both triangles along the edge when their planes differ, and so be counted by
// neither.
template <class T>
bool crossesOnEdge(const Triangle<T>& view, const Edge<T>& segment, const Vector<T>& normal,
                   Vector<T>& q)
{
    // Only a single crossing of the plane is examined; a miss or a segment lying in the plane
    // returns false.
    if (segment.intersects(normal, view.vertex(0).scalarProduct(normal), q) != 1) return false;
    // The squared cross product is the squared edge length times the squared distance of q from
    // the edge line, so with an epsilon of 1e-6 an edge of length 2 gives a band of 1e-6 around
    // the line.
    const T tau = sqr(2 * Vector<T>::epsilon());
    for (int k = 0; k < 3; ++k) {
        const Vector<T>& a = view.vertex(k);
        const Vector<T>& b = view.vertex((k + 1) % 3);
        const Vector<T> qa = q - a;
        const Vector<T> qb = q - b;
        const Vector<T> c = qa.vectorProduct(qb);
        // The two dot products keep q between a and b: for a=(0,0,0), b=(1,0,0) and q=(1.5,0,0),
        // qb·(a-b) is -0.5, so q lies past b and not on this edge.
        if (c.scalarProduct(c) < tau && qa.scalarProduct(b - a) >= 0 &&
            qb.scalarProduct(a - b) >= 0)
            return true;
    }
    return false;
}

// The first three coordinates of v, or v itself when it has no more.
template <class T> Vector<T> spatial(const Vector<T>& v)
{
    return v.getSize() > 3 ? v.getSubVector(0, 2) : v;
}
} // namespace

// Each |AB x AC| is twice its triangle's area, so for (0,0,0),(1,0,0),(0,1,0) the norm is 1 and
// the area 0.5; an empty mesh gives 0.
template <class T> T TriMesh<T>::area() const
{
    T sum = 0;
    for (int k = 0; k < nTriangles(); ++k) {
        const Vector<unsigned int>& t = checkedTriangle(k, areaWhere);
        const Vector<T>& a = this->vertex(static_cast<int>(t[0]));
        const Vector<T> ab = this->vertex(static_cast<int>(t[1])) - a;
        const Vector<T> ac = this->vertex(static_cast<int>(t[2])) - a;
        sum += ab.vectorProduct(ac).norm();
    }
    // The halving passes through double before the cast back, so for int a summed norm of 1
    // truncates to 0.
    return static_cast<T>(0.5 * sum);
}

// Sums signed tetrahedra from one apex to each triangle; for a closed, consistently oriented mesh
// any apex gives the same total, and the sign follows the triangles' orientation.
template <class T> T TriMesh<T>::volume() const
{
    // The point from cog() is the apex, cut to three coordinates like the vertices.
    const Vector<T> g = spatial(this->cog());
    Vector<T> terms(nTriangles());
    for (int k = 0; k < nTriangles(); ++k) {
        const Vector<unsigned int>& t = checkedTriangle(k, volumeWhere);
        const Vector<T> a = spatial(this->vertex(static_cast<int>(t[0]))) - g;
        const Vector<T> b = spatial(this->vertex(static_cast<int>(t[1]))) - g;
        const Vector<T> c = spatial(this->vertex(static_cast<int>(t[2]))) - g;
        // Six times the signed volume of the tetrahedron (g, A, B, C).
        terms[k] = a.vectorProduct(b).scalarProduct(c);
    }
    // Dividing once after summing keeps the per-term scale; the right tetrahedron
    // (0,0,0),(1,0,0),(0,1,0),(0,0,1) has terms summing to 1 and volume 1/6, which an int mesh
    // truncates to 0.
    return terms.sum() / 6;
}

template <class T> T TriMesh<T>::equivalentRadius() const
{
    // Checked here because volume itself does not check the dimension.
    if (this->dimension() != 3) throwError<SizeError>(radiusWhere, notThreeD);
    using R = std::conditional_t<std::is_same_v<T, long double>, long double, double>;
    // The absolute value makes the result independent of the mesh's orientation.
    const R v = std::abs(static_cast<R>(volume()));
    // The power is taken in double, or long double for long double meshes, so float and int meshes
    // get the wider precision; an int result is truncated by the final cast.
    return static_cast<T>(std::pow(v * 3 / R(12.566370614359172), R(0.3333333333333333)));
}

template <class T> T TriMesh<T>::closestPoint(const Vector<T>& p, Vector<T>& closest) const
{
    // Chosen at compile time: non-floating types only reach refuseType, and the casts keep their
    // unused parameters quiet.
    if constexpr (!isFloating<T>) {
        (void)p;
        (void)closest;
        refuseType<T>("closestPoint(const Vectori&,Vectori&) const");
    } else {
        if (this->size() == 0) throwError<SizeError>(closestWhere, "This mesh contains no vertex");
        // Vertex 0 first; a triangle replaces it only when strictly nearer.
        T best = p.distance(this->vertex(0));
        // Starting from vertex 0 gives an answer even for a mesh with no triangles.
        closest = this->vertex(0);
        Triangle<T> view = makeView();
        Vector<T> q;
        for (int k = 0; k < nTriangles(); ++k) {
            pointAt(view, checkedTriangle(k, closestWhere));
            const T e = view.closestPoint(p, q);
            // Strictly less, so of equally near triangles the first keeps its point.
            if (e < best) {
                best = e;
                closest = q;
            }
        }
        return best;
    }
}

template <class T> bool TriMesh<T>::contains(const Vector<T>& p) const
{
    if constexpr (!isFloating<T>) {
        (void)p;
        refuseType<T>("bool TriMesh<int>::contains(const Vector<int>&) const");
    } else {
        if (this->dimension() != 3) throwError<SizeError>(containsWhere, notThreeD);
        const BoundingBox<T> box = this->boundingBox();
        // A point outside the box cannot be inside, and no triangle is visited.
        if (!box.contains(p)) return false;
        requireTriangles(containsWhere);

        Edge<T> segment(3);
        segment.vertex(0) = p;
        // A reference into the segment, so setting far moves the segment's second end.
        Vector<T>& far = segment.vertex(1);
        Triangle<T> view = makeView();
        Vector<T> crossing(3);
        int count = 0;
        for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
            // Another direction each attempt, always beyond the minimum corner.
            const T k = static_cast<T>(attempt);
            // Attempt 1 aims at min-(1,1,1), attempt 2 at min-(2,3,4), attempt 3 at min-(3,5,7);
            // every offset is at least 1, so the end stays below the box on all three axes, and
            // the changing ratios give a new direction each time.
            far[0] = box.min()[0] - k;
            far[1] = box.min()[1] - (2 * k - 1);
            far[2] = box.min()[2] - (3 * k - 2);
            T lo[3], hi[3];
            // The segment's own box, used by segmentContact to skip far triangles.
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(p[a], far[a]);
                hi[a] = std::max(p[a], far[a]);
            }

            // Each attempt counts afresh.
            count = 0;
            bool abandoned = false;
            for (int t = 0; t < nTriangles() && !abandoned; ++t) {
                switch (segmentContact(t, segment, lo, hi, view, crossing)) {
                case contactOnSurface:
                    return true;
                case contactCrossing:
                    ++count;
                    break;
                case contactNearEdge:
                    // A crossing near an edge may be counted by two triangles or by none, so this
                    // direction cannot decide.
                    abandoned = true;
                    break;
                default:
                    break;
                }
            }
            if (!abandoned) break;
        }
        // An odd count means inside; when every attempt was abandoned, the partial count of the
        // last one decides.
        return count % 2 == 1;
    }
}

template <class T>
int TriMesh<T>::segmentContact(int t, const Edge<T>& segment, const T (&lo)[3], const T (&hi)[3],
                               Triangle<T>& view, Vector<T>& crossing) const
{
    // Corners are read without the index check, as contains has already called requireTriangles.
    const Vector<unsigned int> tri = corners(t);
    const Vector<T>& v0 = this->vertex(static_cast<int>(tri[0]));
    const Vector<T>& v1 = this->vertex(static_cast<int>(tri[1]));
    const Vector<T>& v2 = this->vertex(static_cast<int>(tri[2]));
    // A triangle whose extent on some axis lies wholly outside the segment's range cannot meet it:
    // with the segment's x in [-3,0.5] and all triangle x at least 1, the result is contactNone.
    for (int a = 0; a < 3; ++a)
        if (std::min({v0[a], v1[a], v2[a]}) > hi[a] || lo[a] > std::max({v0[a], v1[a], v2[a]}))
            return contactNone;

    pointAt(view, tri);
    // Unnormalised, as Triangle's tests take it; the same normal serves all three tests below.
    const Vector<T> normal = view.normal(false);
    // A point on the surface is inside.
    if (view.contains(segment.vertex(0), normal)) return contactOnSurface;
    switch (view.intersects(segment, crossing, normal)) {
    case 1:
        return contactCrossing;
    case 2:
        return contactNearEdge;
    default:
        // A crossing the projected containment test rejected may still lie on an edge, in the band
        // where the neighbouring triangle can reject it too.
        return crossesOnEdge(view, segment, normal, crossing) ? contactNearEdge : contactNone;
    }
}

// segmentContact is instantiated alongside the public measures because contains calls it.
#define VOXIRA_INSTANTIATE_TRI_MESH_MEASUREMENTS(T)                                                \
    template T TriMesh<T>::area() const;                                                           \
    template T TriMesh<T>::volume() const;                                                         \
    template T TriMesh<T>::equivalentRadius() const;                                               \
    template T TriMesh<T>::closestPoint(const Vector<T>&, Vector<T>&) const;                       \
    template bool TriMesh<T>::contains(const Vector<T>&) const;                                    \
    template int TriMesh<T>::segmentContact(int, const Edge<T>&, const T(&)[3], const T(&)[3],     \
                                            Triangle<T>&, Vector<T>&) const;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_TRI_MESH_MEASUREMENTS)
#undef VOXIRA_INSTANTIATE_TRI_MESH_MEASUREMENTS

} // namespace voxira
