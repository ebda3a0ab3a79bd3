#include "core/fusion/KthDistanceColumns.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace voxira {

namespace {

// Finer grids than this many cells a side cost more to walk than they save; grids more than
// levelSpan levels coarser than the finest hold every point again for nodes that the tree
// serves about as well.
constexpr int finestCells = 256;
constexpr int levelSpan = 5;
// A gather over more cells than this is left to the tree.
constexpr long long mostCells = 100;

// The largest value of T not above v, and the smallest not below, in the range of T or
// infinite; any value of T compares with them as with v.
template <class T, class Wide> T roundedDown(Wide v)
{
    constexpr T max = std::numeric_limits<T>::max();
    if (v < -static_cast<Wide>(max)) return -std::numeric_limits<T>::infinity();
    if (v > static_cast<Wide>(max)) return max;
    T t = static_cast<T>(v);
    if (static_cast<Wide>(t) > v) t = std::nextafter(t, -std::numeric_limits<T>::infinity());
    return t;
}

template <class T, class Wide> T roundedUp(Wide v)
{
    constexpr T max = std::numeric_limits<T>::max();
    if (v > static_cast<Wide>(max)) return std::numeric_limits<T>::infinity();
    if (v < -static_cast<Wide>(max)) return -max;
    T t = static_cast<T>(v);
    if (static_cast<Wide>(t) < v) t = std::nextafter(t, std::numeric_limits<T>::infinity());
    return t;
}

// The k-th smallest of the n values, which it reorders. A few values beyond or short of k are
// taken out one extreme at a time, without branches that depend on the values.
template <class T> T kthSmallest(T* s, std::size_t n, std::size_t k)
{
    const std::size_t fromAbove = n - k + 1;
    if (std::min(k, fromAbove) > 8) {
        std::nth_element(s, s + (k - 1), s + n);
        return s[k - 1];
    }
    const bool lowest = k <= fromAbove;
    const std::size_t passes = lowest ? k : fromAbove;
    for (std::size_t pass = 1;; ++pass) {
        T extreme = s[0];
        std::size_t at = 0;
        for (std::size_t i = 1; i < n; ++i) {
            const bool beyond = lowest ? s[i] < extreme : s[i] > extreme;
            extreme = beyond ? s[i] : extreme;
            at = beyond ? i : at;
        }
        if (pass == passes) return extreme;
        s[at] = s[--n];
    }
}

} // namespace

template <class T> KthDistanceColumns<T>::KthDistanceColumns(const T* coordinates, int count)
{
    const T* xs = coordinates;
    const T* ys = coordinates + count;
    const T* zs = coordinates + 2 * static_cast<std::ptrdiff_t>(count);
    Wide highX = 0;
    Wide highZ = 0;
    if (count > 0) {
        lowX_ = highX = xs[0];
        lowZ_ = highZ = zs[0];
    }
    for (int i = 1; i < count; ++i) {
        lowX_ = std::min<Wide>(lowX_, xs[i]);
        highX = std::max<Wide>(highX, xs[i]);
        lowZ_ = std::min<Wide>(lowZ_, zs[i]);
        highZ = std::max<Wide>(highZ, zs[i]);
    }
    const Wide extentX = highX - lowX_;
    const Wide extentZ = highZ - lowZ_;

    // The points in the order of their second coordinate; each level places them cell by cell
    // in that order, which leaves every cell sorted.
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [ys](int a, int b) { return ys[a] < ys[b]; });

    std::vector<Level> levels;
    int finest = 1;
    while (finest < finestCells && static_cast<long long>(2 * finest) * (2 * finest) <= count)
        finest *= 2;
    for (int cells = std::max(1, finest >> levelSpan); cells <= finest; cells *= 2) {
        Level& level = levels.emplace_back();
        level.nx = extentX > 0 ? cells : 1;
        level.nz = extentZ > 0 ? cells : 1;
        level.scaleX = extentX > 0 ? static_cast<Wide>(cells) / extentX : 0;
        level.scaleZ = extentZ > 0 ? static_cast<Wide>(cells) / extentZ : 0;
        level.width = std::max(extentX, extentZ) / static_cast<Wide>(cells);
        const std::size_t cellCount = static_cast<std::size_t>(level.nx) * level.nz;
        std::vector<int> cellOf(static_cast<std::size_t>(count));
        level.first.assign(cellCount + 1, 0);
        for (int i = 0; i < count; ++i) {
            const int c = cellZ(level, zs[i]) * level.nx + cellX(level, xs[i]);
            cellOf[static_cast<std::size_t>(i)] = c;
            ++level.first[static_cast<std::size_t>(c) + 1];
        }
        std::partial_sum(level.first.begin(), level.first.end(), level.first.begin());
        std::vector<int> next(level.first.begin(), level.first.end() - 1);
        level.x.resize(static_cast<std::size_t>(count));
        level.y.resize(static_cast<std::size_t>(count));
        level.z.resize(static_cast<std::size_t>(count));
        for (int i : order) {
            const std::size_t at =
                static_cast<std::size_t>(next[static_cast<std::size_t>(cellOf[i])]++);
            level.x[at] = xs[i];
            level.y[at] = ys[i];
            level.z[at] = zs[i];
        }
    }
    levels_ = std::make_shared<const std::vector<Level>>(std::move(levels));
}

