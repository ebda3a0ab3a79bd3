/*
 * Checks KDTree against ReferenceKDTree over many clouds: identical slot and axis arrays, the same
 * nearest vertex by address, the same k-nearest server indices in order, and
 * kthNearestSquaredDistance equal to the reference's k-th distance whatever hint it gets. Clouds
 * come from clouds(), queries from queries(), and expectSameAnswers runs the comparison. Separate
 * tests cover a VertexStack shape, four threads querying one built tree, and large builds repeated
 * at every thread count, which must match the reference and each other bit for bit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/fusion/KDTree.h"
#include "core/geometry/VertexStack.h"
#include "tests/core/fusion/KDTreeReference.h"
#include "tests/core/fusion/KDTreeTestSupport.h"
#include "tests/core/geometry/StackTestSupport.h"
#include "tests/support/ThreadCounts.h"

using namespace voxira;
using namespace voxira::kdtest;
using voxira::test::makeVertices;
using voxira::test::vectorOf;

// Named, as the folder's test files share translation units.
namespace againstreference {

// Used for sprinkled clouds and for special query points, both only with floating T.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// A value whose square overflows T (wraps for int), as a double.
template <class T> double huge()
{
    // For 32-bit int, 60000² = 3,600,000,000 exceeds INT_MAX; for floating T, a quarter of the
    // largest finite value (capped at double's) squares to beyond the range.
    if constexpr (std::is_integral_v<T>)
        return 60000;
    else
        return std::min(static_cast<double>(std::numeric_limits<T>::max()),
                        std::numeric_limits<double>::max()) /
               4;
}

// Rounds every coordinate to a multiple of step: equal coordinates and equal distances.
Points snapped(Points p, double step)
{
    // Example with step 0.5: 1.3 becomes round(2.6) · 0.5 = 1.5.
    for (auto& v : p)
        for (double& x : v)
            x = std::round(x / step) * step;
    return p;
}

// Replaces every coordinate of every seventh point by one of the values, in turn.
Points sprinkled(Points p, const std::vector<double>& values)
{
    // k runs on across points, so with d = 3 and {nan, 1, 2}, points 0, 7, 14… each become (nan,
    // 1, 2).
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); i += 7)
        for (double& x : p[i])
            x = values[k++ % values.size()];
    return p;
}

struct Cloud {
    const char* name;
    // Marks clouds holding -0, NaN or infinities, which integer T cannot represent.
    bool floatingOnly;
    std::function<Points(int n, unsigned seed, double huge)> make;
};

// Clouds of the benchmark's kind and of every kind of tie, in one to five dimensions.
const std::vector<Cloud>& clouds()
{
    // Built once on first call; the function-local static keeps it shared by every test.
    static const std::vector<Cloud> c = {
        {"uniform", false, [](int n, unsigned s, double) { return randomPoints(n, 3, s); }},
        {"unit cube in steps of 2^-12", false,
         [](int n, unsigned s, double) { return snapped(randomPoints(n, 3, s, 0.5), 1.0 / 4096); }},
        {"grid", false, [](int n, unsigned s, double) { return gridPoints(n, 3, s); }},
        {"half steps", false,
         [](int n, unsigned s, double) { return snapped(randomPoints(n, 3, s, 3), 0.5); }},
        {"one spot", false,
         [](int n, unsigned, double) {
             return Points(n, {3, -1, 2});
         }},
        {"plane z = 7", false,
         [](int n, unsigned s, double) {
             Points p = snapped(randomPoints(n, 3, s), 1);
             for (auto& v : p)
                 v[2] = 7;
             return p;
         }},
        {"one dimension", false,
         [](int n, unsigned s, double) { return snapped(randomPoints(n, 1, s, 20), 1); }},
        {"two dimensions", false, [](int n, unsigned s, double) { return gridPoints(n, 2, s); }},
        {"four dimensions", false, [](int n, unsigned s, double) { return randomPoints(n, 4, s); }},
        {"five-dimensional grid", false,
         [](int n, unsigned s, double) { return gridPoints(n, 5, s); }},
        {"zeros of both signs", true,
         [](int n, unsigned s, double) {
             Points p = gridPoints(n, 3, s);
             for (auto& v : p)
                 for (double& x : v)
                     x = x == 0 ? -0.0 : x == 1 ? 0.0 : x;
             return p;
         }},
        {"wide", false,
         [](int n, unsigned s, double h) {
             // Coordinates in [-1, 1] scaled by huge and rounded, so differences between vertices
             // can overflow when squared.
             Points p = randomPoints(n, 3, s, 1);
             for (auto& v : p)
                 for (double& x : v)
                     x = std::round(x * h);
             return p;
         }},
        {"some NaN", true,
         [](int n, unsigned s, double) {
             return sprinkled(gridPoints(n, 3, s), {nan, 1, 2});
         }},
        {"some infinite", true,
         [](int n, unsigned s, double) {
             return sprinkled(gridPoints(n, 3, s), {inf, -inf, 1});
         }},
    };
    return c;
}

// Slot counts double at 3 and 31 rows (3 → 7, 31 → 63); 1 is the one-vertex tree.
const std::vector<int> sizes = {1, 2, 3, 4, 5, 8, 9, 10, 17, 31, 100, 1500};

// Query points: vertices, points between two vertices (equally near to both), grid points,
// random points around the cloud, and points with zeros, huge, infinite or NaN coordinates.
template <class T> std::vector<Vector<T>> queries(const Points& cloud, unsigned seed, double h)
{
    // The cloud must be non-empty; its first point sets the dimension.
    const int d = static_cast<int>(cloud[0].size());
    Points q;
    for (std::size_t i = 0; i < cloud.size() && i < 8; ++i) {
        q.push_back(cloud[i]);
        std::vector<double> mid(cloud[i]);
        // For a cloud of 10, point 1 pairs with point 8; for a cloud of 1 the midpoint is the
        // vertex itself.
        const auto& other = cloud[(i * 5 + 3) % cloud.size()];
        for (int j = 0; j < d; ++j)
            mid[j] = (mid[j] + other[j]) / 2;
        q.push_back(mid);
    }
    for (const auto& p : gridPoints(12, d, seed + 1))
        q.push_back(p);
    // Range 120 places some of them outside the default ±100 of randomPoints.
    for (const auto& p : randomPoints(12, d, seed + 2, 120))
        q.push_back(p);
    q.push_back(std::vector<double>(d, 0.0));
    q.push_back(std::vector<double>(d, -0.0));
    q.push_back(std::vector<double>(d, h));
    q.push_back(std::vector<double>(d, -h));
    // NaN, infinite and -inf queries only exist for floating T.
    if constexpr (!std::is_integral_v<T>) {
        std::vector<double> p(d, 1.0);
        p[0] = nan;
        q.push_back(p);
        p[0] = inf;
        q.push_back(p);
        q.push_back(std::vector<double>(d, -inf));
    }
    std::vector<Vector<T>> result;
    for (const auto& p : q)
        result.push_back(vectorOf<T>(p));
    return result;
}

std::vector<int> elements(const Vector<int>& v)
{
    // Copies into std::vector so ASSERT_EQ compares and prints it against the reference's arrays.
    return std::vector<int>(v.getData(), v.getData() + v.getSize());
}

// The tree against the reference on the shape: the layout, every query's nearest vertex and
// its k nearest for several k.
template <class T>
void expectSameAnswers(Shape<T>& shape, VertexServer<T>* server, const std::vector<Vector<T>>& qs)
{
    KDTree<T> tree;
    buildOn(tree, shape);
    const ReferenceKDTree<T> reference(shape, server);
    // Layout first: once the slots differ, every later answer would be expected to differ too.
    ASSERT_EQ(elements(tree.getNodes()), reference.nodes());
    ASSERT_EQ(elements(tree.getAxes()), reference.axes());
    const int n = shape.size();
    Vertices<T> result;
    for (std::size_t i = 0; i < qs.size(); ++i) {
        const Vector<T>& q = qs[i];
        SCOPED_TRACE(::testing::Message() << "query " << i);
        // Compared by address, so among equidistant vertices both must pick the same one.
        ASSERT_EQ(tree.nearestVertex(q), &server->vertex(reference.nearest(q)));
        // Every vertex in order for the small clouds.
        for (int k : {1, 2, 3, 4, 7, 10, n <= 40 ? n : 1}) {
            // The last k equals n for clouds of up to 40 and repeats 1 otherwise.
            if (k > n) continue;
            tree.kNearestNeighbors(q, result, k);
            const std::vector<int> expected = reference.kNearest(q, k);
            ASSERT_EQ(test::indicesOf(result), expected) << "k = " << k;
            // The k-th distance, whatever the hint: none, too small, exact, loose or no number.
            if (k != 1 && k != 7) continue;
            // The k-th distance of the reference's own k-th vertex, computed by sdistance.
            const T kth = server->vertex(expected[k - 1]).sdistance(q);
            const T none = std::numeric_limits<T>::max();
            // For integer T, quiet_NaN() is 0, so that hint repeats the zero one.
            for (T hint : {none, T(0), static_cast<T>(kth / 2), kth, static_cast<T>(kth * 2 + 1),
                           static_cast<T>(-1), std::numeric_limits<T>::quiet_NaN()}) {
                const T got = tree.kthNearestSquaredDistance(q, k, hint);
                // got != got holds only for NaN, so two NaN results count as equal.
                ASSERT_TRUE(got == kth || (got != got && kth != kth))
                    << "k = " << k << ", hint " << hint << ": " << got << " against " << kth;
            }
        }
    }
}

} // namespace againstreference

namespace ar = againstreference;

template <class T> class KDTreeAgainstReference : public ::testing::Test {
};
TYPED_TEST_SUITE(KDTreeAgainstReference, test::GeometryTypes);

TYPED_TEST(KDTreeAgainstReference, SameLayoutAndAnswersOnEveryKindOfCloud)
{
    using T = TypeParam;
    for (const ar::Cloud& cloud : ar::clouds()) {
        if (cloud.floatingOnly && std::is_integral_v<T>) continue;
        for (int n : ar::sizes) {
            for (unsigned seed : {21u, 22u}) {
                // The second seed only runs for clouds of at most 10 points.
                if (n > 10 && seed > 21) continue; // one of each larger kind
                SCOPED_TRACE(::testing::Message()
                             << cloud.name << ", " << n << " points, seed " << seed);
                const Points points = cloud.make(n, seed, ar::huge<T>());
                Vertices<T> list = makeVertices<T>(points);
                ar::expectSameAnswers(list, list.server(),
                                      ar::queries<T>(points, seed, ar::huge<T>()));
                // An ASSERT in expectSameAnswers only leaves that function; this stops the loops
                // after the first fatal failure.
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

TYPED_TEST(KDTreeAgainstReference, SameAnswersOnALayeredShape)
{
    using T = TypeParam;
    // Passes the stack's own server so the reference reads the vertices the stack indexes.
    VertexStack<T> stack(3, 40, 5, 0, 0);
    test::fillStack(stack);
    const Points points = test::coordinates(stack);
    ar::expectSameAnswers(stack, stack.server(), ar::queries<T>(points, 3, ar::huge<T>()));
}

TYPED_TEST(KDTreeAgainstReference, QueriesFromSeveralThreadsAtOnce)
{
    using T = TypeParam;
    const Points points = gridPoints(3000, 3, 8);
    Vertices<T> list = makeVertices<T>(points);
    KDTree<T> tree;
    buildOn(tree, list);
    const ReferenceKDTree<T> reference(list, list.server());
    const std::vector<Vector<T>> qs = ar::queries<T>(points, 8, ar::huge<T>());
    // Each thread asks for its own k, so that the lists of the threads differ in length.
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            Vertices<T> result;
            // k is 3, 8, 13 and 18 for threads 0 to 3.
            const int k = 3 + 5 * t;
            for (int round = 0; round < 5; ++round)
                for (const Vector<T>& q : qs) {
                    tree.kNearestNeighbors(q, result, k);
                    if (test::indicesOf(result) != reference.kNearest(q, k)) ++failures[t];
                    if (tree.nearestVertex(q) != &list.server()->vertex(reference.nearest(q)))
                        ++failures[t];
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// Clouds large enough to be built in several pieces (one vertex over a piece, and several
// pieces of uneven sizes) give the reference's layout and the same in-order copies at
// every thread count, ties, NaN and -0 included.
TYPED_TEST(KDTreeAgainstReference, LargeBuildsAtEveryThreadCount)
{
    using T = TypeParam;
    struct Built {
        // Compared bit for bit through sameBits, so -0 against +0 or differing NaNs count as a
        // difference.
        std::vector<int> nodes;
        std::vector<int> axes;
        std::vector<T> coordinates;
        std::vector<const Vector<T>*> nearest;
        bool operator==(const Built& o) const
        {
            return nodes == o.nodes && axes == o.axes && nearest == o.nearest &&
                   coordinates.size() == o.coordinates.size() &&
                   voxira::testing::sameBits(coordinates.data(), o.coordinates.data(),
                                             coordinates.size());
        }
    };
    for (const ar::Cloud& cloud : ar::clouds()) {
        if (cloud.floatingOnly && std::is_integral_v<T>) continue;
        // 16385 is 2^14 + 1.
        for (int n : {16385, 50001}) {
            // The larger size for two kinds only, to keep the test short.
            if (n > 16385 && std::string(cloud.name) != "uniform" &&
                std::string(cloud.name) != "grid")
                continue;
            SCOPED_TRACE(::testing::Message() << cloud.name << ", " << n << " points");
            const Points points = cloud.make(n, 5, ar::huge<T>());
            Vertices<T> list = makeVertices<T>(points);
            const ReferenceKDTree<T> reference(list, list.server());
            // Every fifth query, which keeps the special ones at the end.
            std::vector<Vector<T>> qs;
            const std::vector<Vector<T>> all = ar::queries<T>(points, 5, ar::huge<T>());
            // Starts at the remainder of size by 5: with 47 queries, indices 2, 7, …, 42.
            for (std::size_t i = all.size() % 5; i < all.size(); i += 5)
                qs.push_back(all[i]);
            const auto results = voxira::testing::atEveryThreadCount([&] {
                KDTree<T> tree;
                buildOn(tree, list);
                Built built{ar::elements(tree.getNodes()), ar::elements(tree.getAxes()),
                            tree.getCoordinates(), {}};
                for (const Vector<T>& q : qs)
                    built.nearest.push_back(tree.nearestVertex(q));
                return built;
            });
            // Only the first run is checked against the reference; the others must equal it.
            ASSERT_EQ(results[0].nodes, reference.nodes());
            ASSERT_EQ(results[0].axes, reference.axes());
            for (std::size_t i = 0; i < qs.size(); ++i)
                ASSERT_EQ(results[0].nearest[i], &list.server()->vertex(reference.nearest(qs[i])))
                    << "query " << i;
            for (std::size_t i = 1; i < results.size(); ++i)
                EXPECT_TRUE(results[i] == results[0])
                    << "differs at " << voxira::testing::kThreadCounts[i] << " threads";
        }
    }
}
