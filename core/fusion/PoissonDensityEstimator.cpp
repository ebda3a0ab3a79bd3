#include "core/fusion/PoissonDensityEstimator.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <type_traits>

#include "core/foundation/Exception.h"
#include "core/foundation/Parallel.h"
#include "core/foundation/Vector.h"
#include "core/fusion/KthDistanceColumns.h"
#include "core/geometry/BoundingBox.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/Shape.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/VoxelMatrix.h"

namespace voxira {

namespace {
const char* const poissonEstimateWhere =
    "void PoissonDensityEstimator<T>::estimate(VoxelMatrix<T>&,const BoundingBox<T>&)";
const char* const kthWhere =
    "T PoissonDensityEstimator<T>::kthSquaredDistance(const Shape<T>&,const Vector<T>&) const";
const char* const densityWhere = "T PoissonDensityEstimator<T>::density(const Vector<T>&) const";
const char* const densitiesWhere =
    "Vector<T> PoissonDensityEstimator<T>::densities(const Vertices<T>&) const";
const char* const invalidRank = "Invalid neighbour rank";
const char* const poissonNoShape = "The estimator has no shape";
const double pi = 3.141592653589793;

// s^1.5: a square root times the value in double, a power function otherwise.
template <class T> T cubeOfRoot(T s)
{
    if constexpr (std::is_same_v<T, double>)
        return std::sqrt(s) * s;
    else
        return std::pow(s, static_cast<T>(1.5));
}

// The spacing of n nodes from face to face of an extent, in single precision; 0 for one node.
template <class T> float nodeSpacing(T extent, int n)
{
    return n >= 2 ? static_cast<float>(extent / static_cast<T>(n - 1)) : 0.0f;
}
} // namespace

template <class T> PoissonDensityEstimator<T>::~PoissonDensityEstimator() = default;

template <class T> void PoissonDensityEstimator<T>::addShape(Shape<T>* shape)
{
    const std::vector<Shape<T>*>& shapes = this->getShapes();
    if (!shape || std::find(shapes.begin(), shapes.end(), shape) != shapes.end()) return;
    auto tree = std::make_unique<KDTree<T>>();
    tree->setShape(*shape);
    tree->build();
    trees_.reserve(trees_.size() + 1);
    DensityEstimator<T>::addShape(shape);
    trees_.push_back(std::move(tree));
}

template <class T> void PoissonDensityEstimator<T>::removeShape(Shape<T>* shape)
{
    DensityEstimator<T>::removeShape(shape);
    trees_.erase(std::remove_if(trees_.begin(), trees_.end(),
                                [shape](const std::unique_ptr<KDTree<T>>& tree) {
                                    return tree->getShape() == shape;
                                }),
                 trees_.end());
}

template <class T>
void PoissonDensityEstimator<T>::estimate(VoxelMatrix<T>& density, const BoundingBox<T>& box)
{
    this->checkEstimate(density, box, poissonEstimateWhere);
    checkRank(poissonEstimateWhere);

    const int rows = density.getRows();
    const int cols = density.getCols();
    const int planes = density.getPlanes();
    const int n = static_cast<int>(trees_.size());
    const Vector<T> extents = box.extents();
    const Vector<T>& min = box.min();
    const float dx = nodeSpacing(extents[0], rows);
    const float dy = nodeSpacing(extents[1], cols);
    const float dz = nodeSpacing(extents[2], planes);
    const float c = static_cast<float>((static_cast<float>(k_ * n) - 1) * 0.75 / pi);

    this->notifyStarted("Poisson density estimation");
    // Each tree's search starts from a bound taken from an earlier node: the k-th distance at
    // the previous node of the row, or at the first node of the previous row or plane of the
    // slab, grown by the spacing between them (the k-th distance moves no faster than its
    // point). A bound narrows a search, never changes its answer.
    const double slack =
        1e-5 *
        (1 + std::abs(static_cast<double>(min[0])) + std::abs(static_cast<double>(min[1])) +
         std::abs(static_cast<double>(min[2])) + std::abs(static_cast<double>(extents[0])) +
         std::abs(static_cast<double>(extents[1])) + std::abs(static_cast<double>(extents[2])));
    auto grown = [slack](T squared, float step) {
        const double r =
            std::sqrt(static_cast<double>(squared)) + std::abs(static_cast<double>(step)) + slack;
        const double bound = r * r * (1 + 1e-4);
        return bound < static_cast<double>(std::numeric_limits<T>::max())
                   ? static_cast<T>(bound)
                   : std::numeric_limits<T>::max();
    };
    // The nodes of a row lie on a line along the second axis. Where a tree's queries would scan
    // (three finite coordinates, finite nodes), its columns answer them for a stretch of the row
    // at a time, from the points gathered near the stretch with a bound grown from the row
    // before (or the first row of the plane before); the tree takes the first row, the nodes
    // whose gather would look at too many points, and any node that the gather does not settle.
    std::vector<std::unique_ptr<KthDistanceColumns<T>>> columns(static_cast<std::size_t>(n));
    for (std::size_t t = 0; t < columns.size(); ++t) {
        const KDTree<T>& tree = *trees_[t];
        const std::vector<T>& coordinates = tree.getCoordinates();
        if (tree.getDimension() == 3 && std::all_of(coordinates.begin(), coordinates.end(),
                                                    [](T x) { return std::isfinite(x); }))
            columns[t] =
                std::make_unique<KthDistanceColumns<T>>(coordinates.data(), tree.getSize());
    }
    // The points a node may look at before the tree is asked instead, in a gather and in its
    // own scan.
    const long long perNode = 32 + 8LL * k_;
    const int nodeBudget =
        static_cast<int>(std::min<long long>(perNode, std::numeric_limits<int>::max()));
    // The coordinates of the nodes along each axis, summed node after node from the box's
    // minimum.
    auto nodeCoordinates = [](T from, float step, int count) {
        std::vector<T> at(static_cast<std::size_t>(count));
        T x = from;
        for (std::size_t i = 0; i < at.size(); ++i) {
            at[i] = x;
            x += step;
        }
        return at;
    };
    const std::vector<T> xs = nodeCoordinates(min[0], dx, rows);
    const std::vector<T> ys = nodeCoordinates(min[1], dy, cols);
    const std::vector<T> zs = nodeCoordinates(min[2], dz, planes);
    const std::size_t rowLength = static_cast<std::size_t>(cols);
    constexpr T unbounded = std::numeric_limits<T>::max();
    PieceProgress progress = PieceProgress::everyStep(this, static_cast<unsigned int>(planes));

    // What a sweep of rows carries from row to row: per tree and node of a row the k-th
    // distance at the row before and at the first row of the plane before, the stretches
    // being answered, the k-th distance at the node before, and gathers of its own over the
    // shared columns.
    struct Sweep {
        std::vector<T> above, firstRow;
        std::vector<int> stretchEnd;
        std::vector<T> stretchBound;
        std::vector<char> gathered;
        std::vector<T> previous;
        std::vector<std::unique_ptr<KthDistanceColumns<T>>> sweeps;
        Vector<T> p{3};
    };
    auto makeSweep = [&]() {
        Sweep w;
        w.above.resize(static_cast<std::size_t>(n) * rowLength);
        w.firstRow.resize(static_cast<std::size_t>(n) * rowLength);
        w.stretchEnd.resize(static_cast<std::size_t>(n));
        w.stretchBound.resize(static_cast<std::size_t>(n));
        w.gathered.resize(static_cast<std::size_t>(n));
        w.previous.resize(static_cast<std::size_t>(n));
        w.sweeps.resize(columns.size());
        for (std::size_t t = 0; t < columns.size(); ++t)
            if (columns[t]) w.sweeps[t] = std::make_unique<KthDistanceColumns<T>>(*columns[t]);
        return w;
    };
    // Fills row i of plane u, and hands the root of every k-th distance found there, node by
    // node and tree by tree, to take.
    auto sweepRow = [&](Sweep& w, int u, int i, auto&& take) {
        // Copies, which the stores below cannot be taken to change.
        const float stepX = dx, stepY = dy, stepZ = dz;
        const int colCount = cols;
        const int treeCount = n;
        const float constant = c;
        const int budget = nodeBudget;
        const long long nodeLooks = perNode;
        const std::size_t length = rowLength;
        const int k = k_;
        std::vector<T>& above = w.above;
        std::vector<T>& firstRow = w.firstRow;
        std::vector<int>& stretchEnd = w.stretchEnd;
        std::vector<T>& stretchBound = w.stretchBound;
        std::vector<char>& gathered = w.gathered;
        std::vector<T>& previous = w.previous;
        std::vector<std::unique_ptr<KthDistanceColumns<T>>>& sweeps = w.sweeps;
        Vector<T>& p = w.p;
        p[2] = zs[static_cast<std::size_t>(u)];
        p[0] = xs[static_cast<std::size_t>(i)];
        p[1] = min[1];
        const bool lineFinite = std::isfinite(p[0]) && std::isfinite(p[2]);
        std::fill(stretchEnd.begin(), stretchEnd.end(), 0);
        // The bound at node j of this row from the row before.
        auto fromAbove = [&](std::size_t t, int j) {
            const std::size_t at = t * length + static_cast<std::size_t>(j);
            if (i > 0) return grown(above[at], stepX);
            if (u > 0) return grown(firstRow[at], stepZ);
            return unbounded;
        };
        // Plans the stretch of tree `at` that starts at node j and gathers its points.
        auto planStretch = [&](std::size_t at, KthDistanceColumns<T>* sweep, int j,
                               bool nodeFinite) {
            // A stretch from this node while the bounds of its nodes, from the row
            // before or grown along the row from the node before the stretch, stay
            // within a factor of four of its first, at most about four times its
            // reach long; nodes more than half a reach apart share too little to
            // gather for.
            auto boundAt = [&](int e) {
                const T chained =
                    j > 0 ? grown(previous[at], stepY * static_cast<float>(e - j + 1)) : unbounded;
                return std::min(fromAbove(at, e), chained);
            };
            int end = j + 1;
            bool ready = false;
            const T start = boundAt(j);
            const double steps = stepY != 0 ? 4 * std::sqrt(static_cast<double>(start)) /
                                                  std::abs(static_cast<double>(stepY))
                                            : 64.0;
            T bound = start;
            if (nodeFinite && start < unbounded && steps >= 8) {
                const int longest = static_cast<int>(std::clamp(steps, 1.0, 64.0));
                T first = ys[static_cast<std::size_t>(j)];
                T last = first;
                while (end < colCount && end - j < longest) {
                    const T next = boundAt(end);
                    const T y = ys[static_cast<std::size_t>(end)];
                    if (!(next <= 4 * start && start <= 4 * next) || !std::isfinite(y)) break;
                    bound = std::max(bound, next);
                    first = std::min(first, y);
                    last = std::max(last, y);
                    ++end;
                }
                ready = sweep->gather(
                    p[0], p[2], first, last, bound,
                    static_cast<int>(std::min<long long>(256 + nodeLooks * (end - j),
                                                         std::numeric_limits<int>::max())));
            }
            stretchEnd[at] = end;
            stretchBound[at] = bound;
            gathered[at] = ready;
        };
        for (int j = 0; j < colCount; ++j) {
            const bool nodeFinite = lineFinite && std::isfinite(p[1]);
            T total = 0;
            for (int t = 0; t < treeCount; ++t) {
                const std::size_t at = static_cast<std::size_t>(t);
                // The row before's bound, and along the row the previous node's.
                const T upper = fromAbove(at, j);
                const T hint = j > 0 ? std::min(grown(previous[at], stepY), upper) : upper;
                KthDistanceColumns<T>* sweep = sweeps[at].get();
                if (sweep && j >= stretchEnd[at]) planStretch(at, sweep, j, nodeFinite);
                T kth;
                // The gather holds every point within its own bound, which may be below
                // the node's.
                if (!(nodeFinite && sweep && gathered[at] &&
                      sweep->kthSquaredDistance(p[1], k, std::min(hint, stretchBound[at]), budget,
                                                kth)))
                    kth = trees_[at]->kthNearestSquaredDistance(p, k, hint);
                total += cubeOfRoot(kth);
                take(std::sqrt(kth));
                previous[at] = kth;
                above[at * length + static_cast<std::size_t>(j)] = kth;
                if (i == 0) firstRow[at * length + static_cast<std::size_t>(j)] = kth;
            }
            density(i, j, u) = static_cast<T>(constant) / total;
            p[1] += stepY;
        }
    };

    // The first row of every plane in turn, each bounded from the one before; then the other
    // rows in slabs of planes, each plane from its first row. The roots are summed in the
    // order of the nodes: as they come where the slabs run one after another on this thread,
    // else from where the slabs stored them, a batch's while the next batch runs, so that no
    // more than two batches' are held.
    const std::size_t rowRoots = rowLength * static_cast<std::size_t>(n);
    const std::size_t planeCount = static_cast<std::size_t>(planes);
    // Batches of 16 slabs, each of up to four planes sharing one sweep, the slabs thinner
    // where four planes a slab would store more than about 2^24 roots a batch. Every plane
    // starts from its own first row, so how the planes are cut changes no result.
    const std::size_t planeRoots = static_cast<std::size_t>(rows - 1) * rowRoots;
    const std::size_t slabPlanes = std::clamp<std::size_t>(
        (std::size_t(1) << 20) / std::max<std::size_t>(planeRoots, 1), 1, 4);
    const std::size_t batch = 16 * slabPlanes;
    const std::size_t slabCount = Parallel::pieceCount(planeCount, slabPlanes);
    // Stores the roots handed to it one after another from `to` on.
    auto storing = [](T* to) { return [to](T root) mutable { *to++ = root; }; };
    // Each written in full before it is read.
    const std::unique_ptr<T[]> firstRoots(new T[planeCount * rowRoots]);
    const std::unique_ptr<T[]> firstKth(new T[planeCount * rowRoots]);
    Sweep sweep = makeSweep();
    for (std::size_t u = 0; u < planeCount; ++u) {
        sweepRow(sweep, static_cast<int>(u), 0, storing(firstRoots.get() + u * rowRoots));
        std::copy(sweep.above.begin(), sweep.above.end(), firstKth.get() + u * rowRoots);
    }
    // The k-th distances of the first row of plane u, for the row after it.
    auto startPlane = [&](Sweep& w, std::size_t u) {
        const T* kth = firstKth.get() + u * rowRoots;
        std::copy(kth, kth + rowRoots, w.above.begin());
    };
    long double distanceSum = 0;
    auto sum = [&distanceSum](const T* roots, std::size_t count) {
        for (std::size_t r = 0; r < count; ++r)
            distanceSum += roots[r];
    };
    if (Parallel::threadCount() == 1 || slabCount <= 1) {
        // The slabs one after another on the sweep of the first rows, summing as they go.
        auto adding = [&distanceSum](T root) { distanceSum += root; };
        for (std::size_t u = 0; u < planeCount; ++u) {
            sum(firstRoots.get() + u * rowRoots, rowRoots);
            startPlane(sweep, u);
            for (int i = 1; i < rows; ++i)
                sweepRow(sweep, static_cast<int>(u), i, adding);
            progress.pieceDone();
        }
    } else {
        // The roots of plane u's rows 1 on, two batches' planes taken in turn.
        const std::unique_ptr<T[]> stored(new T[std::min(planeCount, 2 * batch) * planeRoots]);
        auto storedOf = [&](std::size_t u) { return stored.get() + u % (2 * batch) * planeRoots; };
        auto sumPlanes = [&](std::size_t from, std::size_t to) {
            for (std::size_t u = from; u < to; ++u) {
                sum(firstRoots.get() + u * rowRoots, rowRoots);
                sum(storedOf(u), planeRoots);
            }
        };
        // The first plane whose roots are not summed yet.
        std::size_t unsummed = 0;
        for (std::size_t from = 0; from < planeCount; from += batch) {
            const std::size_t end = std::min(planeCount, from + batch);
            const std::size_t summing = from > unsummed ? 1 : 0;
            const std::size_t slabs = Parallel::pieceCount(end - from, slabPlanes);
            Parallel::forEach(slabs + summing, [&](std::size_t piece) {
                if (piece < summing) {
                    sumPlanes(unsummed, from);
                    return;
                }
                const std::size_t u0 = from + (piece - summing) * slabPlanes;
                Sweep w = makeSweep();
                for (std::size_t u = u0; u < std::min(end, u0 + slabPlanes); ++u) {
                    startPlane(w, u);
                    T* roots = storedOf(u);
                    for (int i = 1; i < rows; ++i)
                        sweepRow(w, static_cast<int>(u), i,
                                 storing(roots + static_cast<std::size_t>(i - 1) * rowRoots));
                    progress.pieceDone();
                }
            });
            unsummed = from;
        }
        sumPlanes(unsummed, planeCount);
    }
    progress.finish();
    this->notifyFinished("");
    const long double nodes = static_cast<long double>(n) * rows * cols * planes;
    std::cout << "Average distance to kth nearest neighbor: " << static_cast<T>(distanceSum / nodes)
              << std::endl;
    this->applyMasks(density, box);
}

template <class T> void PoissonDensityEstimator<T>::checkQuery(const char* where) const
{
    if (trees_.empty()) throwError<UsageError>(where, poissonNoShape);
    checkRank(where);
}

template <class T> void PoissonDensityEstimator<T>::checkRank(const char* where) const
{
    for (const Shape<T>* shape : this->getShapes())
        if (k_ < 1 || k_ > shape->size()) throwError<UsageError>(where, invalidRank);
}

template <class T> T PoissonDensityEstimator<T>::numerator() const
{
    const long long kn = static_cast<long long>(k_) * static_cast<long long>(trees_.size());
    return static_cast<T>(static_cast<double>(kn - 1) * 0.75 / pi);
}

template <class T> T PoissonDensityEstimator<T>::cubedDistanceSum(const Vector<T>& point) const
{
    T sum = 0;
    for (const std::unique_ptr<KDTree<T>>& tree : trees_)
        sum += cubeOfRoot(tree->kthNearestSquaredDistance(point, k_));
    return sum;
}

template <class T> T PoissonDensityEstimator<T>::density(const Vector<T>& point) const
{
    checkQuery(densityWhere);
    return numerator() / cubedDistanceSum(point);
}

template <class T> Vector<T> PoissonDensityEstimator<T>::densities(const Vertices<T>& points) const
{
    checkQuery(densitiesWhere);
    const T c = numerator();
    Vector<T> result(points.size());
    for (int i = 0; i < points.size(); ++i)
        result[i] = c / cubedDistanceSum(points.vertex(i));
    return result;
}

template <class T>
T PoissonDensityEstimator<T>::kthSquaredDistance(const Shape<T>& shape,
                                                 const Vector<T>& point) const
{
    if (k_ < 1 || k_ > shape.size()) throwError<UsageError>(kthWhere, invalidRank);
    const std::size_t k = static_cast<std::size_t>(k_);
    std::vector<T> smallest;
    smallest.reserve(k + 1);
    for (ConstVertexIterator<T> v(shape); *v; v++) {
        const T d = (*v)->sdistance(point);
        if (smallest.size() < k) {
            smallest.push_back(d);
            if (smallest.size() == k) std::sort(smallest.begin(), smallest.end());
        } else if (d < smallest.back()) {
            smallest.insert(std::lower_bound(smallest.begin(), smallest.end(), d), d);
            smallest.pop_back();
        }
    }
    return smallest.back();
}

#define VOXIRA_INSTANTIATE_POISSON_DENSITY_ESTIMATOR(T) template class PoissonDensityEstimator<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_POISSON_DENSITY_ESTIMATOR)
#undef VOXIRA_INSTANTIATE_POISSON_DENSITY_ESTIMATOR

} // namespace voxira
