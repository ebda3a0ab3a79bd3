/*
 * Typed tests, run once per floating geometry type, for the Poisson and histogram density
 * estimators. Poisson values are checked against expectedAt, which rebuilds each node's value from
 * the kth squared distance of every listed shape. Histogram maps are checked against known cell
 * counts. Other tests check the progress events and console line of an estimate, that a shape
 * added twice is listed once with one tree, and that each refused call throws before any cell is
 * written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/fusion/HistogramDensityEstimator.h"
#include "core/fusion/PoissonDensityEstimator.h"
#include "core/geometry/BoundingBox.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/VoxelMatrix.h"
#include "tests/core/fusion/DensityTestSupport.h"
#include "tests/core/fusion/KDTreeTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ProgressRecorder.h"

namespace voxira {
namespace {

using test::Points;

// Where-strings that a refused estimate reports in its UsageError; RefusalsWriteNothing matches
// them against whichever estimator the case picks.
const char* const poissonWhere =
    "void PoissonDensityEstimator<T>::estimate(VoxelMatrix<T>&,const BoundingBox<T>&)";
const char* const histogramWhere =
    "void HistogramDensityEstimator<T>::estimate(VoxelMatrix<T>&,const BoundingBox<T>&)";

using densitytest::estimatorBox;
using densitytest::EstimatorConsole;

// Fixture for the typed tests; the OwnedShapes base supplies the shape() calls that build vertex
// shapes from point lists.
template <class T>
class DensityEstimatorTest : public ::testing::Test, protected densitytest::OwnedShapes<T> {
protected:
    // The value at a node by brute force: c / sum over the shapes of d_k^1.5.
    double expectedAt(PoissonDensityEstimator<T>& e, const Vector<T>& node)
    {
        const int n = static_cast<int>(e.getShapes().size());
        // c is (k * n - 1) * 0.75 / pi, rounded through float before it widens to double. With k =
        // 2 and three shapes, c = 5 * 0.75 / pi ≈ 1.193662, the number PoissonConstant expects;
        // with k = 1 and one shape, c is 0.
        const double c = static_cast<float>((static_cast<float>(e.getK() * n) - 1) * 0.75 / M_PI);
        double total = 0;
        for (Shape<T>* s : e.getShapes())
            total += std::pow(static_cast<double>(e.kthSquaredDistance(*s, node)), 1.5);
        // A node on a vertex of every shape makes total zero, so the result is c / 0: infinity, or
        // NaN when c is also zero.
        return c / total;
    }
};

TYPED_TEST_SUITE(DensityEstimatorTest, test::FloatGeometryTypes);

TYPED_TEST(DensityEstimatorTest, PoissonConstant)
{
    using T = TypeParam;
    // The second nearest vertex of each of three shapes lies at distance 1 from the node at
    // the origin: the value is c / 3.
    PoissonDensityEstimator<T> e;
    // Each call builds a separate shape, so n is 3 and k * n - 1 is 5.
    for (int s = 0; s < 3; ++s)
        e.addShape(this->shape({{1, 0, 0}, {0, -1, 0}, {0, 0, 5}}));
    e.setK(2);
    // A one-node map: its single node sits on the min corner of the box, the origin.
    VoxelMatrix<T> density(1, 1, 1);
    EstimatorConsole console;
    e.estimate(density, estimatorBox<T>({0, 0, 0}, {1, 1, 1}));
    EXPECT_NEAR(3 * static_cast<double>(density(0, 0, 0)), 1.193662, 1e-6);
    EXPECT_EQ(console.text(), "Average distance to kth nearest neighbor: 1\n");
}

TYPED_TEST(DensityEstimatorTest, PoissonWithOneNeighbourOfOneShapeIsZero)
{
    using T = TypeParam;
    PoissonDensityEstimator<T> e;
    // The estimator keeps its default rank here; the all-zero map below follows from c vanishing
    // with one shape at rank 1.
    e.addShape(this->shape({{0.3, 0.2, 0.1}, {5, 5, 5}, {1, 1, 1}}));
    VoxelMatrix<T> density(2, 2, 2);
    EstimatorConsole console;
    e.estimate(density, estimatorBox<T>({0, 0, 0}, {2, 2, 2}));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(density(i, j, k), 0);

    // A node on a vertex: 0 / 0 with one shape, c / 0 with two.
    VoxelMatrix<T> one(1, 1, 1);
    e.estimate(one, estimatorBox<T>({5, 5, 5}, {6, 6, 6}));
    EXPECT_TRUE(std::isnan(one(0, 0, 0)));
    // The second shape makes n = 2, so c becomes 0.75 / pi while both kth distances stay zero.
    e.addShape(this->shape({{5, 5, 5}}));
    e.estimate(one, estimatorBox<T>({5, 5, 5}, {6, 6, 6}));
    EXPECT_EQ(one(0, 0, 0), std::numeric_limits<T>::infinity());
}

TYPED_TEST(DensityEstimatorTest, PoissonSweepMatchesBruteForce)
{
    using T = TypeParam;
    struct Case {
        int rows, cols, planes, k;
    };
    // Single nodes sit on the min face of their axis.
    const Case cases[] = {{3, 4, 5, 1}, {4, 3, 2, 3}, {1, 3, 3, 2},
                          {3, 1, 2, 1}, {2, 3, 1, 3}, {1, 1, 1, 2}};
    PoissonDensityEstimator<T> e;
    for (unsigned seed : {1u, 2u, 3u})
        e.addShape(this->shape(kdtest::randomPoints(40, 3, seed, 10)));
    const BoundingBox<T> box = estimatorBox<T>({-4, -3, -2}, {5, 3, 4});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.rows << "x" << c.cols << "x" << c.planes << " k " << c.k);
        e.setK(c.k);
        VoxelMatrix<T> density(c.rows, c.cols, c.planes);
        EstimatorConsole console;
        e.estimate(density, box);
        const int counts[3] = {c.rows, c.cols, c.planes};
        for (int i = 0; i < c.rows; ++i)
            for (int j = 0; j < c.cols; ++j)
                for (int u = 0; u < c.planes; ++u) {
                    const int index[3] = {i, j, u};
                    Vector<T> node(3);
                    for (int a = 0; a < 3; ++a) {
                        // Nodes span the box with both faces included: step is extent / (count -
                        // 1). For 3 rows over x from -4 to 5 the nodes are -4, 0.5 and 5; a single
                        // node gets step 0 and stays on the min face.
                        const double step =
                            counts[a] > 1 ? static_cast<double>(box.extent(a)) / (counts[a] - 1)
                                          : 0;
                        node[a] =
                            static_cast<T>(static_cast<double>(box.min()[a]) + index[a] * step);
                    }
                    const double expected = this->expectedAt(e, node);
                    EXPECT_NEAR(static_cast<double>(density(i, j, u)), expected, 1e-4 * expected);
                }
    }
}

TYPED_TEST(DensityEstimatorTest, PoissonNotifications)
{
    using T = TypeParam;
    PoissonDensityEstimator<T> e;
    e.addShape(this->shape(kdtest::randomPoints(10, 3, 4)));
    testing::ProgressRecorder recorder;
    e.attach(&recorder);
    VoxelMatrix<T> density(2, 2, 3);
    EstimatorConsole console;
    e.estimate(density, estimatorBox<T>({0, 0, 0}, {1, 1, 1}));
    // Estimation reports one step per plane (three here), then the mask pass reports one per row
    // (two here), even though no mask was added.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"startedPoisson density estimation", "0/3", "1/3", "2/3",
                                        "finished", "startedApplying masks onto density map", "0/2",
                                        "1/2", "finished"}));
    // rfind from position 0 only matches a prefix, so this checks how the line begins without
    // fixing the average.
    EXPECT_EQ(console.text().rfind("Average distance to kth nearest neighbor: ", 0), 0u);
}

TYPED_TEST(DensityEstimatorTest, EachShapeOnceAndRemovalDropsItsTree)
{
    using T = TypeParam;
    Vertices<T>* a = this->shape(kdtest::randomPoints(20, 3, 5, 3));
    Vertices<T>* b = this->shape(kdtest::randomPoints(20, 3, 6, 3));
    const BoundingBox<T> box = estimatorBox<T>({-1, -1, -1}, {1, 1, 1});
    EstimatorConsole console;

    PoissonDensityEstimator<T> both;
    // a is passed twice but listed once, with one tree per listed shape.
    both.addShapes({a, b, a});
    EXPECT_EQ(both.getShapes().size(), 2u);
    EXPECT_EQ(both.getTreeCount(), 2);
    // Removal leaves only b and one tree; the estimate below must then match an estimator built
    // from b alone, bit for bit.
    both.removeShape(a);
    EXPECT_EQ(both.getShapes(), (std::vector<Shape<T>*>{b}));
    EXPECT_EQ(both.getTreeCount(), 1);
    both.setK(2);
    PoissonDensityEstimator<T> only;
    only.addShape(b);
    only.setK(2);
    VoxelMatrix<T> d1(2, 2, 2), d2(2, 2, 2);
    both.estimate(d1, box);
    only.estimate(d2, box);
    EXPECT_TRUE(d1 == d2);

    HistogramDensityEstimator<T> histogram;
    Vertices<T>* point = this->shape({{0.5, 0.5, 0.5}});
    // The same point added twice is still counted once, in cell (1, 1, 1), the upper cell on every
    // axis of the box from -1 to 1.
    histogram.addShape(point);
    histogram.addShape(point);
    VoxelMatrix<T> counts(2, 2, 2);
    histogram.estimate(counts, box);
    EXPECT_EQ(counts(1, 1, 1), 1);
}

TYPED_TEST(DensityEstimatorTest, RefusedShapesAreNotListed)
{
    using T = TypeParam;
    PoissonDensityEstimator<T> e;
    // A shape with no vertices; addShape refuses it.
    Vertices<T> empty(3, 0, 0, 0);
    EXPECT_TRUE(testing::throwsWith<UsageError>([&] { e.addShape(&empty); }, kdtest::setShapeWhere,
                                                kdtest::emptyShape));
    EXPECT_TRUE(e.getShapes().empty());
    EXPECT_EQ(e.getTreeCount(), 0);
}

TYPED_TEST(DensityEstimatorTest, HistogramFaces)
{
    using T = TypeParam;
    struct Case {
        std::vector<double> vertex;
        int i, j, k; // -1: not counted
    };
    // The box 0..4 is cut into 4 cells of width 1 per axis. Cells are closed below: 1 falls in
    // cell 1 and 0.99 in cell 0, while the max face 4 still counts in the last cell 3. Values past
    // either face, 4.001 or -0.01, are not counted.
    const Case cases[] = {{{4, 4, 4}, 3, 3, 3},      {{4.001, 0, 0}, -1, 0, 0},
                          {{1, 1, 1}, 1, 1, 1},      {{0, 0, 0}, 0, 0, 0},
                          {{0.99, 2, 3.5}, 0, 2, 3}, {{2, -0.01, 2}, -1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.vertex[0] << " " << c.vertex[1] << " " << c.vertex[2]);
        HistogramDensityEstimator<T> e;
        e.addShape(this->shape({c.vertex}));
        VoxelMatrix<T> density(4, 4, 4);
        // Prefilling with 9 shows that the estimate overwrites every cell: the sum is then just
        // the one vertex or nothing.
        density.fill(9);
        e.estimate(density, estimatorBox<T>({0, 0, 0}, {4, 4, 4}));
        double sum = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 4; ++k)
                    sum += static_cast<double>(density(i, j, k));
        EXPECT_EQ(sum, c.i < 0 ? 0 : 1);
        if (c.i >= 0) {
            EXPECT_EQ(density(c.i, c.j, c.k), 1);
        }
    }
}

TYPED_TEST(DensityEstimatorTest, RefusalsWriteNothing)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        bool poisson;
        int k;
        int rows;
        std::vector<double> hi;
        bool withShape;
        const char* what;
    };
    // Each case trips one check: three vertices make rank 4 invalid, a 0-row map is flat, a
    // two-value hi gives a 2-D box, and hi y = 0 gives a zero extent.
    const Case cases[] = {
        {"no shape, Poisson", true, 1, 2, {1, 1, 1}, false, "The estimator has no shape"},
        {"no shape, histogram", false, 1, 2, {1, 1, 1}, false, "The estimator has no shape"},
        {"rank 0", true, 0, 2, {1, 1, 1}, true, "Invalid neighbour rank"},
        {"rank above the vertex count", true, 4, 2, {1, 1, 1}, true, "Invalid neighbour rank"},
        {"flat density", true, 1, 0, {1, 1, 1}, true, "The density map is not three-dimensional"},
        {"flat box", false, 1, 2, {1, 1}, true, "The box is not three-dimensional"},
        {"zero extent", false, 1, 2, {1, 0, 1}, true, "The box has a zero extent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PoissonDensityEstimator<T> poisson;
        HistogramDensityEstimator<T> histogram;
        // The call goes through the base class reference, so the refusal comes from whichever
        // estimator the case picks.
        DensityEstimator<T>& e = c.poisson ? static_cast<DensityEstimator<T>&>(poisson) : histogram;
        if (c.withShape)
            e.addShape(this->shape({{0.1, 0.2, 0.3}, {0.5, 0.5, 0.5}, {0.9, 0.1, 0.4}}));
        poisson.setK(c.k);
        VoxelMatrix<T> density(c.rows, 2, 2);
        // 7 marks untouched cells: after each refusal every cell must still read 7, so the checks
        // run before any write.
        density.fill(7);
        std::vector<double> lo(c.hi.size(), 0.0);
        const BoundingBox<T> box = estimatorBox<T>(lo, c.hi);
        EXPECT_TRUE(testing::throwsWith<UsageError>(
            [&] { e.estimate(density, box); }, c.poisson ? poissonWhere : histogramWhere, c.what));
        for (int i = 0; i < c.rows; ++i)
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 2; ++k)
                    EXPECT_EQ(density(i, j, k), 7);
    }
}

TYPED_TEST(DensityEstimatorTest, KthSquaredDistanceScansEveryVertex)
{
    using T = TypeParam;
    PoissonDensityEstimator<T> e;
    const Points points = kdtest::randomPoints(30, 3, 7, 5);
    Vertices<T>* s = this->shape(points);
    const Vector<T> p = test::vectorOf<T>({0.5, -1, 2});
    // sortedDistances lists the squared distances from p in ascending order, so the kth is
    // sorted[k - 1].
    const std::vector<T> sorted = kdtest::sortedDistances(*s, p);
    // Ranks 1 and 30 are the nearest and farthest of the 30 vertices; equality is exact.
    for (int k : {1, 3, 10, 30}) {
        e.setK(k);
        EXPECT_EQ(e.kthSquaredDistance(*s, p), sorted[k - 1]);
    }
    e.setK(31);
    EXPECT_TRUE(testing::throwsWith<UsageError>(
        [&] { e.kthSquaredDistance(*s, p); },
        "T PoissonDensityEstimator<T>::kthSquaredDistance(const Shape<T>&,const Vector<T>&) const",
        "Invalid neighbour rank"));
}

} // namespace
} // namespace voxira
