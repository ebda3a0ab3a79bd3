/*
 * Measures and edits a curve in the plane of coordinates i and j: signed area and orientation,
 * length, vertex normals, squared distances to the centre of gravity, point containment, crossings
 * with another curve, splitting and joining. The helpers number edge p from vertex p to p + 1,
 * with a closed curve's last edge wrapping to vertex 0. The crossing tests hand pairs of such
 * edges to segment::intersect. split feeds the positions found by crossingEdges into splitAt.
 */
#include <algorithm>
#include <limits>
#include <string>
#include <type_traits>

#include "core/foundation/ElementTypes.h"
#include "core/geometry/Curve.h"
#include "core/geometry/Edge.h"
#include "core/geometry/SegmentTests.h"

namespace voxira {

namespace {

// The number of edges of a curve: n - 1 open, n closed, none below two vertices.
template <class T> int edgeCount(const Curve<T>& c)
{
    const int n = c.size();
    if (n < 2) return 0;
    return c.isOpen() ? n - 1 : n;
}

// The vertices of edge p.
template <class T> const Vector<T>& edgeStart(const Curve<T>& c, int p)
{
    return c.vertex(p);
}

template <class T> const Vector<T>& edgeEnd(const Curve<T>& c, int p)
{
    // Only edge n - 1 wraps, and edgeCount yields that edge only for a closed curve: with four
    // closed vertices, edge 3 ends at vertex 0.
    return c.vertex(p + 1 < c.size() ? p + 1 : 0);
}

template <class T> bool edgesMeet(const Curve<T>& c, int p, const Curve<T>& d, int q, int i, int j)
{
    return segment::intersect(edgeStart(c, p), edgeEnd(c, p), edgeStart(d, q), edgeEnd(d, q), i, j);
}

// Edges p and q of one curve follow each other (the closing edge and edge 0 of a closed curve
// included).
template <class T> bool adjacentEdges(const Curve<T>& c, int p, int q)
{
    if (p - q == 1 || q - p == 1) return true;
    const int last = c.size() - 1;
    return c.isClosed() && ((p == last && q == 0) || (q == last && p == 0));
}

} // namespace

// Shoelace sum without the halving, so it is twice the enclosed area, positive when the vertices
// turn counterclockwise in axes i and j: the square (0,0), (1,0), (1,1), (0,1) gives 2. Open
// curves and curves with fewer than three vertices give 0.
template <class T> T Curve<T>::signedArea(int i, int j) const
{
    const int n = this->size();
    if (open_ || n < 3) return 0;
    // Integer coordinates of image-sized contours overflow an int in the products and the
    // running sum, so integers sum in 128 bits; a total beyond the range is clamped, keeping
    // its sign.
    using W = segment::Exact<T>;
    const Vector<T>& first = this->vertex(0);
    const Vector<T>& last = this->vertex(n - 1);
    W a = static_cast<W>(W(last[i]) * first[j] - W(first[i]) * last[j]);
    for (int k = 1; k < n; ++k) {
        const Vector<T>& p = this->vertex(k - 1);
        const Vector<T>& q = this->vertex(k);
        a = static_cast<W>(a + (W(p[i]) * q[j] - W(q[i]) * p[j]));
    }
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(
            std::clamp<W>(a, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    else
        return a;
}

template <class T> bool Curve<T>::isClockwise(int i, int j) const
{
    return signedArea(i, j) < 0;
}

template <class T> void Curve<T>::setOrientation(bool clockwise, int i, int j)
{
    const T a = signedArea(i, j);
    // A zero sum never reverses the curve; reversing the vertices flips the sign of the sum.
    if ((a < 0 && !clockwise) || (a > 0 && clockwise)) this->reverse();
}

template <class T> T Curve<T>::length() const
{
    const int n = this->size();
    if (n == 0) return 0;
    T l = open_ ? T(0) : this->vertex(0).distance(this->vertex(n - 1));
    for (int k = 0; k + 1 < n; ++k)
        l += this->vertex(k).distance(this->vertex(k + 1));
    return l;
}

// Each vertex gets its following vertex minus its preceding one, normalised and turned a quarter
// counterclockwise, so (dx, dy) becomes (-dy, dx). The ends of an open curve use their one edge,
// while the neighbours of a closed curve wrap around.
template <class T> Vertices<T> Curve<T>::normals(int i, int j) const
{
    const int n = this->size();
    if (n < 2)
        throwError<SizeError>("Vertices<T> Curve<T>::normals(int,int) const",
                              "Curve has fewer than two vertices");
    Vertices<T> result(2, n, 0, 0);
    Vector<T> d(2);
    auto set = [&](int k, int a, int b) {
        const Vector<T>& va = this->vertex(a);
        const Vector<T>& vb = this->vertex(b);
        d[0] = static_cast<T>(va[i] - vb[i]);
        d[1] = static_cast<T>(va[j] - vb[j]);
        d.normalize();
        Vector<T>& r = result.vertex(k);
        r[0] = -d[1];
        r[1] = d[0];
    };
    set(0, 1, open_ ? 0 : n - 1);
    set(n - 1, open_ ? n - 1 : 0, n - 2);
    for (int k = 1; k + 1 < n; ++k)
        set(k, k + 1, k - 1);
    return result;
}

template <class T> Vector<T> Curve<T>::squareDistancesToCog() const
{
    const Vector<T> c = this->cog();
    const int n = this->size();
    Vector<T> result(n);
    for (int k = 0; k < n; ++k) {
        const Vector<T> d = this->vertex(k) - c;
        result[k] = d.scalarProduct(d);
    }
    return result;
}

// Counts crossings toward larger i: an edge toggles inside when the point's j lies in the edge's
// half-open j span and the sign of e places the edge at larger i. For the unit square and point
// (0.5, 0.5), the upward right edge has e = -0.5 and toggles; the downward left edge, also -0.5,
// does not, so the point is inside.
template <class T> bool Curve<T>::contains(const Vector<T>& point, int i, int j) const
{
    if (open_) return false;
    using W = segment::Exact<T>;
    const W x = point[i];
    const W y = point[j];
    bool inside = false;
    const int edges = edgeCount(*this);
    for (int p = 0; p < edges; ++p) {
        const Vector<T>& a = edgeStart(*this, p);
        const Vector<T>& b = edgeEnd(*this, p);
        const W ax = a[i], ay = a[j], bx = b[i], by = b[j];
        if (ax == x && ay == y) return true;
        const W e = (ay - y) * (bx - x) - (ax - x) * (by - y);
        // Half-open in j, so an edge end level with the point counts once where the boundary
        // passes and twice or never where it only touches.
        if ((ay <= y && y < by && e <= 0) || (by <= y && y < ay && e >= 0)) inside = !inside;
    }
    return inside;
}

// Tests every edge pair and stops at the first meeting; a curve with fewer than two vertices has
// no edges and meets nothing.
template <class T> bool Curve<T>::intersects(const Curve& other, int i, int j) const
{
    const int edges = edgeCount(*this);
    const int others = edgeCount(other);
    for (int p = 0; p < edges; ++p)
        for (int q = 0; q < others; ++q)
            if (edgesMeet(*this, p, other, q, i, j)) return true;
    return false;
}

template <class T> bool Curve<T>::encloses(const Curve& other, int i, int j) const
{
    if constexpr (!isFloating<T>) {
        (void)other;
        (void)i;
        (void)j;
        refuseType<T>("bool Curve<int>::encloses(const Curve&,int,int) const");
    } else {
        // An empty curve has no inside.
        if (open_ || this->size() == 0) return false;
        // A horizontal probe from each vertex of other to the largest coordinate i of this
        // curve; an even, non-zero number of crossings puts the vertex outside.
        const T right = this->vertex(this->indexOfMax(i))[i];
        Vector<T> start;
        start.setZeros(this->dimension());
        Vector<T> end = start;
        end[i] = right;
        const int edges = edgeCount(*this);
        for (int v = 0; v < other.size(); ++v) {
            const Vector<T>& p = other.vertex(v);
            start = p;
            end[j] = p[j];
            int count = 0;
            for (int e = 0; e < edges; ++e) {
                const Vector<T>& a = edgeStart(*this, e);
                const Vector<T>& b = edgeEnd(*this, e);
                const T lo = a[j] < b[j] ? a[j] : b[j];
                const T hi = a[j] < b[j] ? b[j] : a[j];
                const T maxI = a[i] < b[i] ? b[i] : a[i];
                // A cheap filter: an edge whose j span does not strictly contain the level, or
                // that lies wholly at smaller i, cannot cross the probe. An edge end exactly level
                // with the vertex is never counted.
                if (lo < p[j] && p[j] < hi && maxI > p[i] &&
                    segment::intersect(start, end, a, b, i, j))
                    ++count;
            }
            if (count != 0 && count % 2 == 0) return false;
        }
        // Checking vertices alone misses an edge of other that leaves and re-enters between two of
        // them, so any edge crossing also rejects.
        return !intersects(other, i, j);
    }
}

// Position p is pushed once per edge of other it meets, so positions ascend. An edge crossing two
// edges of other appears twice, as 2, 2, which splitAt reads as one pair.
template <class T> std::vector<int> Curve<T>::crossingEdges(const Curve& other, int i, int j) const
{
    std::vector<int> result;
    const int edges = edgeCount(*this);
    const int others = edgeCount(other);
    for (int p = 0; p < edges; ++p)
        for (int q = 0; q < others; ++q)
            if (edgesMeet(*this, p, other, q, i, j)) result.push_back(p);
    return result;
}

// Pair k of crossings, (a, b), fills slot k + 1 with vertices a through b + 1. Slot 0 holds the
// curve with each pair's vertices a + 1 to b removed. A trailing odd entry is ignored, and no
// pairs gives a single detached copy.
template <class T> std::vector<Curve<T>> Curve<T>::splitAt(const std::vector<int>& crossings) const
{
    const int pairs = static_cast<int>(crossings.size() / 2);
    const int edges = edgeCount(*this);
    const int n = this->size();
    // Checked before anything is made: pieces need ascending pairs of edges of this curve.
    for (int k = 0; k < pairs; ++k) {
        const int a = crossings[2 * k];
        const int b = crossings[2 * k + 1];
        // For example, 1, 3, 3, 5 passes, while 4, 2 throws.
        const bool ordered = 0 <= a && a <= b && b < edges && (k == 0 || crossings[2 * k - 1] <= a);
        if (!ordered)
            throwError<SizeError>(
                "std::vector<Curve<T>> Curve<T>::splitAt(const vector<int>&) const",
                "Crossings are not ascending pairs of edge positions");
    }
    std::vector<Curve> result(pairs + 1);
    for (int k = pairs - 1; k >= 0; --k) {
        const int a = crossings[2 * k];
        const int b = crossings[2 * k + 1];
        Curve piece(*this);
        piece.detach();
        // Read before keepVertices renumbers the piece: this is the index of vertex 0, appended
        // when the piece ends on the closing edge, which only closed curves have.
        const int first = piece.index(0);
        if (b + 1 < n) {
            piece.keepVertices(a, b + 1);
        } else {
            // The closing edge ends at vertex 0.
            piece.keepVertices(a, n - 1);
            piece.resize(piece.size() + 1, false);
            piece.setIndex(piece.size() - 1, first);
        }
        result[k + 1] = piece;
    }
    Curve rest(*this);
    rest.detach();
    // The last pair is removed first, so the lower positions of earlier pairs still name the same
    // vertices.
    for (int k = pairs - 1; k >= 0; --k) {
        const int a = crossings[2 * k];
        const int b = crossings[2 * k + 1];
        if (a + 1 <= b) rest.removeVertices(a + 1, b);
    }
    result[0] = rest;
    return result;
}

template <class T> std::vector<Curve<T>> Curve<T>::split(const Curve& other, int i, int j) const
{
    return splitAt(crossingEdges(other, i, j));
}

// Bridges the curves at the closest vertices, a of this curve and b of other: this 0 to a, other b
// to its end, other 0 to b, then this a to its end. Vertices a and b repeat, giving n + m + 2
// vertices. For n = 3, m = 2, a = 1, b = 0 the result is this 0, this 1, other 0, other 1, other
// 0, this 1, this 2.
template <class T> Curve<T> Curve<T>::join(const Curve& other) const
{
    const int n = this->size();
    const int m = other.size();
    if (n == 0 || m == 0)
        throwError<SizeError>("Curve<T> Curve<T>::join(const Curve&) const",
                              "Cannot join an empty curve");
    int a = 0;
    int b = 0;
    if constexpr (isFloating<T>) {
        this->closestPair(other, a, b);
    } else {
        // The vertex lists offer no integer closest pair; squared distances are exact here.
        T best = this->vertex(0).sdistance(other.vertex(0));
        for (int p = 0; p < n; ++p)
            for (int q = 0; q < m; ++q) {
                const T d = this->vertex(p).sdistance(other.vertex(q));
                if (d < best) {
                    best = d;
                    a = p;
                    b = q;
                }
            }
    }
    Curve result(this->dimension(), n + m + 2, 0, 0, false);
    int c = 0;
    for (int k = 0; k <= a; ++k)
        result.vertex(c++) = this->vertex(k);
    for (int k = b; k < m; ++k)
        result.vertex(c++) = other.vertex(k);
    for (int k = 0; k <= b; ++k)
        result.vertex(c++) = other.vertex(k);
    for (int k = a; k < n; ++k)
        result.vertex(c++) = this->vertex(k);
    return result;
}

// Each pair is tested in both orders. An edge and its neighbours share an end and are skipped. On
// an open curve the first and last edges are not neighbours, so they are tested.
template <class T> bool Curve<T>::isSelfIntersecting(int i, int j) const
{
    const int edges = edgeCount(*this);
    for (int p = 0; p < edges; ++p)
        for (int q = 0; q < edges; ++q)
            if (q != p && !adjacentEdges(*this, p, q) && edgesMeet(*this, p, *this, q, i, j))
                return true;
    return false;
}

// Each member defined here must be listed to be instantiated for every geometry type; one left out
// fails to link from other files.
#define VOXIRA_INSTANTIATE_CURVE_GEOMETRY(T)                                                       \
    template T Curve<T>::signedArea(int, int) const;                                               \
    template bool Curve<T>::isClockwise(int, int) const;                                           \
    template void Curve<T>::setOrientation(bool, int, int);                                        \
    template T Curve<T>::length() const;                                                           \
    template Vertices<T> Curve<T>::normals(int, int) const;                                        \
    template Vector<T> Curve<T>::squareDistancesToCog() const;                                     \
    template bool Curve<T>::contains(const Vector<T>&, int, int) const;                            \
    template bool Curve<T>::intersects(const Curve&, int, int) const;                              \
    template bool Curve<T>::encloses(const Curve&, int, int) const;                                \
    template std::vector<int> Curve<T>::crossingEdges(const Curve&, int, int) const;               \
    template std::vector<Curve<T>> Curve<T>::splitAt(const std::vector<int>&) const;               \
    template std::vector<Curve<T>> Curve<T>::split(const Curve&, int, int) const;                  \
    template Curve<T> Curve<T>::join(const Curve&) const;                                          \
    template bool Curve<T>::isSelfIntersecting(int, int) const;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_CURVE_GEOMETRY)
#undef VOXIRA_INSTANTIATE_CURVE_GEOMETRY

} // namespace voxira