// The cell of a coordinate, a monotone function of it, so that the cells of the ends of an
// interval bracket the cells of every point inside it.
template <class T> int KthDistanceColumns<T>::cellX(const Level& level, Wide x) const
{
    const Wide v = (x - lowX_) * level.scaleX;
    if (!(v >= 0)) return 0;
    if (v >= static_cast<Wide>(level.nx)) return level.nx - 1;
    return static_cast<int>(v);
}

template <class T> int KthDistanceColumns<T>::cellZ(const Level& level, Wide z) const
{
    const Wide v = (z - lowZ_) * level.scaleZ;
    if (!(v >= 0)) return 0;
    if (v >= static_cast<Wide>(level.nz)) return level.nz - 1;
    return static_cast<int>(v);
}

template <class T>
bool KthDistanceColumns<T>::gather(T x0, T z0, T first, T last, T bound, int budget)
{
    gathered_ = 0;
    const Wide reach = reachOf(bound);
    if (!(reach < std::numeric_limits<Wide>::infinity())) return false;

    // The finest level whose cells are not much narrower than the reach.
    const std::vector<Level>& levels = *levels_;
    std::size_t chosen = levels.size() - 1;
    while (chosen > 0 && levels[chosen].width < reach * 0.5)
        --chosen;
    const Level& level = levels[chosen];
    const int x1 = cellX(level, static_cast<Wide>(x0) - reach);
    const int x2 = cellX(level, static_cast<Wide>(x0) + reach);
    const int z1 = cellZ(level, static_cast<Wide>(z0) - reach);
    const int z2 = cellZ(level, static_cast<Wide>(z0) + reach);
    if (static_cast<long long>(x2 - x1 + 1) * (z2 - z1 + 1) > mostCells) return false;
    const T low = roundedDown<T>(static_cast<Wide>(first) - reach);
    const T high = roundedUp<T>(static_cast<Wide>(last) + reach);
    const T* xs = level.x.data();
    const T* ys = level.y.data();
    const T* zs = level.z.data();
    // Room for every point the budget lets the loop look at, and one more written past the
    // kept ones.
    const std::size_t room = std::min(static_cast<std::size_t>(budget), levels[0].y.size()) + 1;
    if (gatheredY_.size() < room) {
        gatheredX_.resize(room);
        gatheredY_.resize(room);
        gatheredZ_.resize(room);
        sortedX_.resize(room);
        sortedY_.resize(room);
        sortedZ_.resize(room);
        bucketOf_.resize(room);
        bucketNext_.resize(65);
        distances_.resize(room);
    }
    T* gx = gatheredX_.data();
    T* gy = gatheredY_.data();
    T* gz = gatheredZ_.data();
    std::size_t kept = 0;
    int looked = 0;
    for (int iz = z1; iz <= z2; ++iz)
        for (int ix = x1; ix <= x2; ++ix) {
            const std::size_t c = static_cast<std::size_t>(iz) * level.nx + ix;
            const int end = level.first[c + 1];
            int at = static_cast<int>(std::lower_bound(ys + level.first[c], ys + end, low) - ys);
            for (; at < end && ys[at] <= high; ++at) {
                if (++looked > budget) return false;
                const T dx = static_cast<T>(x0 - xs[at]);
                const T dz = static_cast<T>(z0 - zs[at]);
                const T a = static_cast<T>(dx * dx);
                const T c2 = static_cast<T>(dz * dz);
                // The distance is at least the sum of these two.
                gx[kept] = a;
                gy[kept] = ys[at];
                gz[kept] = c2;
                kept += static_cast<T>(a + c2) <= bound;
            }
        }
    gathered_ = kept;

    // The kept points in buckets along the line, each node then scanning only the buckets
    // within its own reach.
    buckets_ = static_cast<int>(std::clamp<std::size_t>(kept / 2, 1, 64));
    bucketLow_ = static_cast<Wide>(low);
    const Wide span = static_cast<Wide>(high) - static_cast<Wide>(low);
    bucketScale_ = span > 0 && span < std::numeric_limits<Wide>::infinity()
                       ? static_cast<Wide>(buckets_) / span
                       : 0;
    bucketFirst_.assign(static_cast<std::size_t>(buckets_) + 1, 0);
    int* bucketOf = bucketOf_.data();
    for (std::size_t i = 0; i < kept; ++i) {
        const int b = bucket(static_cast<Wide>(gy[i]));
        bucketOf[i] = b;
        ++bucketFirst_[static_cast<std::size_t>(b) + 1];
    }
    std::partial_sum(bucketFirst_.begin(), bucketFirst_.end(), bucketFirst_.begin());
    for (int b = 0; b < buckets_; ++b)
        bucketNext_[static_cast<std::size_t>(b)] = bucketFirst_[static_cast<std::size_t>(b)];
    for (std::size_t i = 0; i < kept; ++i) {
        const std::size_t at =
            static_cast<std::size_t>(bucketNext_[static_cast<std::size_t>(bucketOf[i])]++);
        sortedX_[at] = gx[i];
        sortedY_[at] = gy[i];
        sortedZ_[at] = gz[i];
    }
    return true;
}

