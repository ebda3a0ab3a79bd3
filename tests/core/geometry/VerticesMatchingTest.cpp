/*
 * Typed tests for the Vertices<T> search and matching methods. findMatch and match are covered for
 * cyclic shifts between lists; nearestPositions and closestPair for nearest vertices; indexOfMax
 * and indexOfMin for extremes along one axis; meanDirectionVector for the main axis about a
 * centre. Ties resolve to the first candidate in order. Refusals are checked by their error type,
 * function and message. Integer lists give a TypeError from closestPair and an empty vector from
 * meanDirectionVector. closestPair is then compared, on both argument orders, with a scan of every
 * pair. The cases include ties, NaN, infinite coordinates and very large values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/geometry/Vertices.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class VerticesMatchingTest : public ::testing::Test {
};
TYPED_TEST_SUITE(VerticesMatchingTest, GeometryTypes);

template <class T> class FloatVerticesMatchingTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FloatVerticesMatchingTest, FloatGeometryTypes);

// Expected place for errors from both meanDirectionVector overloads, with and without an explicit
// centre.
const char* const kMeanDirectionWhere = "Vector<T> Vertices<T>::meanDirectionVector(...) const";

} // namespace

TYPED_TEST(VerticesMatchingTest, FindMatchAndMatch)
{
    using T = TypeParam;
    const Points ring = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    Vertices<T> a = makeVertices<T>(ring);
    EXPECT_EQ(a.findMatch(makeVertices<T>(ring)), 0);
    const Vertices<T> turned = makeVertices<T>({{0, 1}, {-1, 0}, {0, -1}, {1, 0}});
    // turned[k] equals ring[k + 1], so the shift found is 1, and match rotates a into turned's
    // order.
    EXPECT_EQ(a.findMatch(turned), 1);
    a.match(turned);
    EXPECT_EQ(coordinates(a), (Points{{0, 1}, {-1, 0}, {0, -1}, {1, 0}}));
    // Shifts 0 and 2 tie on a list that repeats itself: the smaller wins.
    const Vertices<T> twice = makeVertices<T>({{1, 0}, {0, 1}, {1, 0}, {0, 1}});
    // Shifts 1 and 3 both align these lists, and 1 is returned.
    EXPECT_EQ(twice.findMatch(makeVertices<T>({{0, 1}, {1, 0}, {0, 1}, {1, 0}})), 1);
    EXPECT_EQ(twice.findMatch(twice), 0);

    // Empty lists, and lists of one vertex, have only shift 0, whatever the coordinates.
    EXPECT_EQ(makeVertices<T>({}).findMatch(makeVertices<T>({})), 0);
    EXPECT_EQ(makeVertices<T>({{3, 3}}).findMatch(makeVertices<T>({{-1, 2}})), 0);
    Vertices<T> three = makeVertices<T>({{1, 0}, {2, 0}, {3, 0}});
    // Sizes 3 and 4 cannot match; the error comes from findMatch inside match, and three is not
    // rotated.
    expectError<SizeError>([&] { three.match(a); },
                           "int Vertices<T>::findMatch(const Vertices&) const", "Size mismatch");
    EXPECT_EQ(coordinates(three), (Points{{1, 0}, {2, 0}, {3, 0}}));
}

TYPED_TEST(VerticesMatchingTest, NearestPositions)
{
    using T = TypeParam;
    const Vertices<T> a = makeVertices<T>({{0, 0}, {5, 5}, {2, 0}});
    // (1, 0) and (3, 0) are equally near to (2, 0): the first wins.
    const Vertices<T> other = makeVertices<T>({{9, 9}, {1, 0}, {3, 0}, {5, 4}});
    // (0, 0) is nearest to (1, 0) at index 1. (5, 5) is nearest to (5, 4) at index 3. (2, 0) ties
    // between indices 1 and 2 and keeps 1.
    const Vector<int> p = a.nearestPositions(other);
    ASSERT_EQ(p.getSize(), 3);
    EXPECT_EQ(p[0], 1);
    EXPECT_EQ(p[1], 3);
    EXPECT_EQ(p[2], 1);
    // An empty list gives an empty result, but an empty list to search in is an error.
    EXPECT_EQ(makeVertices<T>({}).nearestPositions(other).getSize(), 0);
    expectError<SizeError>([&] { a.nearestPositions(Vertices<T>(2, 0, 1, 1)); },
                           "Vector<int> Vertices<T>::nearestPositions(const Vertices&) const",
                           "Empty vertex list");
}

TYPED_TEST(VerticesMatchingTest, ExtremeCoordinates)
{
    using T = TypeParam;
    const Vertices<T> a = makeVertices<T>({{0, 5}, {1, 7}, {2, 7}, {-1, 5}});
    // On axis 1 the values are 5, 7, 7, 5: the maximum ties at 1 and 2 and the minimum at 0 and 3,
    // and the first of each pair is returned.
    EXPECT_EQ(a.indexOfMax(1), 1);
    EXPECT_EQ(a.indexOfMin(1), 0);
    EXPECT_EQ(a.indexOfMax(0), 2);
    EXPECT_EQ(a.indexOfMin(0), 3);
    // An empty list gives 0; only an axis outside 0..dimension-1 is refused.
    EXPECT_EQ(makeVertices<T>({}).indexOfMin(0), 0);
    expectError<UsageError>([&] { a.indexOfMax(2); }, "int Vertices<T>::indexOfMax(int) const",
                            "Axis out of range");
    expectError<UsageError>([&] { a.indexOfMin(-1); }, "int Vertices<T>::indexOfMin(int) const",
                            "Axis out of range");
}

TYPED_TEST(VerticesMatchingTest, ClosestPair)
{
    using T = TypeParam;
    const Vertices<T> a = makeVertices<T>({{0, 0}, {10, 10}, {5, 0}});
    // (0 -> 1) and (2 -> 0) are both at distance 1: the first pair in order stays.
    const Vertices<T> other = makeVertices<T>({{6, 0}, {0, 1}, {20, 20}});
    int i = -1, j = -1;
    if constexpr (isFloating<T>) {
        a.closestPair(other, i, j);
        EXPECT_EQ(i, 0);
        EXPECT_EQ(j, 1);
        // Both pairs (0, 0) and (1, 1) are at distance 0; the earlier one is kept.
        makeVertices<T>({{1, 1}, {0, 0}}).closestPair(makeVertices<T>({{1, 1}, {0, 0}}), i, j);
        EXPECT_EQ(i, 0);
        EXPECT_EQ(j, 0);
        expectError<SizeError>([&] { a.closestPair(Vertices<T>(2, 0, 1, 1), i, j); },
                               "void Vertices<T>::closestPair(const Vertices&,int&,int&) const",
                               "Empty vertex list");
    } else {
        // For int the call is refused, and i and j are left as they were.
        expectError<TypeError>([&] { a.closestPair(other, i, j); },
                               "void Vertices<int>::closestPair(const Vertices&,int&,int&) const",
                               "Method not available for type 'int'");
        EXPECT_EQ(i, -1);
    }
}

TYPED_TEST(FloatVerticesMatchingTest, MeanDirection)
{
    using T = TypeParam;
    const double tol = closeTolerance<T>();
    const Vector<T> origin = point<T>({0, 0});
    // h is each component of the unit vector along the diagonal.
    const double h = std::sqrt(0.5);
    const struct {
        const char* name;
        Points points;
        std::vector<double> unweighted;
        std::vector<double> weighted;
    } cases[] = {
        {"one line through the centre", {{1, 0}, {-1, 0}, {2, 0}, {-2, 0}}, {1, 0}, {1, 0}},
        {"diagonal", {{1, 1}, {-2, -2}}, {h, h}, {h, h}},
        {"no preferred axis", {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}, {0, 0}, {0, 0}},
        {"unequal distances", {{2, 0}, {0, 1}}, {0, 0}, {1.0 / 3, 0}},
        // A vertex on the centre has no direction and is passed over.
        {"vertex on the centre", {{0, 0}, {0, 3}, {0, -1}}, {0, 1}, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Vertices<T> list = makeVertices<T>(c.points);
        for (bool weighted : {false, true}) {
            const Vector<T> m = list.meanDirectionVector(origin, weighted);
            const std::vector<double>& expected = weighted ? c.weighted : c.unweighted;
            ASSERT_EQ(m.getSize(), 2);
            // The axis has no sense: (0, 1) and (0, -1) are the same answer.
            const double sign = expected[1] != 0 && m[1] * expected[1] < 0 ? -1 : 1;
            EXPECT_NEAR(sign * static_cast<double>(m[0]), expected[0], tol);
            EXPECT_NEAR(sign * static_cast<double>(m[1]), expected[1], tol);
        }
    }
    // About the centre of gravity (1, 1) of points on the diagonal.
    const Vector<T> g = makeVertices<T>({{0, 0}, {2, 2}}).meanDirectionVector(false);
    EXPECT_NEAR(static_cast<double>(g[0]), h, tol);
    EXPECT_NEAR(static_cast<double>(g[1]), h, tol);
}

TYPED_TEST(VerticesMatchingTest, MeanDirectionRefusals)
{
    using T = TypeParam;
    const Vector<T> origin = point<T>({0, 0});
    // Only two-dimensional lists are accepted. The three-dimensional list and the default list of
    // dimension 0 are both refused.
    const Vertices<T> solid = makeVertices<T>({{1, 2, 3}});
    const Vertices<T> emptyPlane(2, 0, 1, 1);
    if constexpr (isFloating<T>) {
        expectError<ProgramError>(
            [&] {
                solid.meanDirectionVector(point<T>({0, 0, 0}), true);
            },
            kMeanDirectionWhere, "Space dimension is not 2");
        expectError<ProgramError>([&] { Vertices<T>().meanDirectionVector(origin, false); },
                                  kMeanDirectionWhere, "Space dimension is not 2");
        expectError<SizeError>([&] { emptyPlane.meanDirectionVector(origin, false); },
                               kMeanDirectionWhere, "No vertex lies away from the centre");
        expectError<SizeError>(
            [&] {
                // Every vertex sits on the centre, so there is no direction to average.
                makeVertices<T>({{1, 1}, {1, 1}}).meanDirectionVector(point<T>({1, 1}), true);
            },
            kMeanDirectionWhere, "No vertex lies away from the centre");
        expectError<SizeError>(
            [&] {
                // A one-coordinate centre makes the subtraction of vector sizes fail, so each
                // vertex is taken relative to the centre by Vector subtraction.
                makeVertices<T>({{1, 1}}).meanDirectionVector(point<T>({1}), false);
            },
            "Vector<T> Vector<T>::operator-(const Vector&) const",
            "Incompatible vector dimensions");
        expectError<SizeError>(
            [&] {
                // A single vertex is its own centre of gravity, so it does not lie away from it.
                makeVertices<T>({{1, 1}}).meanDirectionVector(false);
            },
            kMeanDirectionWhere, "No vertex lies away from the centre");
    } else {
        // Integer lists give an empty vector, the form without a centre after its centre.
        EXPECT_EQ(solid.meanDirectionVector(origin, true).getSize(), 0);
        // For integer lists neither overload raises, even for the three-dimensional list, and both
        // give an empty vector.
        EXPECT_EQ(makeVertices<T>({{1, 1}, {3, 5}}).meanDirectionVector(false).getSize(), 0);
    }
    // This sits outside the type branch: the centre of gravity of an empty list fails for integer
    // lists too, before anything else happens.
    expectError<SizeError>([&] { emptyPlane.meanDirectionVector(true); },
                           "Vector<T> Shape<T>::cog() const", "This shape contains no vertex");
}

namespace {

// The literal scan of every pair, as the closest pair was first defined.
template <class T> std::pair<int, int> scanEveryPair(const Vertices<T>& a, const Vertices<T>& b)
{
    // Requires both lists to be non-empty. Strict < keeps the earliest pair in a-major order on
    // ties. A NaN distance never compares less, so a NaN at pair (0, 0) leaves the result at (0,
    // 0).
    T best = a.vertex(0).sdistance(b.vertex(0));
    std::pair<int, int> result{0, 0};
    for (int p = 0; p < a.size(); ++p)
        for (int q = 0; q < b.size(); ++q) {
            const T d = a.vertex(p).sdistance(b.vertex(q));
            if (d < best) {
                best = d;
                result = {p, q};
            }
        }
    return result;
}

// A ring of n points around (cx, cy) at height z, jittered, as a contour of a section.
Points contourRing(int n, double cx, double cy, double radius, double z, unsigned seed)
{
    Points ring;
    unsigned state = seed;
    const auto jitter = [&] {
        // A linear congruential step. For a 32-bit unsigned, state >> 8 keeps 24 bits, and
        // dividing by 2^24 gives [0, 1). The offset of 0.5 and the factor of 0.3 turn that into a
        // shift in [-0.15, 0.15). The same seed always yields the same ring.
        state = state * 1664525u + 1013904223u;
        return (static_cast<double>(state >> 8) / 16777216.0 - 0.5) * 0.3;
    };
    for (int k = 0; k < n; ++k) {
        const double t = 2 * 3.14159265358979 * k / n;
        ring.push_back({cx + radius * std::cos(t) + jitter(), cy + radius * std::sin(t) + jitter(), z});
    }
    return ring;
}

} // namespace

TYPED_TEST(FloatVerticesMatchingTest, ClosestPairIsThePairTheScanOfEveryPairFinds)
{
    using T = TypeParam;
    const double nan = std::nan("");
    // HUGE_VAL is positive infinity where the double type supports it.
    const double inf = HUGE_VAL;
    Points grid; // many equal distances: ties decide
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            grid.push_back({static_cast<double>(x), static_cast<double>(y)});
    Points shiftedGrid;
    for (const auto& p : grid)
        shiftedGrid.push_back({p[0] + 0.5, p[1] + 0.5});
    Points column; // one first coordinate for all: the walk meets every vertex
    for (int k = 0; k < 40; ++k)
        column.push_back({1.0, static_cast<double>(k), 0.0});
    Points repeated = contourRing(30, 0, 0, 5, 0, 1);
    const Points once = repeated;
    // The ring appended to itself, so every vertex has an exact duplicate at distance 0.
    repeated.insert(repeated.end(), once.begin(), once.end());
    Points nanAtStart = contourRing(30, 0, 0, 5, 1, 2);
    nanAtStart[0][1] = nan;
    Points nanInside = contourRing(30, 0, 0, 5, 1, 3);
    nanInside[7][0] = nan;
    Points infinite = contourRing(30, 0, 0, 5, 1, 4);
    infinite[3][2] = inf;
    Points huge = {{1e300, 0}, {-1e300, 0}, {0, 1e300}, {3, 4}};
    // Coordinates near ±1e300, where differences and their squares leave the ordinary range of
    // double.
    for (int k = 0; k < 80; ++k)
        huge.push_back({1e300 - k, static_cast<double>(k)});

    // (0, 0) is as near to the first vertex, on its left, as to the last, on its right.
    Points bothSides = {{-1, 0}};
    for (int k = 0; k < 298; ++k)
        bothSides.push_back({5.0 + k, 1000});
    bothSides.push_back({1, 0});

    const struct {
        const char* name;
        Points a, b;
    } cases[] = {
        {"equals on both sides", {{100, 100}, {0, 0}}, bothSides},
        {"contours of two sections", contourRing(400, 100, 120, 60, 0, 5),
         contourRing(380, 104, 117, 57, 2, 6)},
        {"large contours", contourRing(1600, 500, 500, 300, 10, 7),
         contourRing(1550, 510, 495, 290, 12, 8)},
        {"a contour against itself", contourRing(300, 0, 0, 20, 0, 9),
         contourRing(300, 0, 0, 20, 0, 9)},
        {"a grid against itself", grid, grid},
        {"a grid against its shift", grid, shiftedGrid},
        {"one first coordinate", column, column},
        {"repeated vertices", repeated, contourRing(40, 1, 0, 5, 0, 10)},
        {"NaN in the first vertex", nanAtStart, contourRing(30, 0, 0, 5, 0, 11)},
        {"NaN inside", contourRing(30, 0, 0, 5, 0, 12), nanInside},
        {"an infinite coordinate", infinite, contourRing(30, 0, 0, 5, 0, 13)},
        {"distances beyond the range", huge, huge},
        {"one vertex", {{3, 4, 5}}, contourRing(500, 0, 0, 5, 0, 14)},
    };
    for (const auto& c : cases) {
        const Vertices<T> a = makeVertices<T>(c.a);
        const Vertices<T> b = makeVertices<T>(c.b);
        for (const bool swapped : {false, true}) {
            const Vertices<T>& x = swapped ? b : a;
            const Vertices<T>& y = swapped ? a : b;
            int i = -1;
            int j = -1;
            x.closestPair(y, i, j);
            // The result must equal the full scan's pair exactly, including which tie wins, for
            // both argument orders.
            EXPECT_EQ(std::make_pair(i, j), scanEveryPair(x, y))
                << c.name << (swapped ? ", swapped" : "");
        }
    }
}
