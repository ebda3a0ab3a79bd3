#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/fusion/KDTree.h"
#include "tests/core/fusion/KDTreeTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::kdtest;
using voxira::test::makeVertices;
using voxira::test::point;
using voxira::testing::throwsWith;

namespace {

template <class T> class KDTreeQuery : public ::testing::Test {
};
TYPED_TEST_SUITE(KDTreeQuery, test::GeometryTypes);

template <class T> class KDTreeFloatQuery : public ::testing::Test {
};
TYPED_TEST_SUITE(KDTreeFloatQuery, test::FloatGeometryTypes);

const char* const nearestWhere =
    "const Vector<T>* KDTree<T>::nearestVertex(const Vector<T>&) const";
const char* const kNearestWhere =
    "void KDTree<T>::kNearestNeighbors(const Vector<T>&,Vertices<T>&,int) const";
const char* const notBuilt = "The tree is not built";
const char* const badK = "The number of neighbors must be between 1 and the number of vertices";

// Point clouds to query: spread, clustered on a grid (duplicates and equal distances), flat,
// on a line, all on one spot, and in one and two dimensions.
struct Cloud {
    const char* name;
    std::function<Points(int n, unsigned int seed)> make;
};

const std::vector<Cloud>& clouds()
{
    static const std::vector<Cloud> c = {
        {"uniform", [](int n, unsigned int s) { return randomPoints(n, 3, s); }},
        {"grid", [](int n, unsigned int s) { return gridPoints(n, 3, s); }},
        {"plane z = 7",
         [](int n, unsigned int s) {
             Points p = randomPoints(n, 3, s);
             for (auto& v : p)
                 v[2] = 7;
             return p;
         }},
        {"line",
         [](int n, unsigned int s) {
             Points p = randomPoints(n, 3, s);
             for (auto& v : p)
                 v = {v[0], 2 * v[0], -v[0]};
             return p;
         }},
        {"one spot",
         [](int n, unsigned int) {
             return Points(n, {3, -1, 2});
         }},
        {"one dimension", [](int n, unsigned int s) { return randomPoints(n, 1, s); }},
        {"two dimensions", [](int n, unsigned int s) { return gridPoints(n, 2, s); }},
    };
    return c;
}

const std::vector<int> sizes = {1, 2, 3, 7, 8, 1000};

// Query points: the first vertices themselves and random points around the cloud.
template <class T> std::vector<Vector<T>> queryPoints(const Points& cloud, unsigned int seed)
{
    std::vector<Vector<T>> queries;
    const int d = static_cast<int>(cloud[0].size());
    for (std::size_t i = 0; i < cloud.size() && i < 10; ++i)
        queries.push_back(makeVertices<T>({cloud[i]}).vertex(0));
    for (const auto& p : randomPoints(30, d, seed + 100, 120))
        queries.push_back(makeVertices<T>({p}).vertex(0));
    return queries;
}

// Whether the pointer is one of the list's server vectors.
template <class T> bool isVertexOf(const Vector<T>* v, const Vertices<T>& list)
{
    for (int i = 0; i < list.size(); ++i)
        if (&list.vertex(i) == v) return true;
    return false;
}

} // namespace

TYPED_TEST(KDTreeQuery, MatchBruteForce)
{
    using T = TypeParam;
    for (const Cloud& cloud : clouds()) {
        for (int n : sizes) {
            for (unsigned int seed : {11u, 12u}) {
                if (n > 100 && seed > 11) continue; // one large cloud of each kind
                SCOPED_TRACE(::testing::Message()
                             << cloud.name << ", " << n << " points, seed " << seed);
                const Points points = cloud.make(n, seed);
                Vertices<T> list = makeVertices<T>(points);
                KDTree<T> tree;
                buildOn(tree, list);
                for (const Vector<T>& q : queryPoints<T>(points, seed)) {
                    const std::vector<T> expected = sortedDistances(list, q);
                    const Vector<T>* nearest = tree.nearestVertex(q);
                    ASSERT_TRUE(isVertexOf(nearest, list));
                    EXPECT_EQ(nearest->sdistance(q), expected[0]);

                    // k up to the count for the small clouds; small k, where the pruning
                    // matters, for the large one.
                    const std::set<int> ks =
                        n <= 8 ? std::set<int>{1, 2, 3, 5, 7, 8} : std::set<int>{1, 7, 20};
                    for (int k : ks) {
                        if (k > n) continue;
                        Vertices<T> result;
                        tree.kNearestNeighbors(q, result, k);
                        ASSERT_EQ(result.size(), k);
                        ASSERT_EQ(result.server(), list.server());
                        std::vector<T> got;
                        for (int i = 0; i < k; ++i)
                            got.push_back(result.vertex(i).sdistance(q));
                        EXPECT_EQ(got, std::vector<T>(expected.begin(), expected.begin() + k))
                            << "k = " << k;
                        const std::vector<int> indices = test::indicesOf(result);
                        EXPECT_EQ(std::set<int>(indices.begin(), indices.end()).size(),
                                  std::size_t(k));
                    }
                }
            }
        }
    }
}

