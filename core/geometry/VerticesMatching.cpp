#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/geometry/Vertices.h"

namespace voxira {

namespace {
const char* const emptyList = "Empty vertex list";
const char* const meanDirectionWhere = "Vector<T> Vertices<T>::meanDirectionVector(...) const";
} // namespace

template <class T> int Vertices<T>::findMatch(const Vertices& other) const
{
    const char* const where = "int Vertices<T>::findMatch(const Vertices&) const";
    const int n = size();
    if (other.size() != n) throwError<SizeError>(where, "Size mismatch");
    if (n == 0) return 0;
    requireServer(where);
    other.requireServer(where);
    T best = 0;
    for (int m = 0; m < n; ++m)
        best = static_cast<T>(best + vertex(m).scalarProduct(other.vertex(m)));
    int result = 0;
    for (int j = 1; j < n; ++j) {
        T s = 0;
        for (int m = 0; m < n; ++m) {
            const int k = m + j < n ? m + j : m + j - n;
            s = static_cast<T>(s + vertex(k).scalarProduct(other.vertex(m)));
        }
        // Strictly greater: the smallest of equal shifts wins, and a NaN sum never does.
        if (s > best) {
            best = s;
            result = j;
        }
    }
    return result;
}

template <class T> void Vertices<T>::match(const Vertices& other)
{
    shift(findMatch(other));
}

namespace {

// The first pair (p, q) in scan order, p outer, whose squared distance is smallest: the pair
// the literal scan of all pairs finds (it starts from (0, 0) and takes only strict
// improvements, so a NaN at (0, 0) keeps it and other NaNs never win).
template <class T> void scanAllPairs(const Vertices<T>& a, const Vertices<T>& b, int& i, int& j)
{
    T best = a.vertex(0).sdistance(b.vertex(0));
    int bi = 0;
    int bj = 0;
    for (int p = 0; p < a.size(); ++p)
        for (int q = 0; q < b.size(); ++q) {
            const T d = a.vertex(p).sdistance(b.vertex(q));
            if (d < best) {
                best = d;
                bi = p;
                bj = q;
            }
        }
    i = bi;
    j = bj;
}

// The same pair, with b sorted by its first coordinate and, for each vertex of a, the sorted
// list walked outwards from that vertex's place while the first coordinate alone may still
// beat the best. Exact, not approximate: the sum of squares that sdistance forms starts with
// the square of the first difference and never decreases as non-negative terms are added, so
// that square, formed the same way, bounds the distance from below as computed. Every
// distance that can decide is computed by sdistance itself. Only finite coordinates of one
// dimension come here.
template <class T> void sweepPairs(const Vertices<T>& a, const Vertices<T>& b, int& i, int& j)
{
    const int m = b.size();
    std::vector<std::pair<T, int>> sorted(static_cast<std::size_t>(m));
    for (int q = 0; q < m; ++q)
        sorted[static_cast<std::size_t>(q)] = {b.coordinatesOf(q)[0], q};
    std::sort(sorted.begin(), sorted.end());
    const auto lowerBound = [](T from, T to) {
        const T d = static_cast<T>(to - from);
        return static_cast<T>(d * d);
    };

    T best = a.vertex(0).sdistance(b.vertex(0));
    int bi = 0;
    int bj = 0;
    for (int p = 0; p < a.size(); ++p) {
        const Vector<T>& v = a.vertex(p);
        const T x = v[0];
        // Of this vertex's pairs, the nearest (the lowest q among equals), if it beats best.
        T nearest = best;
        int found = -1;
        const auto consider = [&](int q) {
            const T d = v.sdistance(b.vertex(q));
            if (d < nearest || (found >= 0 && d == nearest && q < found)) {
                nearest = d;
                found = q;
            }
        };
        // Whether a bound rules out every later entry on its side: strictly beyond the nearest
        // once one is found (an equal one with a lower q still counts), at or beyond best
        // before.
        const auto beyond = [&](T bound) {
            return found >= 0 ? bound > nearest : bound >= nearest;
        };
        const auto start = std::lower_bound(sorted.begin(), sorted.end(), std::pair<T, int>(x, -1));
        std::ptrdiff_t up = start - sorted.begin();
        std::ptrdiff_t down = up - 1;
        bool upOpen = up < m;
        bool downOpen = down >= 0;
        while (upOpen || downOpen) {
            if (upOpen) {
                const auto& e = sorted[static_cast<std::size_t>(up)];
                if (beyond(lowerBound(x, e.first)))
                    upOpen = false;
                else {
                    consider(e.second);
                    upOpen = ++up < m;
                }
            }
            if (downOpen) {
                const auto& e = sorted[static_cast<std::size_t>(down)];
                if (beyond(lowerBound(x, e.first)))
                    downOpen = false;
                else {
                    consider(e.second);
                    downOpen = --down >= 0;
                }
            }
        }
        if (found >= 0) {
            best = nearest;
            bi = p;
            bj = found;
        }
    }
    i = bi;
    j = bj;
}

// Whether the two lists can take the sorted walk: one dimension of at least one coordinate,
// every coordinate finite (a NaN or an infinity breaks the bound), and enough pairs to pay.
template <class T> bool sweepApplies(const Vertices<T>& a, const Vertices<T>& b)
{
    constexpr long long kFewPairs = 256;
    if (static_cast<long long>(a.size()) * b.size() < kFewPairs) return false;
    const int dimension = a.vertex(0).getSize();
    if (dimension < 1) return false;
    for (const Vertices<T>* list : {&a, &b})
        for (int p = 0; p < list->size(); ++p) {
            const Vector<T>& v = list->vertex(p);
            if (v.getSize() != dimension) return false;
            for (int k = 0; k < dimension; ++k)
                if (!std::isfinite(v[k])) return false;
        }
    return true;
}

} // namespace

template <class T> void Vertices<T>::closestPair(const Vertices& other, int& i, int& j) const
{
    if constexpr (!isFloating<T>) {
        refuseType<T>(std::string("void Vertices<") + typeName<T>() +
                      ">::closestPair(const Vertices&,int&,int&) const");
    } else {
        const char* const where = "void Vertices<T>::closestPair(const Vertices&,int&,int&) const";
        if (size() == 0 || other.size() == 0) throwError<SizeError>(where, emptyList);
        requireServer(where);
        other.requireServer(where);
        if (sweepApplies(*this, other))
            sweepPairs(*this, other, i, j);
        else
            scanAllPairs(*this, other, i, j);
    }
}

template <class T> Vector<int> Vertices<T>::nearestPositions(const Vertices& other) const
{
    const char* const where = "Vector<int> Vertices<T>::nearestPositions(const Vertices&) const";
    const int n = size();
    Vector<int> result;
    result.setZeros(n);
    if (n == 0) return result;
    if (other.size() == 0) throwError<SizeError>(where, emptyList);
    requireServer(where);
    other.requireServer(where);
    for (int p = 0; p < n; ++p) {
        const Vector<T>& v = vertex(p);
        T best = v.sdistance(other.vertex(0));
        for (int q = 1; q < other.size(); ++q) {
            const T d = v.sdistance(other.vertex(q));
            if (d < best) {
                best = d;
                result[p] = q;
            }
        }
    }
    return result;
}

namespace {
// The first position whose coordinate on the axis beats that of the current result.
template <class T, class Better>
int extremePosition(const Vertices<T>& list, int axis, const char* where, Better better)
{
    const int n = list.size();
    if (n == 0) return 0;
    for (int p = 0; p < n; ++p)
        if (axis < 0 || axis >= list.vertex(p).getSize())
            throwError<UsageError>(where, "Axis out of range");
    int result = 0;
    for (int p = 1; p < n; ++p)
        if (better(list.vertex(p)[axis], list.vertex(result)[axis])) result = p;
    return result;
}
} // namespace

template <class T> int Vertices<T>::indexOfMax(int axis) const
{
    const char* const where = "int Vertices<T>::indexOfMax(int) const";
    if (size() > 0) requireServer(where);
    return extremePosition(*this, axis, where, [](T a, T b) { return a > b; });
}

template <class T> int Vertices<T>::indexOfMin(int axis) const
{
    const char* const where = "int Vertices<T>::indexOfMin(int) const";
    if (size() > 0) requireServer(where);
    return extremePosition(*this, axis, where, [](T a, T b) { return a < b; });
}

template <class T>
Vector<T> Vertices<T>::meanDirectionVector(const Vector<T>& centre, bool weighted) const
{
    if constexpr (!isFloating<T>) {
        return Vector<T>();
    } else {
        if (this->dimension() != 2)
            throwError<ProgramError>(meanDirectionWhere, "Space dimension is not 2");
        // Doubled angles make a direction and its opposite count alike.
        T s = 0;
        T c = 0;
        T w = 0;
        int counted = 0;
        for (int p = 0; p < size(); ++p) {
            const Vector<T> d = vertex(p) - centre;
            if (d.getSize() != 2)
                throwError<ProgramError>(meanDirectionWhere, "Space dimension is not 2");
            const T r = d.norm();
            // A vertex on the centre has no direction.
            if (r == 0) continue;
            const T phi = 2 * std::atan2(d[1] / r, d[0] / r);
            const T weight = weighted ? r : T(1);
            s += weight * std::sin(phi);
            c += weight * std::cos(phi);
            w += weight;
            ++counted;
        }
        if (counted == 0)
            throwError<SizeError>(meanDirectionWhere, "No vertex lies away from the centre");
        c /= w;
        s /= w;
        const T length = std::sqrt(c * c + s * s);
        const T alpha = std::atan2(s, c) / 2;
        Vector<T> result(2);
        result[0] = length * std::cos(alpha);
        result[1] = length * std::sin(alpha);
        return result;
    }
}

template <class T> Vector<T> Vertices<T>::meanDirectionVector(bool weighted) const
{
    const Vector<T> centre = this->cog();
    return meanDirectionVector(centre, weighted);
}

#define VOXIRA_INSTANTIATE_VERTICES_MATCHING(T)                                                    \
    template int Vertices<T>::findMatch(const Vertices&) const;                                    \
    template void Vertices<T>::match(const Vertices&);                                             \
    template void Vertices<T>::closestPair(const Vertices&, int&, int&) const;                     \
    template Vector<int> Vertices<T>::nearestPositions(const Vertices&) const;                     \
    template int Vertices<T>::indexOfMax(int) const;                                               \
    template int Vertices<T>::indexOfMin(int) const;                                               \
    template Vector<T> Vertices<T>::meanDirectionVector(const Vector<T>&, bool) const;             \
    template Vector<T> Vertices<T>::meanDirectionVector(bool) const;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_VERTICES_MATCHING)
#undef VOXIRA_INSTANTIATE_VERTICES_MATCHING

} // namespace voxira
