/*
 * Tests KthDistanceColumns, built over 3-D points stored axis by axis, through its two calls:
 * gather prepares the points near a line of query nodes (x, y, z) with y from a first to a last
 * value, under a distance bound and a point budget, and kthSquaredDistance then answers one node.
 * Each answer must equal the brute-force k-th squared distance from sortedDistances exactly when
 * that distance is within the bound. A gather whose budget is smaller than the points it needs
 * must fail and leave no answers behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/fusion/KthDistanceColumns.h"
#include "core/geometry/Vertices.h"
#include "tests/core/fusion/KDTreeTestSupport.h"

using namespace voxira;

namespace kthcolumns {

using test::Points;

Points scaled(Points points, double factor)
{
    for (auto& p : points)
        for (double& x : p)
            x *= factor;
    return points;
}

// The points axis by axis, as the columns take them.
template <class T> std::vector<T> byAxis(const Vertices<T>& list)
{
    const int n = list.size();
    // Layout c[j·n + i]: all x, then all y, then all z; for two points, x0 x1 y0 y1 z0 z1.
    std::vector<T> c(static_cast<std::size_t>(3 * n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < 3; ++j)
            c[static_cast<std::size_t>(j * n + i)] = list.vertex(i)[j];
    return c;
}

struct Cloud {
    std::string name;
    Points points;
    // Lines through (x, ., z) and the second coordinates of their nodes.
    std::vector<std::vector<double>> lines;
    std::vector<double> ys;
};

} // namespace kthcolumns

namespace kc = kthcolumns;

template <class T> class KthDistanceColumnsTest : public ::testing::Test {
};
// Floating types only; std::nextafter below needs them.
TYPED_TEST_SUITE(KthDistanceColumnsTest, test::FloatGeometryTypes);

// Whatever the bound, a node's answer is the brute-force k-th distance exactly when that is at
// most the bound, and no answer otherwise: with the bound equal to the k-th distance, one step
// below it, and looser.
TYPED_TEST(KthDistanceColumnsTest, AnswerIsTheKthDistanceExactlyWhenWithinTheBound)
{
    using T = TypeParam;
    const std::vector<double> ys = {-30, -4.5, -1, 0, 0.5, 1, 2, 3, 7.25, 40};
    // Includes -0.0 and a line at (150, -150) far outside every cloud.
    const std::vector<std::vector<double>> lines = {{0, 0},      {1, 2},   {3, 3},
                                                    {-0.0, 2.5}, {-7, 11}, {150, -150}};
    const std::vector<kc::Cloud> clouds = {
        {"random", kdtest::randomPoints(500, 3, 11, 10), lines, ys},
        {"on the integer grid, with duplicates", kdtest::gridPoints(300, 3, 12), lines, ys},
        {"one point", kc::Points{{1, 2, 3}}, lines, ys},
        {"on the line", kc::Points{{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 2, 0}, {0, -0.0, 0}}, lines,
         ys},
        {"in one plane", {{0, 0, 0}, {1, 5, 0}, {2, 1, 0}, {3, 3, 0}, {4, 4, 0}}, lines, ys},
        {"tiny",
         kc::scaled(kdtest::randomPoints(200, 3, 13, 1), 1e-20),
         {{0, 0}, {1e-20, -1e-20}},
         {-1e-20, 0, 3e-21, 1e-20}},
        {"huge",
         kc::scaled(kdtest::randomPoints(200, 3, 14, 1), 1e19),
         {{0, 0}, {-1e19, 1e19}},
         {-2e19, 0, 5e18, 1e19}},
    };
    for (const kc::Cloud& cloud : clouds) {
        const Vertices<T> list = test::makeVertices<T>(cloud.points);
        const std::vector<T> coordinates = kc::byAxis(list);
        KthDistanceColumns<T> columns(coordinates.data(), list.size());
        for (const auto& line : cloud.lines)
            for (int k : {1, 2, 5, list.size()}) {
                if (k > list.size()) continue;
                const T x = static_cast<T>(line[0]);
                const T z = static_cast<T>(line[1]);
                Vector<T> p(3);
                p[0] = x;
                p[2] = z;
                // The loosest bound over the nodes, for one gather over all of them.
                T loosest = 0;
                std::vector<T> kths;
                for (double y : cloud.ys) {
                    p[1] = static_cast<T>(y);
                    const T kth = kdtest::sortedDistances(list, p)[static_cast<std::size_t>(k - 1)];
                    kths.push_back(kth);
                    if (kth < std::numeric_limits<T>::max() / 4)
                        loosest = std::max(loosest, 4 * kth);
                }
                const T first = static_cast<T>(cloud.ys.front());
                const T last = static_cast<T>(cloud.ys.back());
                // One gather spans every node because ys is ascending; the budget 2^20 exceeds
                // every cloud's size.
                ASSERT_TRUE(columns.gather(x, z, first, last, loosest, 1 << 20)) << cloud.name;
                for (std::size_t n = 0; n < cloud.ys.size(); ++n) {
                    SCOPED_TRACE(::testing::Message()
                                 << cloud.name << ", line " << line[0] << " " << line[1] << ", y "
                                 << cloud.ys[n] << ", k " << k);
                    const T kth = kths[n];
                    const T y = static_cast<T>(cloud.ys[n]);
                    // The next value toward zero; for a k-th distance of 0 it stays 0, equal to
                    // kth.
                    const T below = std::nextafter(kth, T(0));
                    for (T bound : {kth, below, static_cast<T>(2 * kth), loosest}) {
                        // Only bounds up to the gathered one are asked; a bound above it is
                        // skipped.
                        if (bound > loosest) continue;
                        // -1 shows whether a refused query leaves got untouched.
                        T got = -1;
                        const bool answered = columns.kthSquaredDistance(y, k, bound, 1 << 20, got);
                        EXPECT_EQ(answered, kth <= bound) << "bound " << bound;
                        if (answered) {
                            EXPECT_EQ(got, kth) << "bound " << bound;
                        } else {
                            EXPECT_EQ(got, T(-1)) << "bound " << bound;
                        }
                    }
                    // A gather for this node alone with the k-th distance as its bound leaves
                    // out none of the points that make it.
                    if (kth < std::numeric_limits<T>::max()) {
                        // A gather limited to this node replaces the wide one, so the wide one is
                        // gathered again at the end for the later nodes.
                        ASSERT_TRUE(columns.gather(x, z, y, y, kth, 1 << 20));
                        T got = -1;
                        EXPECT_TRUE(columns.kthSquaredDistance(y, k, kth, 1 << 20, got));
                        EXPECT_EQ(got, kth);
                        if (below < kth) {
                            EXPECT_FALSE(columns.kthSquaredDistance(y, k, below, 1 << 20, got));
                        }
                        ASSERT_TRUE(columns.gather(x, z, first, last, loosest, 1 << 20));
                    }
                }
            }
    }
}

TYPED_TEST(KthDistanceColumnsTest, GatherGivesUpBeyondItsBudgetAndKeepsNothing)
{
    using T = TypeParam;
    const Vertices<T> list = test::makeVertices<T>(kdtest::randomPoints(400, 3, 21, 5));
    const std::vector<T> coordinates = kc::byAxis(list);
    KthDistanceColumns<T> columns(coordinates.data(), list.size());
    // Every point lies within the bound of every node.
    const T bound = 1000;
    // 400 points within the bound but a budget of 399: the gather gives up.
    EXPECT_FALSE(columns.gather(0, 0, -1, 1, bound, 399));
    T got = -1;
    EXPECT_FALSE(columns.kthSquaredDistance(0, 1, bound, 1 << 20, got));
    EXPECT_EQ(got, T(-1));
    ASSERT_TRUE(columns.gather(0, 0, -1, 1, bound, 400));
    Vector<T> p(3);
    p.fill(0);
    // k = 400 asks for the farthest point, the last of the sorted brute-force distances from the
    // origin.
    ASSERT_TRUE(columns.kthSquaredDistance(0, 400, bound, 400, got));
    EXPECT_EQ(got, kdtest::sortedDistances(list, p).back());
}
