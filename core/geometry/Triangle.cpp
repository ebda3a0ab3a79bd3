#include "core/geometry/Triangle.h"

#include <cmath>
#include <cstdlib>

#include "core/foundation/ElementTypes.h"
#include "core/linalg/ScalarFunctions.h"

namespace voxira {

namespace {

// The two coordinates left when the axis the normal is largest on is dropped, in increasing
// order; a tie keeps the lower axis as the one dropped.
template <class T> void projectionPlane(const Vector<T>& normal, int& i, int& j)
{
    switch (normal.maxAbsPos()) {
    case 0:
        i = 1;
        j = 2;
        break;
    case 1:
        i = 0;
        j = 2;
        break;
    default:
        i = 0;
        j = 1;
        break;
    }
}

// The nearest point to p of the segment from a to b, and its distance.
template <class T>
T closestOnSegment(const Vector<T>& a, const Vector<T>& b, const Vector<T>& p, Vector<T>& q)
{
    const Vector<T> w = b - a;
    const T ww = w.scalarProduct(w);
    T t = ww > 0 ? (p - a).scalarProduct(w) / ww : T(0);
    if (!(t > 0)) t = 0;
    if (t > 1) t = 1;
    q = a + w * t;
    return q.distance(p);
}

} // namespace

template <class T> Triangle<T>::Triangle() = default;

template <class T> Triangle<T>::Triangle(int dimension) : Curve<T>(dimension, 3, 0, 0, false) {}

template <class T>
Triangle<T>::Triangle(const Vertices<T>& vertices, int i, int j, int k) : Curve<T>()
{
    this->setServer(vertices.server());
    this->resize(3, false);
    this->setIndex(0, vertices.index(i));
    this->setIndex(1, vertices.index(j));
    this->setIndex(2, vertices.index(k));
}

template <class T> Triangle<T>::Triangle(const Triangle& other) : Curve<T>(other) {}

template <class T> Triangle<T>::~Triangle() = default;

template <class T> Triangle<T>& Triangle<T>::operator=(const Triangle& other)
{
    this->copy(other);
    return *this;
}

template <class T> Triangle<T>* Triangle<T>::clone() const
{
    return new Triangle(*this);
}

template <class T> Vector<T> Triangle<T>::normal(bool normalise) const
{
    const Vector<T> a = this->vertex(1) - this->vertex(0);
    const Vector<T> b = this->vertex(2) - this->vertex(1);
    Vector<T> n = a.vectorProduct(b);
    if (normalise) n.normalize();
    return n;
}

template <class T> bool Triangle<T>::contains(const Vector<T>& p) const
{
    return contains(p, normal(false));
}

template <class T> bool Triangle<T>::contains(const Vector<T>& p, const Vector<T>& normal) const
{
    const T a = (this->vertex(0) - p).scalarProduct(normal);
    // Strict, so a distance equal to epsilon or a NaN is outside.
    if (!(Vector<T>::epsilon() > static_cast<T>(std::abs(a)))) return false;
    int i, j;
    projectionPlane(normal, i, j);
    return Curve<T>::contains(p, i, j);
}

template <class T> int Triangle<T>::intersects(const Edge<T>& segment, Vector<T>& point) const
{
    return intersects(segment, point, normal(false));
}

template <class T>
int Triangle<T>::intersects(const Edge<T>& segment, Vector<T>& point, const Vector<T>& normal) const
{
    const Vector<T>& v0 = this->vertex(0);
    const int r = segment.intersects(normal, v0.scalarProduct(normal), point);
    if (r == 0) return 0;
    int i, j;
    projectionPlane(normal, i, j);
    // The segment lies in the plane: only its meeting an edge counts, as a degenerate contact.
    if (r != 1) return Curve<T>::intersects(segment, i, j) ? 2 : 0;
    if (!Curve<T>::contains(point, i, j)) return 0;

    // Each cross product is the edge length times the distance of the crossing from that
    // edge's line, so the band is narrower along long edges.
    const T tau = sqr(2 * Vector<T>::epsilon());
    const Vector<T>& v1 = this->vertex(1);
    const Vector<T>& v2 = this->vertex(2);
    const auto nearLine = [&](const Vector<T>& a, const Vector<T>& b) {
        const Vector<T> c = (point - a).vectorProduct(point - b);
        return c.scalarProduct(c) < tau;
    };
    if (nearLine(v0, v1) || nearLine(v1, v2) || nearLine(v2, v0)) return 2;
    return 1;
}

template <class T> T Triangle<T>::closestPoint(const Vector<T>& p, Vector<T>& closest) const
{
    if constexpr (!isFloating<T>) {
        (void)p;
        (void)closest;
        refuseType<T>("int Triangle<int>::closestPoint(...) const");
    } else {
        const Vector<T>& v0 = this->vertex(0);
        const Vector<T>& v1 = this->vertex(1);
        const Vector<T>& v2 = this->vertex(2);
        const Vector<T> e0 = v1 - v0;
        const Vector<T> e1 = v2 - v0;
        const Vector<T> dv = v0 - p;
        const T a = e0.scalarProduct(e0);
        const T b = e0.scalarProduct(e1);
        const T c = e1.scalarProduct(e1);
        const T d = e0.scalarProduct(dv);
        const T e = e1.scalarProduct(dv);
        const T det = a * c - b * b;

        // Collinear or coincident vertices leave no region to classify: the triangle is its
        // edges, and the first nearest of them wins.
        if (!(det > 0)) {
            Vector<T> q;
            T best = closestOnSegment(v0, v1, p, closest);
            T dist = closestOnSegment(v1, v2, p, q);
            if (dist < best) {
                best = dist;
                closest = q;
            }
            dist = closestOnSegment(v2, v0, p, q);
            if (dist < best) {
                best = dist;
                closest = q;
            }
            return best;
        }

        // Clamped minima along the edges V0-V1 (parameter s) and V0-V2 (parameter t).
        const auto clampS = [&](T dd) -> T {
            if (a * dd >= 0) return 0;
            if (a <= -dd) return 1;
            return -dd / a;
        };
        const auto clampT = [&](T ee) -> T {
            if (c * ee >= 0) return 0;
            if (c <= -ee) return 1;
            return -ee / c;
        };

        // The minimum on the edge V1-V2 for a positive numerator: the first parameter takes
        // numer / |V2 - V1|^2, clamped to 1, the second the rest.
        const T denom = a - 2 * b + c;
        const auto onFarEdge = [&](T numer, T& first, T& second) {
            first = numer >= denom ? 1 : numer / denom;
            second = 1 - first;
        };

        T s = b * e - c * d;
        T t = b * d - a * e;
        if (s + t <= det) {
            if (s >= 0 && t >= 0) {
                const T inv = 1 / det;
                s *= inv;
                t *= inv;
            } else if (s < 0 && t < 0) {
                if (d < 0) {
                    t = 0;
                    s = clampS(d);
                } else {
                    s = 0;
                    t = clampT(e);
                }
            } else if (s < 0) {
                s = 0;
                t = clampT(e);
            } else {
                t = 0;
                s = clampS(d);
            }
        } else if (s < 0) {
            // Towards V2.
            const T u0 = b + d;
            const T u1 = c + e;
            if (u1 > u0) {
                onFarEdge(u1 - u0, s, t);
            } else {
                s = 0;
                t = u1 <= 0 ? 1 : (e >= 0 ? 0 : -e / c);
            }
        } else if (t < 0) {
            // Towards V1.
            const T u0 = b + e;
            const T u1 = a + d;
            if (u1 > u0) {
                onFarEdge(u1 - u0, t, s);
            } else {
                t = 0;
                s = u1 <= 0 ? 1 : (d >= 0 ? 0 : -d / a);
            }
        } else {
            // Beyond the edge V1-V2.
            const T numer = (c + e) - (b + d);
            if (numer <= 0) {
                s = 0;
                t = 1;
            } else {
                onFarEdge(numer, s, t);
            }
        }
        const Vector<T> q = (v0 + e0 * s) + e1 * t;
        closest = q;
        return q.distance(p);
    }
}

#define VOXIRA_INSTANTIATE_TRIANGLE(T) template class Triangle<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_TRIANGLE)
#undef VOXIRA_INSTANTIATE_TRIANGLE

} // namespace voxira
