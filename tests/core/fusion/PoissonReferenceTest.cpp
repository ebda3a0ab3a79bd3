/*
 * Holds PoissonDensityEstimator to a literal node-by-node estimate built on the reference k-d
 * tree, for each floating geometry type. literalEstimate walks the grid in a bounding box and sums
 * the cube of the root of each shape's k-th nearest sdistance. It also writes the average-distance
 * console line. expectLiteralEstimateOn runs the estimator and the literal estimate on the same
 * shapes and requires identical nodes and identical console text. The point queries are checked
 * the same way, and the final sweep feeds clouds from blob, scaled, twice and onNodesAndLines
 * through many grids and ranks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/fusion/PoissonDensityEstimator.h"
#include "core/geometry/BoundingBox.h"
#include "core/imaging/VoxelMatrix.h"
#include "tests/core/fusion/DensityTestSupport.h"
#include "tests/core/fusion/KDTreeReference.h"
#include "tests/core/fusion/KDTreeTestSupport.h"

using namespace voxira;

// Named, as the folder's test files share translation units.
namespace poissonreference {

using test::Points;

// Computes s to the power 1.5 as the cube of its root, with sqrt(s) * s for double and pow for the
// other types; s = 4 gives 2 * 4 = 8. Every comparison in this file is exact, so this rounding
// matters.
template <class T> T cubeOfRoot(T s)
{
    if constexpr (std::is_same_v<T, double>)
        return std::sqrt(s) * s;
    else
        return std::pow(s, static_cast<T>(1.5));
}

// The estimate as first written: node by node, the k nearest of each shape from the reference
// tree, the distance read from the server's k-th vertex.
template <class T>
VoxelMatrix<T> literalEstimate(const std::vector<Vertices<T>*>& shapes, int k,
                               const BoundingBox<T>& box, int rows, int cols, int planes,
                               std::string& console)
{
    // Builds one reference tree per shape over the shape and its server; the server also supplies
    // the k-th vertex's coordinates below.
    std::vector<std::unique_ptr<kdtest::ReferenceKDTree<T>>> trees;
    for (Vertices<T>* shape : shapes)
        trees.push_back(std::make_unique<kdtest::ReferenceKDTree<T>>(*shape, shape->server()));
    VoxelMatrix<T> density(rows, cols, planes);
    const int n = static_cast<int>(shapes.size());
    const Vector<T> extents = box.extents();
    const Vector<T>& min = box.min();
    // Splits the extent into count - 1 steps, held as float; 5 nodes over an extent of 8 are
    // spaced 2 apart. A single node gets spacing 0 and stays at the box minimum.
    auto spacing = [](T extent, int count) {
        return count >= 2 ? static_cast<float>(extent / static_cast<T>(count - 1)) : 0.0f;
    };
    const float dx = spacing(extents[0], rows);
    const float dy = spacing(extents[1], cols);
    const float dz = spacing(extents[2], planes);
    // The numerator is rounded to float; k = 5 and n = 3 give (15 - 1) * 0.75 / pi ≈ 3.342.
    const float c = static_cast<float>((static_cast<float>(k * n) - 1) * 0.75 / 3.141592653589793);
    Vector<T> p(3);
    long double distanceSum = 0;
    // Coordinates advance by repeated addition of the float spacings: plane by plane, then row
    // (x), then column (y), each restarting from the minimum. The nodes therefore carry the
    // rounding of those running sums, not min + i * spacing.
    p[2] = min[2];
    for (int u = 0; u < planes; ++u) {
        p[0] = min[0];
        for (int i = 0; i < rows; ++i) {
            p[1] = min[1];
            for (int j = 0; j < cols; ++j) {
                T total = 0;
                for (int t = 0; t < n; ++t) {
                    // Entry k - 1 of kNearest's list is taken as the k-th nearest, and its
                    // coordinates are read from the shape's server.
                    const int index = trees[t]->kNearest(p, k)[k - 1];
                    const Vector<T>& kth = shapes[t]->server()->vertex(index);
                    total += cubeOfRoot(kth.sdistance(p));
                    // The printed average uses distance rather than sdistance, summed in long
                    // double over every node and shape.
                    distanceSum += kth.distance(p);
                }
                // The division is done in T with c converted from float; a node on the k-th vertex
                // of every shape has a zero total and gets infinity.
                density(i, j, u) = static_cast<T>(c) / total;
                p[1] += dy;
            }
            p[0] += dx;
        }
        p[2] += dz;
    }
    std::ostringstream text;
    // The average divides by every node-shape pair; two shapes on a 2 x 3 x 4 grid give 48. It is
    // printed after a cast to T at the stream's default precision.
    const long double nodes = static_cast<long double>(n) * rows * cols * planes;
    text << "Average distance to kth nearest neighbor: " << static_cast<T>(distanceSum / nodes)
         << std::endl;
    console = text.str();
    return density;
}

// Equal values, NaN where NaN, infinities of the same sign.
template <class T> bool same(T a, T b)
{
    // a == b alone would reject two NaNs, and it already counts 0 and -0 as equal.
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// Node counts per axis and the box corners lo and hi in double; estimatorBox turns the corners
// into a BoundingBox of T.
struct Grid {
    int rows, cols, planes;
    std::vector<double> lo, hi;
};

// The estimate of the clouds on the grid, every node and the console line against the literal
// estimate's; nothing when a cloud has fewer than k points.
template <class T>
void expectLiteralEstimateOn(const char* name, const std::vector<test::Points>& clouds,
                             const Grid& g, int k)
{
    // Skipped when k exceeds any cloud's size, since the estimator refuses such a rank instead of
    // estimating.
    for (const test::Points& points : clouds)
        if (k > static_cast<int>(points.size())) return;
    densitytest::OwnedShapes<T> owned;
    std::vector<Vertices<T>*> shapes;
    PoissonDensityEstimator<T> estimator;
    for (const test::Points& points : clouds) {
        shapes.push_back(owned.shape(points));
        estimator.addShape(shapes.back());
    }
    SCOPED_TRACE(::testing::Message()
                 << name << ", " << g.rows << "x" << g.cols << "x" << g.planes << ", k " << k);
    estimator.setK(k);
    const BoundingBox<T> box = densitytest::estimatorBox<T>(g.lo, g.hi);
    VoxelMatrix<T> density(g.rows, g.cols, g.planes);
    std::string console;
    {
        // The capture lives only in this block, so it covers estimate alone, and its text is read
        // before the capture object ends.
        densitytest::EstimatorConsole capture;
        estimator.estimate(density, box);
        console = capture.text();
    }
    std::string expectedConsole;
    const VoxelMatrix<T> expected =
        literalEstimate(shapes, k, box, g.rows, g.cols, g.planes, expectedConsole);
    EXPECT_EQ(console, expectedConsole);
    // ASSERT_TRUE returns from this helper at the first mismatched node, so a bad grid reports one
    // node, not every one.
    for (int u = 0; u < g.planes; ++u)
        for (int i = 0; i < g.rows; ++i)
            for (int j = 0; j < g.cols; ++j)
                ASSERT_TRUE(same(density(i, j, u), expected(i, j, u)))
                    << i << " " << j << " " << u << ": " << density(i, j, u) << " against "
                    << expected(i, j, u);
}

} // namespace poissonreference

namespace pr = poissonreference;

template <class T> class PoissonAgainstReference : public ::testing::Test {
};
TYPED_TEST_SUITE(PoissonAgainstReference, test::FloatGeometryTypes);

TYPED_TEST(PoissonAgainstReference, SameDensitiesAndAverageAsTheLiteralEstimate)
{
    using T = TypeParam;
    // Grids range from a single node, where all spacings are 0, up to 10 x 11 x 12 nodes, and
    // include a one-plane grid at z = 2.
    const std::vector<pr::Grid> grids = {
        {1, 1, 1, {0, 0, 0}, {1, 1, 1}},
        {2, 3, 4, {-4, -3, -2}, {5, 3, 4}},
        {7, 5, 6, {-12, -12, -12}, {12, 12, 12}},
        {6, 6, 6, {-1, -1, -1}, {1, 1, 1}},
        // Nodes on the grid of the vertices, where distances tie.
        {7, 7, 7, {0, 0, 0}, {3, 3, 3}},
        {5, 6, 1, {-3, -3, 2}, {3, 3, 2}},
        {10, 11, 12, {-60, -60, -60}, {60, 60, 60}},
    };
    struct Clouds {
        const char* name;
        std::vector<test::Points> shapes;
    };
    // Includes two single coinciding vertices, whose k = 5 runs are skipped, and a cloud with a
    // NaN coordinate.
    const std::vector<Clouds> clouds = {
        {"one shape", {kdtest::randomPoints(60, 3, 4, 10)}},
        {"three shapes",
         {kdtest::randomPoints(300, 3, 5, 10), kdtest::randomPoints(7, 3, 6, 2),
          kdtest::randomPoints(40, 3, 7, 30)}},
        {"grid points", {kdtest::gridPoints(200, 3, 8), kdtest::gridPoints(30, 3, 9)}},
        {"one vertex each", {test::Points{{1, 2, 3}}, test::Points{{1, 2, 3}}}},
        {"with NaN", {test::Points{{0, 0, 0}, {1, 1, 1}, {std::nan(""), 2, 2}, {3, 3, 3}}}},
    };
    for (const auto& cloud : clouds)
        for (const pr::Grid& g : grids)
            for (int k : {1, 5})
                pr::expectLiteralEstimateOn<T>(cloud.name, cloud.shapes, g, k);
}

TYPED_TEST(PoissonAgainstReference, PointDensitiesAsTheLiteralQueries)
{
    using T = TypeParam;
    densitytest::OwnedShapes<T> owned;
    PoissonDensityEstimator<T> estimator;
    std::vector<Vertices<T>*> shapes = {owned.shape(kdtest::gridPoints(80, 3, 2)),
                                        owned.shape(kdtest::randomPoints(50, 3, 3, 4))};
    for (Vertices<T>* s : shapes)
        estimator.addShape(s);
    estimator.setK(3);
    // Probes are grid points plus every vertex of the second shape, each of which lies on that
    // shape.
    Vertices<T> points = test::makeVertices<T>(kdtest::gridPoints(40, 3, 4));
    points.append(*shapes[1]);
    const Vector<T> got = estimator.densities(points);
    // Here the numerator goes from double straight to T, not through float: (3 * 2 - 1) * 0.75 /
    // pi ≈ 1.194.
    const T c = static_cast<T>(static_cast<double>(3 * 2 - 1) * 0.75 / 3.141592653589793);
    for (int i = 0; i < points.size(); ++i) {
        T sum = 0;
        for (Vertices<T>* s : shapes) {
            // Builds a fresh reference tree for each probe and shape; entry 2 of its three nearest
            // is the third.
            const kdtest::ReferenceKDTree<T> tree(*s, s->server());
            sum += pr::cubeOfRoot(s->server()
                                      ->vertex(tree.kNearest(points.vertex(i), 3)[2])
                                      .sdistance(points.vertex(i)));
        }
        // Both calls must give exactly c / sum, with NaNs and infinities matched through same.
        EXPECT_TRUE(pr::same(got[i], c / sum)) << i;
        EXPECT_TRUE(pr::same(estimator.density(points.vertex(i)), c / sum)) << i;
    }
}

namespace poissonreference {

// n points from a normal blob of the given spread about the centre, the same for every run of
// a seed.
test::Points blob(int n, unsigned seed, double spread, std::vector<double> centre = {0, 0, 0})
{
    // A fresh generator seeded on each call makes the cloud depend only on n, seed, spread and
    // centre.
    std::mt19937 random(seed);
    std::normal_distribution<double> g(0, spread);
    test::Points points(static_cast<std::size_t>(n), std::vector<double>(3));
    for (auto& p : points)
        for (int i = 0; i < 3; ++i)
            p[static_cast<std::size_t>(i)] = centre[static_cast<std::size_t>(i)] + g(random);
    return points;
}

// Each coordinate becomes x * factor + shift, so a factor of 1 with a shift of -1000 moves a cloud
// to around -1000.
test::Points scaled(test::Points points, double factor, double shift = 0)
{
    for (auto& p : points)
        for (double& x : p)
            x = x * factor + shift;
    return points;
}

// Every point is appended a second time after the originals, so each vertex has a twin at distance
// 0 and k-th distances tie.
test::Points twice(test::Points points)
{
    const test::Points copy = points;
    points.insert(points.end(), copy.begin(), copy.end());
    return points;
}

// Points on the nodes of the grid of 9 nodes from -2 to 2 on every axis, and on its lines.
test::Points onNodesAndLines()
{
    test::Points points;
    // Every coordinate steps by 0.5 from -2, so it lies on a node of the 9-node grid; i = 1 gives
    // (-1.5, 0.5, 1.5).
    for (int i = 0; i < 9; ++i)
        points.push_back({-2 + 0.5 * i, -2 + 0.5 * ((i * 5) % 9), -2 + 0.5 * ((i * 7) % 9)});
    // y = -2 + 0.1 i runs from -2 to 1.9 in steps of 0.1, matching the 41-column grid below, while
    // x and z stay on 0.5 steps.
    for (int i = 0; i < 40; ++i)
        points.push_back({-2 + 0.5 * (i % 9), -2 + 0.1 * i, -2 + 0.5 * ((i * 4) % 9)});
    // A negative-zero point at the origin, which is itself a node of the 9-node grid.
    points.push_back({-0.0, -0.0, -0.0});
    return points;
}

// One named set of shapes, swept over every grid and every k in its lists.
struct SweepCase {
    const char* name;
    std::vector<test::Points> shapes;
    std::vector<Grid> grids;
    std::vector<int> ks;
};

template <class T> void expectLiteralEstimate(const SweepCase& sweep)
{
    for (const Grid& g : sweep.grids)
        for (int k : sweep.ks)
            expectLiteralEstimateOn<T>(sweep.name, sweep.shapes, g, k);
}

} // namespace poissonreference

// Rows of nodes met in every way: inside the clouds, far outside, and both in one row.
TYPED_TEST(PoissonAgainstReference, SameDensitiesAndAverageOnEveryKindOfRow)
{
    using T = TypeParam;
    // Fine along the rows alone, and fine across them too.
    const std::vector<pr::Grid> benchmarkBoxes = {{6, 60, 5, {-5, -5, -5}, {5, 5, 5}},
                                                  {30, 45, 3, {-5, -5, -5}, {5, 5, 5}}};
    // Each case runs every grid with every k, except ranks above a cloud's size. onNodesAndLines
    // holds 9 + 40 + 1 = 50 points, so k = 49 is allowed there.
    const std::vector<pr::SweepCase> cases = {
        {"the benchmark's clouds",
         {pr::blob(10000, 1, 2), pr::blob(10000, 2, 2), pr::blob(10000, 3, 2),
          pr::blob(10000, 4, 2)},
         benchmarkBoxes,
         {1, 5}},
        {"duplicate points and ties",
         {pr::twice(kdtest::gridPoints(150, 3, 31)), kdtest::gridPoints(40, 3, 32)},
         {{7, 7, 7, {0, 0, 0}, {3, 3, 3}},
          {4, 61, 4, {0, 0, 0}, {3, 3, 3}},
          {4, 51, 4, {-1, -1, -1}, {4, 4, 4}}},
         {1, 5, 17}},
        {"points on grid nodes and lines",
         {pr::onNodesAndLines()},
         {{9, 9, 9, {-2, -2, -2}, {2, 2, 2}}, {9, 41, 9, {-2, -2, -2}, {2, 2, 2}}},
         {1, 3, 49}},
        {"one node along an axis",
         {pr::blob(300, 5, 1.5), pr::blob(200, 6, 1)},
         {{1, 40, 8, {-3, -3, -3}, {3, 3, 3}},
          {9, 1, 8, {-3, -3, -3}, {3, 3, 3}},
          {9, 40, 1, {-3, -3, -3}, {3, 3, 3}},
          {1, 1, 9, {-3, -3, -3}, {3, 3, 3}}},
         {1, 5}},
        {"more planes than a batch of slabs",
         {pr::blob(300, 17, 1.5), pr::blob(200, 18, 1)},
         {{3, 4, 131, {-3, -3, -3}, {3, 3, 3}}},
         {1, 5}},
        {"k the size of the shape",
         {pr::blob(30, 7, 2)},
         {{5, 40, 4, {-4, -4, -4}, {4, 4, 4}}},
         {30}},
        {"single-point shapes beside a cloud",
         {test::Points{{1, 2, 3}}, pr::blob(100, 8, 2), test::Points{{-1, 0.5, 0}}},
         {{6, 40, 5, {-3, -3, -3}, {3, 3, 3}}},
         {1}},
        {"a box far outside the clouds",
         {pr::blob(500, 9, 1), pr::blob(400, 10, 2)},
         {{5, 40, 4, {1000, 1000, 1000}, {1100, 1100, 1100}},
          {4, 40, 3, {-1e4, -5, -5}, {-9e3, 5, 5}}},
         {1, 5}},
        {"a far node next to nodes inside a cloud",
         {pr::blob(500, 11, 1), pr::blob(300, 12, 1, {0, 60, 0})},
         {{3, 3, 3, {-1, -1, -1}, {1, 500, 1}},
          {4, 12, 3, {-1, -2, -1}, {1, 20, 1}},
          {3, 31, 3, {-1, -3, -1}, {1, 63, 1}},
          {3, 600, 3, {-0.5, -3, -0.5}, {0.5, 63, 0.5}},
          {3, 5, 2, {-1, -400, -1}, {1, 0, 1}}},
         {1, 5}},
        {"negative coordinates",
         {pr::scaled(pr::blob(400, 13, 1), 1, -1000)},
         {{5, 40, 4, {-1003, -1003, -1003}, {-997, -997, -997}}},
         {1, 5}},
        {"huge coordinates",
         {pr::scaled(pr::blob(300, 14, 1), 1e18), pr::scaled(pr::blob(300, 15, 1), 1e19)},
         {{4, 40, 3, {-3e19, -3e19, -3e19}, {3e19, 3e19, 3e19}}},
         {1, 5}},
        {"tiny coordinates",
         {pr::scaled(pr::blob(300, 16, 1), 1e-20)},
         {{4, 40, 3, {-2e-20, -2e-20, -2e-20}, {2e-20, 2e-20, 2e-20}}},
         {1, 5}},
    };
    for (const pr::SweepCase& sweep : cases)
        pr::expectLiteralEstimate<T>(sweep);
}