TYPED_TEST(KDTreeQuery, NearestTies)
{
    using T = TypeParam;
    // Root (0, 0, 10) with its lower child (9, 9, 0); the point lies on the root's upper side
    // yet the lower child is nearer (100 against 162).
    Vertices<T> pair = makeVertices<T>({{0, 0, 10}, {9, 9, 0}});
    KDTree<T> tree;
    buildOn(tree, pair);
    ASSERT_EQ(tree.getNodes()[0], 0);
    EXPECT_EQ(tree.nearestVertex(point<T>({9, 9, 10})), &pair.vertex(1));

    // x = 0, 2, 4 with the root at 2: at x = 1 the root beats the equally near x = 0, and at
    // x = 3 it beats x = 4.
    Vertices<T> line = makeVertices<T>({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    buildOn(tree, line);
    ASSERT_EQ(tree.getNodes()[0], 1);
    EXPECT_EQ(tree.nearestVertex(point<T>({1, 0, 0})), &line.vertex(1));
    EXPECT_EQ(tree.nearestVertex(point<T>({3, 0, 0})), &line.vertex(1));

    // Eight copies of one point: the root's copy.
    Vertices<T> same = makeVertices<T>(Points(8, {1, 2, 3}));
    buildOn(tree, same);
    EXPECT_EQ(tree.nearestVertex(point<T>({5, 5, 5})), &same.server()->vertex(tree.getNodes()[0]));

    // One vertex answers every point.
    Vertices<T> one = makeVertices<T>({{1, 1}});
    buildOn(tree, one);
    for (const auto& q : {point<T>({1, 1}), point<T>({-50, 7}), point<T>({1000, 1000})})
        EXPECT_EQ(tree.nearestVertex(q), &one.vertex(0));
}

TYPED_TEST(KDTreeQuery, FollowsTheShapeOnlyWhenRebuilt)
{
    using T = TypeParam;
    Vertices<T> list = makeVertices<T>({{0, 0}, {10, 0}, {20, 0}});
    KDTree<T> tree;
    buildOn(tree, list);
    list.vertex(2) = point<T>({1, 1});
    list.appendVertex(point<T>({-3, 0}));
    tree.build();
    EXPECT_EQ(tree.nearestVertex(point<T>({2, 2})), &list.vertex(2));
    EXPECT_EQ(tree.nearestVertex(point<T>({-2, 0})), &list.vertex(3));
}

TYPED_TEST(KDTreeQuery, NearestErrors)
{
    using T = TypeParam;
    KDTree<T> tree;
    EXPECT_TRUE(throwsWith<UsageError>(
        [&] {
            tree.nearestVertex(point<T>({0, 0, 0}));
        },
        nearestWhere, notBuilt));
    Vertices<T> list = makeVertices<T>({{0, 0, 0}, {1, 1, 1}});
    tree.setShape(list);
    EXPECT_TRUE(throwsWith<UsageError>(
        [&] {
            tree.nearestVertex(point<T>({0, 0, 0}));
        },
        nearestWhere, notBuilt));
    tree.build();
    for (const auto& q : {point<T>({0, 0}), point<T>({0, 0, 0, 0}), Vector<T>()})
        EXPECT_TRUE(
            throwsWith<SizeError>([&] { tree.nearestVertex(q); }, sdistanceWhere, differentSizes));
}

TYPED_TEST(KDTreeQuery, KNearestTiesAndDuplicates)
{
    using T = TypeParam;
    // x = 0 and 2 around x = 1: the lower leaf x = 0 is met before the root x = 2, so it comes
    // first, and a full list of one refuses the root at the same distance. The nearest query
    // starts from the root and keeps it.
    Vertices<T> pair = makeVertices<T>({{0, 0, 0}, {2, 0, 0}});
    KDTree<T> tree;
    buildOn(tree, pair);
    ASSERT_EQ(tree.getNodes()[0], 1);
    Vertices<T> result;
    tree.kNearestNeighbors(point<T>({1, 0, 0}), result, 1);
    EXPECT_EQ(test::indicesOf(result), std::vector<int>({0}));
    tree.kNearestNeighbors(point<T>({1, 0, 0}), result, 2);
    EXPECT_EQ(test::indicesOf(result), std::vector<int>({0, 1}));
    EXPECT_EQ(tree.nearestVertex(point<T>({1, 0, 0})), &pair.vertex(1));

    // Two copies of a point, one at the root and one at its upper leaf: both at distance 0, the
    // leaf first; the third vertex drops off.
    Vertices<T> twins = makeVertices<T>({{5, 5, 5}, {0, 0, 0}, {5, 5, 5}});
    buildOn(tree, twins);
    const Vector<int>& nodes = tree.getNodes();
    ASSERT_EQ(twins.server()->vertex(nodes[0]), point<T>({5, 5, 5}));
    ASSERT_EQ(nodes[1], 1);
    tree.kNearestNeighbors(point<T>({5, 5, 5}), result, 2);
    EXPECT_EQ(test::indicesOf(result), std::vector<int>({nodes[2], nodes[0]}));

    // k equal to the count gives every vertex by distance.
    tree.kNearestNeighbors(point<T>({1, 1, 1}), result, 3);
    EXPECT_EQ(result.vertex(0), point<T>({0, 0, 0}));
    EXPECT_EQ(result.vertex(2), point<T>({5, 5, 5}));

    Vertices<T> one = makeVertices<T>({{4, 4}});
    buildOn(tree, one);
    tree.kNearestNeighbors(point<T>({-9, 9}), result, 1);
    EXPECT_EQ(test::indicesOf(result), std::vector<int>({0}));
    EXPECT_EQ(result.server(), one.server());
}

TYPED_TEST(KDTreeQuery, KNearestErrorsLeaveTheResult)
{
    using T = TypeParam;
    KDTree<T> tree;
    Vertices<T> result = makeVertices<T>({{7, 7}});
    auto unchanged = [&] { return result.size() == 1 && result.vertex(0) == point<T>({7, 7}); };
    EXPECT_TRUE(throwsWith<UsageError>(
        [&] {
            tree.kNearestNeighbors(point<T>({0, 0, 0}), result, 1);
        },
        kNearestWhere, notBuilt));

    Vertices<T> list = makeVertices<T>({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
    buildOn(tree, list);
    for (int k : {0, -1, 4})
        EXPECT_TRUE(throwsWith<UsageError>(
            [&] {
                tree.kNearestNeighbors(point<T>({0, 0, 0}), result, k);
            },
            kNearestWhere, badK))
            << k;
    EXPECT_TRUE(unchanged());
    for (const auto& q : {point<T>({0, 0}), point<T>({0, 0, 0, 0})})
        EXPECT_TRUE(throwsWith<SizeError>([&] { tree.kNearestNeighbors(q, result, 2); },
                                          sdistanceWhere, differentSizes));
    EXPECT_TRUE(unchanged());
}

TYPED_TEST(KDTreeFloatQuery, KNearestFillsEveryPlaceWhenSquaresOverflow)
{
    using T = TypeParam;
    // Squared distances beyond the largest finite value come out infinite; the list still takes
    // every vertex.
    const T far = std::numeric_limits<T>::max() / 2;
    Vertices<T> list(3, 0, 3, 3);
    for (T x : {far, T(0), -far}) {
        Vector<T> v(3);
        v.fill(0);
        v[0] = x;
        list.appendVertex(v);
    }
    KDTree<T> tree;
    buildOn(tree, list);
    Vertices<T> result;
    tree.kNearestNeighbors(point<T>({0, 0, 0}), result, 3);
    const std::vector<int> indices = test::indicesOf(result);
    ASSERT_EQ(indices.size(), 3u);
    EXPECT_EQ(indices[0], 1);
    EXPECT_EQ(std::set<int>(indices.begin(), indices.end()), std::set<int>({0, 1, 2}));
}
