#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/Parallel.h"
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

namespace {

// Vector<T>::sdistance from the point at `from` to the one at `to`, in its arithmetic and order.
template <class T> T matchingSquaredDistance(const T* from, const T* to, int dimension)
{
    T s = 0;
    for (int i = 0; i < dimension; ++i) {
        const T d = static_cast<T>(to[i] - from[i]);
        s = static_cast<T>(s + d * d);
    }
    return s;
}

// The coordinates of every vertex of the list appended to flat, vertex after vertex; false as
// soon as a vertex has another number of coordinates than dimension (taken from the first
// vertex when negative). A store none of whose slots was handed out is read in place.
template <class T>
bool gatherListCoordinates(const Vertices<T>& list, int& dimension, std::vector<T>& flat)
{
    const bool inPlace = list.server()->coordinatesInPlace() != nullptr;
    for (int p = 0; p < list.size(); ++p) {
        const T* c = nullptr;
        int size = 0;
        if (inPlace) {
            c = list.coordinatesOf(p);
            size = list.server()->dimension();
        } else {
            const Vector<T>& v = list.vertex(p);
            c = v.getData();
            size = v.getSize();
        }
        if (dimension < 0) dimension = size;
        if (size != dimension) return false;
        flat.insert(flat.end(), c, c + size);
    }
    return true;
}

// The nearest of m candidates to the point: the first one, unless a later one is strictly
// nearer (so the lowest of equally near positions wins, and NaN distances never do).
template <class T> int scanForNearest(const T* point, const T* candidates, int m, int dimension)
{
    T best = matchingSquaredDistance(point, candidates, dimension);
    int result = 0;
    for (int q = 1; q < m; ++q) {
        const T d = matchingSquaredDistance(point, candidates + static_cast<std::size_t>(q) * dimension, dimension);
        if (d < best) {
            best = d;
            result = q;
        }
    }
    return result;
}

// Finite candidates sorted by one coordinate, for the same answer as scanForNearest found by a
// walk outwards from a point's place while that coordinate alone may still reach the nearest.
// Exact: the sum of squares that sdistance forms contains the square of the difference on the
// axis, formed the same way, and never decreases as non-negative terms are added, so that
// square bounds the distance from below as computed; with finite coordinates no distance is
// NaN, so the scan's answer is the lowest position among the smallest distances.
template <class T> class SortedNearCandidates {
public:
    SortedNearCandidates(const std::vector<T>& candidates, int m, int dimension)
        : dimension_(dimension), keys_(static_cast<std::size_t>(m)), positions_(static_cast<std::size_t>(m)),
          coordinates_(candidates.size())
    {
        // The axis of largest extent, the first of equal ones.
        T widest = -1;
        for (int k = 0; k < dimension; ++k) {
            T low = candidates[static_cast<std::size_t>(k)];
            T high = low;
            for (int q = 1; q < m; ++q) {
                const T x = candidates[static_cast<std::size_t>(q) * dimension + k];
                low = std::min(low, x);
                high = std::max(high, x);
            }
            const T extent = static_cast<T>(high - low);
            if (extent > widest) {
                widest = extent;
                axis_ = k;
            }
        }
        std::vector<std::pair<T, int>> sorted(static_cast<std::size_t>(m));
        for (int q = 0; q < m; ++q)
            sorted[static_cast<std::size_t>(q)] = {candidates[static_cast<std::size_t>(q) * dimension + axis_], q};
        std::sort(sorted.begin(), sorted.end());
        const auto d = static_cast<std::size_t>(dimension);
        for (std::size_t e = 0; e < sorted.size(); ++e) {
            keys_[e] = sorted[e].first;
            positions_[e] = sorted[e].second;
            std::copy_n(candidates.data() + static_cast<std::size_t>(sorted[e].second) * d, d,
                        coordinates_.data() + e * d);
        }
    }

    // The point's coordinates must be finite.
    int nearest(const T* point) const
    {
        const T x = point[axis_];
        const auto m = static_cast<std::ptrdiff_t>(keys_.size());
        T best = 0;
        int found = -1;
        const auto consider = [&](std::ptrdiff_t e) {
            const T d = matchingSquaredDistance(
                point, coordinates_.data() + static_cast<std::size_t>(e) * static_cast<std::size_t>(dimension_), dimension_);
            const int q = positions_[static_cast<std::size_t>(e)];
            if (found < 0 || d < best || (d == best && q < found)) {
                best = d;
                found = q;
            }
        };
        // Whether the bound rules out this entry and every later one on its side: an equal
        // distance with a lower position could still win.
        const auto beyond = [&](std::ptrdiff_t e) {
            const T d = static_cast<T>(keys_[static_cast<std::size_t>(e)] - x);
            return found >= 0 && static_cast<T>(d * d) > best;
        };
        std::ptrdiff_t up = std::lower_bound(keys_.begin(), keys_.end(), x) - keys_.begin();
        std::ptrdiff_t down = up - 1;
        bool upOpen = up < m;
        bool downOpen = down >= 0;
        while (upOpen || downOpen) {
            if (upOpen) {
                if (beyond(up))
                    upOpen = false;
                else {
                    consider(up);
                    upOpen = ++up < m;
                }
            }
            if (downOpen) {
                if (beyond(down))
                    downOpen = false;
                else {
                    consider(down);
                    downOpen = --down >= 0;
                }
            }
        }
        return found;
    }

private:
    int dimension_;
    int axis_ = 0;
    std::vector<T> keys_;
    std::vector<int> positions_;
    std::vector<T> coordinates_;
};

template <class T> bool allCoordinatesFinite(const T* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// For each of n points the scan's nearest of m candidates, written to out; the points are cut
// into blocks searched at once.
template <class T>
void nearestOfEachPoint(const std::vector<T>& points, int n, const std::vector<T>& candidates, int m,
                   int dimension, int* out)
{
    const auto d = static_cast<std::size_t>(dimension);
    bool sorted = false;
    if constexpr (isFloating<T>) {
        // Sorting pays for itself over a few scans of the candidates.
        constexpr int kFewCandidates = 32;
        constexpr int kFewPoints = 128;
        sorted = dimension > 0 && m >= kFewCandidates && n >= kFewPoints &&
                 allCoordinatesFinite(candidates.data(), candidates.size());
    }
    if (!sorted) {
        // About 2^18 distances a block.
        const std::size_t grain = std::clamp<std::size_t>((static_cast<std::size_t>(1) << 18) / static_cast<std::size_t>(m),
                                                          64, 8192);
        Parallel::forRanges(static_cast<std::size_t>(n), grain, [&](std::size_t begin, std::size_t end) {
            for (std::size_t p = begin; p < end; ++p)
                out[p] = scanForNearest(points.data() + p * d, candidates.data(), m, dimension);
        });
        return;
    }
    if constexpr (isFloating<T>) {
        const SortedNearCandidates<T> index(candidates, m, dimension);
        constexpr std::size_t kPointsPerBlock = 256;
        Parallel::forRanges(static_cast<std::size_t>(n), kPointsPerBlock,
                            [&](std::size_t begin, std::size_t end) {
                                for (std::size_t p = begin; p < end; ++p) {
                                    const T* point = points.data() + p * d;
                                    out[p] = allCoordinatesFinite(point, d)
                                                 ? index.nearest(point)
                                                 : scanForNearest(point, candidates.data(), m,
                                                               dimension);
                                }
                            });
    }
}

} // namespace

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
    int dimension = -1;
    std::vector<T> points;
    std::vector<T> candidates;
    if (gatherListCoordinates(*this, dimension, points) &&
        gatherListCoordinates(other, dimension, candidates)) {
        nearestOfEachPoint(points, n, candidates, other.size(), dimension, result.getData());
        return result;
    }
    // Vertices of different dimensions: the scan in order, up to the SizeError of sdistance.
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
