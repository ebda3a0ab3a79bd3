/*
 * Tests Curve<T> geometry measured in a chosen pair of coordinate axes, given as the last two
 * arguments of most calls: doubled signed area, orientation, self-intersection, length, point
 * containment, intersections between curves, splitting at crossed edges, joining, normals and
 * enclosure. A table of small integer polygons drives the main test for every element type, each
 * polygon listing query points with the expected inside flag. Members that need square roots are
 * checked only for floating types; int is checked apart for the errors they raise and for areas
 * whose sums pass the int range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/geometry/Curve.h"
#include "tests/core/geometry/CurveTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class CurveGeometryTest : public ::testing::Test {
};
TYPED_TEST_SUITE(CurveGeometryTest, GeometryTypes);

template <class T> class FloatCurveGeometryTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FloatCurveGeometryTest, FloatGeometryTypes);

// A query point and whether contains must accept it.
struct PointCase {
    std::vector<double> point;
    bool inside;
};

// Small polygons with integer coordinates, so that every element type is exact.
struct Polygon {
    const char* name;
    Points vertices;
    bool open;
    // Twice the signed area: positive for counter-clockwise order, 0 for open curves and for
    // shapes whose parts cancel.
    double twiceArea;
    double length; // -1 where it is irrational
    bool selfIntersecting;
    std::vector<PointCase> points;
};

const std::vector<Polygon>& polygons()
{
    // Worked values: the 2-by-2 square has twice area 8 and length 8, and its open form length 6
    // with no closing edge; the L is 16 - 4 = 12, twice 24, with perimeter 16; the 4-by-3 right
    // triangle gives 12 twice and perimeter 3 + 4 + 5 = 12; the closed pair runs there and back
    // for length 4; the bow tie's two lobes cancel to 0.
    static const std::vector<Polygon> table = {
        {"counter-clockwise square",
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}},
         false,
         8,
         8,
         false,
         {{{0, 0}, true},
          {{2, 0}, true},
          {{2, 2}, true},
          {{0, 2}, true},
          {{1, 1}, true},
          // The half-open rule: the right and bottom sides are inside, the others outside.
          {{2, 1}, true},
          {{1, 0}, true},
          {{0, 1}, false},
          {{1, 2}, false},
          {{1, 3}, false},
          {{1, -1}, false},
          {{3, 1}, false},
          {{-1, 1}, false}}},
        {"clockwise square",
         {{0, 2}, {2, 2}, {2, 0}, {0, 0}},
         false,
         -8,
         8,
         false,
         {{{1, 1}, true}, {{3, 1}, false}}},
        {"open square",
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}},
         true,
         0,
         6,
         false,
         {{{1, 1}, false}, {{0, 0}, false}}},
        {"concave L",
         {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}},
         false,
         24,
         16,
         false,
         {{{1, 3}, true}, {{3, 1}, true}, {{3, 3}, false}, {{1, 1}, true}}},
        {"collinear vertices on one side",
         {{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}},
         false,
         32,
         16,
         false,
         {{{2, 0}, true}, {{2, 2}, true}, {{5, 2}, false}}},
        {"diamond: rays through its side corners",
         {{2, 0}, {4, 2}, {2, 4}, {0, 2}},
         false,
         16,
         -1,
         false,
         // Level with the corners (0, 2) and (4, 2), where the boundary passes the line.
         {{{1, 2}, true}, {{3, 2}, true}, {{5, 2}, false}, {{-1, 2}, false}}},
        {"triangle touching a ray at its bottom corner",
         {{2, 0}, {4, 4}, {0, 4}},
         false,
         16,
         -1,
         false,
         {{{-1, 0}, false}, {{5, 0}, false}, {{2, 2}, true}}},
        {"right triangle", {{0, 0}, {4, 0}, {0, 3}}, false, 12, 12, false, {{{1, 1}, true}}},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, false, 0, -1, true, {}},
        {"back to a vertex", {{0, 0}, {2, 2}, {4, 0}, {2, 2}}, false, 0, -1, true, {}},
        {"closed pair", {{0, 0}, {2, 0}}, false, 0, 4, false, {{{0, 0}, true}, {{1, 0}, false}}},
        {"single vertex", {{1, 1}}, false, 0, 0, false, {{{1, 1}, false}}},
        {"empty", {}, false, 0, 0, false, {}},
        {"open bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, true, 0, -1, true, {}},
        {"open zigzag", {{0, 0}, {2, 2}, {4, 0}, {6, 2}}, true, 0, -1, false, {}},
    };
    return table;
}

} // namespace

TYPED_TEST(CurveGeometryTest, PolygonTable)
{
    using T = TypeParam;
    // Every polygon is checked on axes 0 and 1 with exact equality, which the integer coordinates
    // allow for every type.
    for (const Polygon& p : polygons()) {
        SCOPED_TRACE(p.name);
        const Curve<T> c = makeCurve<T>(p.vertices, p.open);
        EXPECT_EQ(c.signedArea(0, 1), T(p.twiceArea));
        // A curve is clockwise only when the doubled area is negative, so zero-area shapes are
        // not.
        EXPECT_EQ(c.isClockwise(0, 1), p.twiceArea < 0);
        EXPECT_EQ(c.isSelfIntersecting(0, 1), p.selfIntersecting);
        if constexpr (isFloating<T>) {
            // Lengths of -1 are irrational and not compared, and int is left out because length
            // needs square roots.
            if (p.length >= 0) {
                EXPECT_EQ(c.length(), T(p.length));
            }
        }
        for (const PointCase& q : p.points) {
            SCOPED_TRACE(::testing::Message() << "point " << q.point[0] << ", " << q.point[1]);
            // The query is a 2-D point built from the case's two coordinates.
            Vector<T> v(2);
            v[0] = T(q.point[0]);
            v[1] = T(q.point[1]);
            EXPECT_EQ(c.contains(v, 0, 1), q.inside);
        }
    }
}

TYPED_TEST(CurveGeometryTest, OtherCoordinatePlanes)
{
    using T = TypeParam;
    // The square in coordinates 0 and 2 of 3-D vertices; coordinate 1 plays no part.
    const Curve<T> c = makeCurve<T>({{0, 9, 0}, {2, 5, 0}, {2, 7, 2}, {0, 1, 2}}, false);
    // Using axes 0 and 2 gives the square's area; swapping the axes mirrors it and flips the sign.
    EXPECT_EQ(c.signedArea(0, 2), T(8));
    EXPECT_EQ(c.signedArea(2, 0), T(-8));
    // Coordinate 1 of the point is not read either.
    EXPECT_TRUE(c.contains(point<T>({1, -50, 1}), 0, 2));
    EXPECT_FALSE(c.contains(point<T>({1, 1, 3}), 0, 2));
}

TYPED_TEST(CurveGeometryTest, SetOrientation)
{
    using T = TypeParam;
    // Clockwise square: true asks for clockwise, so the order is kept; false reverses it, and a
    // second false changes nothing.
    Curve<T> c = makeCurve<T>({{0, 2}, {2, 2}, {2, 0}, {0, 0}}, false);
    c.setOrientation(true, 0, 1);
    EXPECT_EQ(indicesOf(c), (std::vector<int>{0, 1, 2, 3}));
    c.setOrientation(false, 0, 1);
    EXPECT_EQ(indicesOf(c), (std::vector<int>{3, 2, 1, 0}));
    c.setOrientation(false, 0, 1);
    EXPECT_EQ(indicesOf(c), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_FALSE(c.isClockwise(0, 1));

    // For an open three-vertex curve, a closed bow tie of zero area, a single vertex and no
    // vertex, asking for each orientation in turn leaves the order unchanged.
    for (const Points& points :
         {Points{{0, 2}, {2, 2}, {2, 0}}, Points{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, Points{{1, 1}},
          Points{}}) {
        // Only the three-vertex list is made open.
        Curve<T> open = makeCurve<T>(points, points.size() == 3);
        const std::vector<int> before = indicesOf(open);
        open.setOrientation(false, 0, 1);
        open.setOrientation(true, 0, 1);
        EXPECT_EQ(indicesOf(open), before);
    }
}

TYPED_TEST(CurveGeometryTest, CurveIntersections)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        Points a;
        bool openA;
        Points b;
        bool openB;
        // Whether any edge of one curve touches an edge of the other.
        bool meet;
    };
    // Only edges count: a square inside another meets nothing, and overlapping collinear strokes
    // are expected not to meet; a closed curve's closing edge takes part, so (4, 4) to (0, 0)
    // crosses the stroke at (1.6, 1.6), which the open form misses.
    const std::vector<Case> cases = {
        {"squares sharing a corner",
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}},
         false,
         {{2, 2}, {4, 2}, {4, 4}, {2, 4}},
         false,
         true},
        {"disjoint squares",
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}},
         false,
         {{3, 3}, {4, 3}, {4, 4}, {3, 4}},
         false,
         false},
        {"square inside a square",
         {{0, 0}, {8, 0}, {8, 8}, {0, 8}},
         false,
         {{2, 2}, {4, 2}, {4, 4}, {2, 4}},
         false,
         false},
        {"overlapping collinear strokes", {{0, 0}, {4, 0}}, true, {{2, 0}, {6, 0}}, true, false},
        {"crossing strokes", {{0, 0}, {4, 4}}, true, {{0, 4}, {4, 0}}, true, true},
        {"only the closing edge crosses",
         {{0, 0}, {4, 0}, {4, 4}},
         false,
         {{0, 4}, {2, 1}},
         true,
         true},
        {"the open form misses", {{0, 0}, {4, 0}, {4, 4}}, true, {{0, 4}, {2, 1}}, true, false},
        {"no edge", {{1, 1}}, false, {{0, 0}, {2, 2}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Curve<T> a = makeCurve<T>(c.a, c.openA);
        const Curve<T> b = makeCurve<T>(c.b, c.openB);
        EXPECT_EQ(a.intersects(b, 0, 1), c.meet);
        // Each pair is tried both ways round, so the result must not depend on which curve calls.
        EXPECT_EQ(b.intersects(a, 0, 1), c.meet);
    }
    // A curve meets itself: every edge touches its neighbours.
    const Curve<T> square = makeCurve<T>({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, false);
    EXPECT_TRUE(square.intersects(square, 0, 1));
}

TYPED_TEST(CurveGeometryTest, CrossingEdgesAndSplit)
{
    using T = TypeParam;
    const Curve<T> square = makeCurve<T>({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, false);
    const Curve<T> vertical = makeCurve<T>({{1, -1}, {1, 3}}, true);
    // Edge k runs from vertex k to k + 1, with edge 3 closing back to vertex 0; the line x = 1
    // crosses edges 0 and 2.
    EXPECT_EQ(square.crossingEdges(vertical, 0, 1), (std::vector<int>{0, 2}));

    // For a crossing pair (a, b) the first part keeps vertices 0..a and b + 1 onward, here (0, 0)
    // and (0, 2); the second takes vertices a..b + 1, here all four.
    std::vector<Curve<T>> parts = square.split(vertical, 0, 1);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(coordinates(parts[0]), (Points{{0, 0}, {0, 2}}));
    EXPECT_EQ(coordinates(parts[1]), (Points{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    // Each part is closed and has a new server referenced once, while the square's server keeps a
    // count of 1.
    for (const Curve<T>& part : parts) {
        EXPECT_FALSE(part.isOpen());
        EXPECT_NE(part.server(), square.server());
        EXPECT_EQ(part.server()->refs(), 1);
    }
    EXPECT_EQ(square.server()->refs(), 1);

    // A cut through the closing edge: that piece ends at vertex 0.
    const Curve<T> horizontal = makeCurve<T>({{-1, 1}, {3, 1}}, true);
    EXPECT_EQ(square.crossingEdges(horizontal, 0, 1), (std::vector<int>{1, 3}));
    // Edges 1 and 3: the first part is vertices 0..1, the second vertices 1..4, with 4 wrapping
    // round to 0.
    parts = square.split(horizontal, 0, 1);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(coordinates(parts[0]), (Points{{0, 0}, {2, 0}}));
    EXPECT_EQ(coordinates(parts[1]), (Points{{2, 0}, {2, 2}, {0, 2}, {0, 0}}));

    // An edge listed once per crossing, and a stroke through one edge twice.
    const Curve<T> zigzag = makeCurve<T>({{1, -1}, {1, 1}, {1, -1}}, true);
    EXPECT_EQ(square.crossingEdges(zigzag, 0, 1), (std::vector<int>{0, 0}));
    // splitAt takes a crossing list directly: the pair (0, 0) keeps every vertex in the first part
    // and gives (0, 0), (2, 0) as the second.
    parts = square.splitAt({0, 0});
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(coordinates(parts[0]), coordinates(square));
    EXPECT_EQ(coordinates(parts[1]), (Points{{0, 0}, {2, 0}}));

    // Nothing crossed: one private copy. An odd last crossing is ignored.
    const Curve<T> away = makeCurve<T>({{5, 5}, {6, 6}}, true);
    EXPECT_TRUE(square.crossingEdges(away, 0, 1).empty());
    parts = square.split(away, 0, 1);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(coordinates(parts[0]), coordinates(square));
    EXPECT_NE(parts[0].server(), square.server());
    // Crossings are read in pairs: {0, 2, 3} has one pair and gives two parts, {1} has none and
    // gives one.
    EXPECT_EQ(square.splitAt({0, 2, 3}).size(), 2u);
    EXPECT_EQ(square.splitAt({1}).size(), 1u);

    // Two pairs on an open strip.
    const Curve<T> strip = makeCurve<T>({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, true);
    // Pairs (0, 1) and (3, 4): the first part keeps vertices 0, 2..3 and 5, the others take 0..2
    // and 3..5, and the first keeps the open flag.
    parts = strip.splitAt({0, 1, 3, 4});
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(coordinates(parts[0]), (Points{{0, 0}, {2, 0}, {3, 0}, {5, 0}}));
    EXPECT_EQ(coordinates(parts[1]), (Points{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_EQ(coordinates(parts[2]), (Points{{3, 0}, {4, 0}, {5, 0}}));
    EXPECT_TRUE(parts[0].isOpen());

    const char* const where = "std::vector<Curve<T>> Curve<T>::splitAt(const vector<int>&) const";
    const char* const what = "Crossings are not ascending pairs of edge positions";
    // Refused: a descending pair, an edge past the square's last edge 3, a negative edge, and
    // pairs out of ascending order.
    for (const std::vector<int>& bad :
         {std::vector<int>{2, 0}, {0, 4}, {-1, 2}, {1, 3, 0, 2}, {0, 2, 1, 3}}) {
        expectError<SizeError>([&] { square.splitAt(bad); }, where, what);
    }
    // An open strip of 6 vertices has edges 0..4 only, so 5 is refused.
    expectError<SizeError>([&] { strip.splitAt({0, 5}); }, where, what);
}

TYPED_TEST(CurveGeometryTest, Join)
{
    using T = TypeParam;
    const Curve<T> square = makeCurve<T>({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false);
    const Curve<T> triangle = makeCurve<T>({{3, 0}, {4, 0}, {3, 1}}, true);
    // The joined curve has 4 + 3 + 2 vertices, since both joining vertices appear twice as the
    // path goes across, round the triangle and back; it is closed like the square though the
    // triangle is open.
    const Curve<T> joined = square.join(triangle);
    EXPECT_EQ(joined.size(), 9);
    EXPECT_FALSE(joined.isOpen());
    EXPECT_NE(joined.server(), square.server());
    // (1, 0) and (3, 0) are the first of the closest pairs.
    EXPECT_EQ(coordinates(joined),
              (Points{{0, 0}, {1, 0}, {3, 0}, {4, 0}, {3, 1}, {3, 0}, {1, 0}, {1, 1}, {0, 1}}));

    const Curve<T> empty;
    const char* const where = "Curve<T> Curve<T>::join(const Curve&) const";
    // An empty curve on either side is refused.
    expectError<SizeError>([&] { square.join(empty); }, where, "Cannot join an empty curve");
    expectError<SizeError>([&] { empty.join(square); }, where, "Cannot join an empty curve");
}

TYPED_TEST(CurveGeometryTest, SquareDistancesToCog)
{
    using T = TypeParam;
    const Curve<T> c = makeCurve<T>({{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true);
    // The square's centroid is (1, 1), and each corner lies at squared distance 1 + 1 = 2.
    EXPECT_EQ(valuesOf(c.squareDistancesToCog()), (std::vector<double>{2, 2, 2, 2}));
    const Curve<T> empty(2, 0, 0, 0, false);
    // The empty curve fails already in Shape::cog, having no vertex to average.
    expectError<SizeError>([&] { empty.squareDistancesToCog(); }, "Vector<T> Shape<T>::cog() const",
                           "This shape contains no vertex");
}

TYPED_TEST(FloatCurveGeometryTest, Normals)
{
    using T = TypeParam;
    const double h = 1 / std::sqrt(2.0);
    const double tol = closeTolerance<T>();
    const Curve<T> square = makeCurve<T>({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, false);
    // On a counter-clockwise square each normal points inward along the bisector, (h, h) at (0, 0)
    // with h = 1/sqrt(2), and each has 2 coordinates, one per chosen axis.
    const Vertices<T> n = square.normals(0, 1);
    EXPECT_EQ(n.dimension(), 2);
    expectNear(coordinates(n), {{h, h}, {-h, h}, {-h, -h}, {h, -h}}, tol);
    // Open: the ends use their one neighbour.
    expectNear(coordinates(makeCurve<T>({{0, 0}, {2, 0}}, true).normals(0, 1)), {{0, 1}, {0, 1}},
               tol);
    // The middle vertex averages its edges' normals (0, 1) and (-1, 0) to (-h, h).
    expectNear(coordinates(makeCurve<T>({{0, 0}, {1, 0}, {1, 1}}, true).normals(0, 1)),
               {{0, 1}, {-h, h}, {-1, 0}}, tol);
    // In the plane of coordinates 2 and 0 of 3-D vertices.
    expectNear(coordinates(makeCurve<T>({{0, 5, 0}, {0, 6, 3}}, true).normals(2, 0)),
               {{0, 1}, {0, 1}}, tol);
    // A repeated vertex gives a zero difference, which stays zero.
    expectNear(coordinates(makeCurve<T>({{1, 1}, {1, 1}}, true).normals(0, 1)), {{0, 0}, {0, 0}},
               tol);

    const Curve<T> single = makeCurve<T>({{1, 1}}, true);
    // At least two vertices are needed to form an edge.
    expectError<SizeError>([&] { single.normals(0, 1); },
                           "Vertices<T> Curve<T>::normals(int,int) const",
                           "Curve has fewer than two vertices");
}

TYPED_TEST(FloatCurveGeometryTest, Encloses)
{
    using T = TypeParam;
    const Curve<T> big = makeCurve<T>({{0, 0}, {8, 0}, {8, 8}, {0, 8}}, false);
    const Curve<T> small = makeCurve<T>({{2, 2}, {4, 2}, {4, 4}, {2, 3}}, false);
    EXPECT_TRUE(big.encloses(small, 0, 1));
    // A triangle left of small is outside it, a triangle reaching past big's right side is not
    // enclosed, and an open or empty curve encloses nothing.
    EXPECT_FALSE(small.encloses(makeCurve<T>({{-4, 2.5}, {-3, 2.5}, {-3, 3}}, false), 0, 1));
    EXPECT_FALSE(big.encloses(makeCurve<T>({{6, 6}, {10, 6}, {10, 7}}, false), 0, 1));
    EXPECT_FALSE(makeCurve<T>({{0, 0}, {8, 0}, {8, 8}, {0, 8}}, true).encloses(small, 0, 1));
    EXPECT_FALSE(Curve<T>().encloses(small, 0, 1));
    // Vertices right of the largest coordinate i count no crossing, so nothing decides
    // against them.
    EXPECT_TRUE(small.encloses(makeCurve<T>({{9, 2.5}, {10, 2.5}, {10, 3}}, false), 0, 1));
}

TEST(IntCurveGeometryTest, MembersThatNeedRoots)
{
    // On int, length fails in Vector<int>::distance; a closed single vertex still measures its
    // closing edge and fails, while an open single vertex and the empty curve have no edge and
    // give 0.
    const Curve<int> c = makeCurve<int>({{0, 0}, {2, 0}, {2, 2}}, false);
    const std::string what = "Method not available for type 'int'";
    expectError<TypeError>([&] { c.length(); }, "int Vector<int>::distance(const Vector&) const",
                           what);
    expectError<TypeError>(
        [&] {
            makeCurve<int>({{3, 3}}, false).length();
        },
        "int Vector<int>::distance(const Vector&) const", what);
    EXPECT_EQ(makeCurve<int>({{3, 3}}, true).length(), 0);
    EXPECT_EQ(Curve<int>().length(), 0);
    // normals fails when it normalizes, while encloses reports the error itself.
    expectError<TypeError>([&] { c.normals(0, 1); }, "void Vector<int>::normalize()", what);
    expectError<TypeError>([&] { c.encloses(c, 0, 1); },
                           "bool Curve<int>::encloses(const Curve&,int,int) const", what);
}

TEST(IntCurveGeometryTest, AreaOfLargeContoursIsExact)
{
    // The int limits as doubles, so they fit the Points lists.
    const double top = std::numeric_limits<int>::max();
    const double bottom = std::numeric_limits<int>::min();
    struct Case {
        const char* name;
        Points vertices;
        int twiceArea;
    };
    // Products and running sums beyond the int range; totals beyond it keep their sign.
    const Case cases[] = {
        {"image-sized square",
         {{20000, 20000}, {50000, 20000}, {50000, 50000}, {20000, 50000}},
         1800000000},
        {"image-sized square, clockwise",
         {{20000, 20000}, {20000, 50000}, {50000, 50000}, {50000, 20000}},
         -1800000000},
        {"small square far out",
         {{top - 2, top - 2}, {top, top - 2}, {top, top}, {top - 2, top}},
         8},
        {"small square at the lowest corner",
         {{bottom, bottom}, {bottom + 2, bottom}, {bottom + 2, bottom + 2}, {bottom, bottom + 2}},
         8},
        {"area beyond the int range",
         {{0, 0}, {40000, 0}, {40000, 40000}, {0, 40000}},
         std::numeric_limits<int>::max()},
        {"area beyond the int range, clockwise",
         {{0, 0}, {0, 40000}, {40000, 40000}, {40000, 0}},
         std::numeric_limits<int>::min()},
    };
    // A 30000-wide square has twice area 2 × 30000² = 1.8e9, inside the int range though products
    // such as 50000 × 50000 are not; a 40000-wide square gives 3.2e9, so the result is the int
    // maximum or minimum with its sign kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Curve<int> curve = makeCurve<int>(c.vertices, false);
        EXPECT_EQ(curve.signedArea(0, 1), c.twiceArea);
        EXPECT_EQ(curve.isClockwise(0, 1), c.twiceArea < 0);
        const int first = curve.index(0);
        // After asking for counter-clockwise order the area is positive, and the first index stays
        // only if the curve was counter-clockwise already.
        curve.setOrientation(false, 0, 1);
        EXPECT_GT(curve.signedArea(0, 1), 0);
        EXPECT_EQ(curve.index(0) == first, c.twiceArea > 0);
    }
}
