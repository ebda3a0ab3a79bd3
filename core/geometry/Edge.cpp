/*
 * Segment tests over a two-vertex open curve whose vertex(0) and vertex(1) are the end points A
 * and B. The hyperplane test compares scalar products of the ends with the normal. The two planar
 * tests take their quotient tn / m from segment::crossing and differ only in whether other's own
 * parameter un is checked. closestPoint projects a point onto AB, and every geometry element type
 * is instantiated at the end.
 */
#include "core/geometry/Edge.h"

#include <type_traits>

#include "core/foundation/ElementTypes.h"
#include "core/geometry/SegmentTests.h"

namespace voxira {

template <class T> Edge<T>::Edge() : Curve<T>()
{
    // The base curve is marked open so that it stands for the single piece from A to B and not for
    // a loop.
    this->setOpen(true);
}

template <class T> Edge<T>::Edge(int dimension) : Curve<T>(dimension, 2, 0, 0, true) {}

template <class T> Edge<T>::Edge(const Vertices<T>& vertices, int i, int j) : Curve<T>()
{
    this->setOpen(true);
    // The edge joins the list's server before the indices are set, so positions 0 and 1 refer to
    // vertices on that server.
    this->setServer(vertices.server());
    this->resize(2, false);
    this->setIndex(0, vertices.index(i));
    this->setIndex(1, vertices.index(j));
}

template <class T> Edge<T>::Edge(const Edge& other) : Curve<T>(other) {}

template <class T> Edge<T>::~Edge() = default;

template <class T> Edge<T>& Edge<T>::operator=(const Edge& other)
{
    // Edge declares no fields of its own, so the base copy carries everything.
    this->copy(other);
    return *this;
}

template <class T> Edge<T>* Edge<T>::clone() const
{
    return new Edge(*this);
}

template <class T>
int Edge<T>::intersects(const Vector<T>& normal, T offset, Vector<T>& point) const
{
    // For int the call is refused; the parameters are voided only because this branch does not use
    // them.
    if constexpr (!isFloating<T>) {
        (void)normal;
        (void)offset;
        (void)point;
        refuseType<T>("int Edge<int>::intersects(...)");
    } else {
        const Vector<T>& a = this->vertex(0);
        const Vector<T>& b = this->vertex(1);
        const T sa = a.scalarProduct(normal);
        const T sb = b.scalarProduct(normal);
        // Equal products mean AB runs parallel to the hyperplane, or A equals B. Either every
        // point lies in it or none does, and the division below never meets a zero denominator.
        if (sa == sb) {
            if (offset != sa) return 0;
            point = a;
            return 2;
        }
        // t is the fraction of the way from A to B at which the product reaches offset. Example:
        // A=(0,0), B=(2,0), normal (1,0), offset 1 give sa=0, sb=2, t=0.5 and point (1,0).
        const T t = (offset - sa) / (sb - sa);
        if (t > 0 && t < 1) {
            point = a + (b - a) * t;
            return 1;
        }
        // An exact end writes the stored vertex itself rather than a + (b - a) * t, so the point
        // equals that end exactly.
        if (t == 0) {
            point = a;
            return 1;
        }
        if (t == 1) {
            point = b;
            return 1;
        }
        return 0;
    }
}

namespace {

// The common point A - (A - B) t with t = tn / m, in the plane (i, j). For int the quotient
// is formed from the exact integers and each coordinate truncated toward zero; the floating
// types round the numerator to float before dividing.
template <class T>
void writeCrossing(const Vector<T>& a, const Vector<T>& b, const segment::Crossing<T>& x, int i,
                   int j, Vector<T>& point)
{
    point.setSize(2);
    if constexpr (std::is_integral_v<T>) {
        const double t = static_cast<double>(x.tn) / static_cast<double>(x.m);
        const double ax = a[i], ay = a[j];
        point[0] = static_cast<T>(ax - (ax - b[i]) * t);
        point[1] = static_cast<T>(ay - (ay - b[j]) * t);
    } else {
        const T t = static_cast<T>(static_cast<float>(x.tn)) / x.m;
        point[0] = a[i] - (a[i] - b[i]) * t;
        point[1] = a[j] - (a[j] - b[j]) * t;
    }
}

} // namespace

template <class T> bool Edge<T>::intersects(const Edge& other, int i, int j, Vector<T>* point) const
{
    const Vector<T>& a = this->vertex(0);
    const Vector<T>& b = this->vertex(1);
    const segment::Crossing<T> x = segment::crossing(a, b, other.vertex(0), other.vertex(1), i, j);
    // With m == 0 there is no quotient tn / m to form. Otherwise both the parameter on this
    // segment (tn) and the one on other (un) must pass withinUnit.
    if (x.m == 0 || !segment::withinUnit(x.tn, x.m) || !segment::withinUnit(x.un, x.m))
        return false;
    if (point) writeCrossing(a, b, x, i, j, *point);
    return true;
}

template <class T>
bool Edge<T>::intersectsLine(const Edge& other, int i, int j, Vector<T>* point) const
{
    const Vector<T>& a = this->vertex(0);
    const Vector<T>& b = this->vertex(1);
    const segment::Crossing<T> x = segment::crossing(a, b, other.vertex(0), other.vertex(1), i, j);
    // Only this segment's parameter is checked, so other counts as an unbounded line.
    if (x.m == 0 || !segment::withinUnit(x.tn, x.m)) return false;
    if (point) writeCrossing(a, b, x, i, j, *point);
    return true;
}

template <class T> T Edge<T>::closestPoint(const Vector<T>& point, Vector<T>& foot) const
{
    const Vector<T>& a = this->vertex(0);
    const Vector<T>& b = this->vertex(1);
    const Vector<T> w = point - a;
    const Vector<T> d = b - a;
    // dd is the squared length of AB.
    const T dd = d.scalarProduct(d);
    // A segment without direction: its single point is the nearest one.
    if (dd == 0) {
        foot = a;
        return 0;
    }
    // t is the projection in units of AB, and for int the quotient truncates. Example with
    // floating types: A=(0,0), B=(2,0), point (3,1) give d.w=6, dd=4, t=1.5, foot B, and 1.5 is
    // returned.
    const T t = static_cast<T>(d.scalarProduct(w) / dd);
    if (t <= 0)
        foot = a;
    else if (t >= 1)
        foot = b;
    else
        foot = a + d * t;
    return t;
}

// Explicit instantiations for each type VOXIRA_FOR_EACH_GEOMETRY_TYPE lists, matching the header's
// extern declarations.
#define VOXIRA_INSTANTIATE_EDGE(T) template class Edge<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_EDGE)
#undef VOXIRA_INSTANTIATE_EDGE

} // namespace voxira