template <class T> int KthDistanceColumns<T>::bucket(Wide y) const
{
    const Wide v = (y - bucketLow_) * bucketScale_;
    if (!(v >= 0)) return 0;
    if (v >= static_cast<Wide>(buckets_)) return buckets_ - 1;
    return static_cast<int>(v);
}

// A point whose distance is at most the bound differs from the node by at most the reach on
// every axis: the rounded square of a rounded difference falls short of the exact square of
// the exact difference by a few units in the last place of T, or by less than a subnormal.
template <class T> auto KthDistanceColumns<T>::reachOf(T bound) -> Wide
{
    constexpr Wide margin = 1e-6;
    return std::sqrt(static_cast<Wide>(bound) * (1 + margin) +
                     4 * static_cast<Wide>(std::numeric_limits<T>::denorm_min())) *
           (1 + margin);
}

template <class T>
bool KthDistanceColumns<T>::kthSquaredDistance(T y, int k, T bound, int budget, T& kth)
{
    if (gathered_ < static_cast<std::size_t>(k)) return false;
    const Wide reach = reachOf(bound);
    const std::size_t from =
        static_cast<std::size_t>(bucketFirst_[static_cast<std::size_t>(bucket(y - reach))]);
    const std::size_t to =
        static_cast<std::size_t>(bucketFirst_[static_cast<std::size_t>(bucket(y + reach)) + 1]);
    if (to - from > static_cast<std::size_t>(budget)) return false;
    const T* a = sortedX_.data();
    const T* ys = sortedY_.data();
    const T* c = sortedZ_.data();
    T* s = distances_.data();
    // The distances at most the bound, each summed in the order of the axes from zero as the
    // squared distance sums it.
    std::size_t within = 0;
    for (std::size_t i = from; i < to; ++i) {
        const T dy = static_cast<T>(y - ys[i]);
        T d = 0;
        d = static_cast<T>(d + a[i]);
        d = static_cast<T>(d + dy * dy);
        d = static_cast<T>(d + c[i]);
        s[within] = d;
        within += d <= bound;
    }
    if (within < static_cast<std::size_t>(k)) return false;
    kth = kthSmallest(s, within, static_cast<std::size_t>(k));
    return true;
}

#define VOXIRA_INSTANTIATE_KTH_DISTANCE_COLUMNS(T) template class KthDistanceColumns<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_KTH_DISTANCE_COLUMNS)
#undef VOXIRA_INSTANTIATE_KTH_DISTANCE_COLUMNS

} // namespace voxira
