/*
 * Typed tests of Edge<T>, a curve of exactly two vertices, run over the coordinate types in
 * GeometryTypes. Hyperplane crossing and closest point are split into FloatEdgeTest, and their
 * integer behaviour is pinned down by plain IntEdgeTest TESTs. Each case builds edges with
 * makeEdge, which gives each edge a server of its own. It then calls intersects, intersectsLine or
 * closestPoint and compares the output vector as doubles through valuesOf. Error cases go through
 * expectError, which checks the exception type, the where text and the message. Afterwards the
 * test confirms that the output vector kept its earlier contents.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/geometry/Edge.h"
#include "tests/core/geometry/CurveTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

// Runs over all four types, int included, for the checks whose results do not depend on the type.
template <class T> class EdgeTest : public ::testing::Test {
};
TYPED_TEST_SUITE(EdgeTest, GeometryTypes);

// Leaves int out, because hyperplane crossing and closest point give different or refused results
// for int, checked by the IntEdgeTest cases.
template <class T> class FloatEdgeTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FloatEdgeTest, FloatGeometryTypes);

} // namespace

TYPED_TEST(EdgeTest, ConstructionAndCopies)
{
    using T = TypeParam;
    // A default edge has no server, reports type 1 and is open.
    Edge<T> empty;
    EXPECT_TRUE(empty.isOpen());
    EXPECT_EQ(empty.type(), 1);
    EXPECT_EQ(empty.server(), nullptr);

    // The int constructor makes a new server of that dimension holding the two ends, referenced
    // only by this edge.
    Edge<T> own(3);
    EXPECT_EQ(own.size(), 2);
    EXPECT_EQ(own.dimension(), 3);
    EXPECT_EQ(own.server()->refs(), 1);
    EXPECT_TRUE(own.isOpen());

    Vertices<T> list = makeVertices<T>({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
    // After shift(1), position 0 of the list is server index 1. A view over positions 0 and 2
    // therefore has ends 1 and 3, shares the list's storage and adds a second reference.
    list.shift(1);
    Edge<T> view(list, 0, 2);
    EXPECT_EQ(view.server(), list.server());
    EXPECT_EQ(list.server()->refs(), 2);
    EXPECT_EQ(endsOf(view), (std::vector<int>{1, 3}));
    EXPECT_EQ(&view.vertex(0), &list.vertex(0));

    // An edge is a curve: it takes whatever curve it is assigned, vertex count included.
    Curve<T> five = makeCurve<T>({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, false);
    // view is first rebound to a copy of own, then assigned a closed five-vertex curve through its
    // Curve base. It takes that size and the closed curve's type 0, not the edge's 1.
    view = Edge<T>(own);
    static_cast<Curve<T>&>(view) = five;
    EXPECT_EQ(view.size(), 5);
    EXPECT_EQ(view.type(), 0);

    // The clone shares the source's server instead of copying the vertices.
    std::unique_ptr<Edge<T>> copy(own.clone());
    EXPECT_EQ(copy->server(), own.server());
    EXPECT_TRUE(copy->isOpen());
}

TYPED_TEST(FloatEdgeTest, HyperplaneCrossing)
{
    using T = TypeParam;
    // The plane is normal · x = offset, and result counts the crossings: 0 none, 1 a single point,
    // 2 the whole edge lying in the plane. In "crosses inside", z runs from 0 to 4 and the plane
    // is z = 1, so the point is (0, 0, 1).
    struct Case {
        const char* name;
        std::vector<double> a, b, normal;
        double offset;
        int result;
        std::vector<double> point; // empty: left as it was
    };
    const std::vector<Case> cases = {
        {"crosses inside", {0, 0, 0}, {0, 0, 4}, {0, 0, 1}, 1, 1, {0, 0, 1}},
        {"first end on the plane", {1, 2, 3}, {1, 2, 5}, {0, 0, 1}, 3, 1, {1, 2, 3}},
        {"second end on the plane", {1, 2, 3}, {1, 2, 5}, {0, 0, 1}, 5, 1, {1, 2, 5}},
        {"inside the plane", {1, 2, 3}, {4, 5, 3}, {0, 0, 1}, 3, 2, {1, 2, 3}},
        {"parallel at another offset", {1, 2, 3}, {4, 5, 3}, {0, 0, 1}, 4, 0, {}},
        {"wholly on one side", {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, 2, 0, {}},
        {"oblique plane", {0, 0, 0}, {2, 2, 0}, {1, 1, 0}, 2, 1, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Edge<T> e = makeEdge<T>(c.a, c.b);
        // p starts as {9, 9}, a size that no expected point has, so any write changes both its
        // size and its values.
        Vector<T> p = point<T>({9, 9});
        EXPECT_EQ(e.intersects(vectorOf<T>(c.normal), T(c.offset), p), c.result);
        if (c.point.empty())
            EXPECT_EQ(valuesOf(p), (std::vector<double>{9, 9}));
        else
            EXPECT_EQ(valuesOf(p), c.point);
    }

    // A two-coordinate normal against a three-dimensional edge fails in scalarProduct before p is
    // written, so p keeps {9}.
    const Edge<T> e = makeEdge<T>({0, 0, 0}, {0, 0, 4});
    Vector<T> p = point<T>({9});
    expectError<SizeError>(
        [&] {
            e.intersects(point<T>({0, 1}), T(1), p);
        },
        "T Vector<T>::scalarProduct(const Vector&) const", "The two vectors have different sizes");
    EXPECT_EQ(valuesOf(p), (std::vector<double>{9}));
}

TEST(IntEdgeTest, HyperplaneCrossingIsRefused)
{
    // Integer edges refuse hyperplane crossing altogether with a TypeError.
    const Edge<int> e = makeEdge<int>({0, 0}, {0, 4});
    Vector<int> p;
    expectError<TypeError>(
        [&] {
            e.intersects(point<int>({0, 1}), 1, p);
        },
        "int Edge<int>::intersects(...)", "Method not available for type 'int'");
}

TYPED_TEST(EdgeTest, SegmentAndLineIntersection)
{
    using T = TypeParam;
    // segments tells whether the two segments meet, and line whether this segment meets the whole
    // line through the other. Both are judged in the plane of the coordinates passed as the last
    // two arguments. Collinear overlap counts as no meeting for both.
    struct Case {
        const char* name;
        std::vector<double> a, b, c, d;
        bool segments;
        bool line;
        std::vector<double> point; // when the segments meet
    };
    const std::vector<Case> cases = {
        {"crossing", {0, 0}, {2, 0}, {1, -1}, {1, 1}, true, true, {1, 0}},
        {"T junction", {0, 0}, {2, 0}, {1, 0}, {1, 1}, true, true, {1, 0}},
        {"common end point", {0, 0}, {2, 0}, {2, 0}, {2, 3}, true, true, {2, 0}},
        {"collinear and overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false, false, {}},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false, false, {}},
        {"lines cross beyond the other", {0, 0}, {2, 0}, {1, 1}, {1, 2}, false, true, {}},
        {"lines cross beyond this one", {0, 0}, {2, 0}, {3, -1}, {3, 1}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Edge<T> e = makeEdge<T>(c.a, c.b);
        const Edge<T> f = makeEdge<T>(c.c, c.d);
        // Coordinates 0 and 1 form the plane, so these are ordinary 2-D segments.
        EXPECT_EQ(e.intersects(f, 0, 1), c.segments);
        EXPECT_EQ(e.intersectsLine(f, 0, 1), c.line);
        // p is written only when the segments meet. In the other cases it must keep {7}.
        Vector<T> p = point<T>({7});
        EXPECT_EQ(e.intersects(f, 0, 1, &p), c.segments);
        EXPECT_EQ(valuesOf(p), c.segments ? c.point : std::vector<double>{7});
    }

    // The line through the other edge is met at (1, 0), though the segments do not meet.
    const Edge<T> e = makeEdge<T>({0, 0}, {2, 0});
    const Edge<T> f = makeEdge<T>({1, 1}, {1, 2});
    Vector<T> p;
    EXPECT_TRUE(e.intersectsLine(f, 0, 1, &p));
    EXPECT_EQ(valuesOf(p), (std::vector<double>{1, 0}));

    // In the plane of coordinates 0 and 2 the point has those two coordinates.
    const Edge<T> g = makeEdge<T>({0, 5, 0}, {2, 7, 0});
    const Edge<T> h = makeEdge<T>({1, 9, -1}, {1, 9, 1});
    EXPECT_TRUE(g.intersects(h, 0, 2, &p));
    EXPECT_EQ(valuesOf(p), (std::vector<double>{1, 0}));

    // shallow views three elements of storage and cannot be resized, so writing a two-coordinate
    // point into it fails in setSize with a UsageError.
    Vector<T> storage = point<T>({5, 5, 5});
    Vector<T> shallow(ShallowView{}, storage.getData(), 3);
    expectError<UsageError>(
        [&] {
            e.intersects(makeEdge<T>({1, -1}, {1, 1}), 0, 1, &shallow);
        },
        "void Vector<T>::setSize(const int)", "This is a shallow vector (cannot be resized)");
}

TEST(IntEdgeTest, IntersectionPointIsTruncated)
{
    // The diagonals cross at (0.5, 0.5), which an int point stores truncated to (0, 0).
    const Edge<int> e = makeEdge<int>({0, 0}, {1, 1});
    const Edge<int> f = makeEdge<int>({0, 1}, {1, 0});
    Vector<int> p;
    EXPECT_TRUE(e.intersects(f, 0, 1, &p));
    EXPECT_EQ(valuesOf(p), (std::vector<double>{0, 0}));
    // Products beyond the int range still decide exactly.
    const int big = 2000000000;
    // The coordinate differences reach 4e9, so their products overflow int, yet the crossing is
    // still decided exactly. k lies along y = big only for x near -big, while g reaches y = big
    // only at x = big.
    const Edge<int> g = makeEdge<int>({-big, -big}, {big, big});
    const Edge<int> h = makeEdge<int>({-big, big}, {big, -big});
    EXPECT_TRUE(g.intersects(h, 0, 1));
    const Edge<int> k = makeEdge<int>({-big, big}, {-big + 1, big});
    EXPECT_FALSE(g.intersects(k, 0, 1));
}

TYPED_TEST(FloatEdgeTest, ClosestPoint)
{
    using T = TypeParam;
    // The result is the unclamped parameter t along the edge, from first to second end, and foot
    // is the nearest point clamped to the segment. For (6, 1), t = 24 / 16 = 1.5 and foot is the
    // end (4, 0). For (1, -3), t = 4 / 16 = 0.25 and foot is (1, 0).
    const Edge<T> e = makeEdge<T>({0, 0}, {4, 0});
    Vector<T> foot;
    EXPECT_EQ(e.closestPoint(point<T>({6, 1}), foot), T(1.5));
    EXPECT_EQ(valuesOf(foot), (std::vector<double>{4, 0}));
    EXPECT_EQ(e.closestPoint(point<T>({-2, 3}), foot), T(-0.5));
    EXPECT_EQ(valuesOf(foot), (std::vector<double>{0, 0}));
    EXPECT_EQ(e.closestPoint(point<T>({1, -3}), foot), T(0.25));
    EXPECT_EQ(valuesOf(foot), (std::vector<double>{1, 0}));

    // A zero-length edge gives t = 0 and its single point as the foot.
    const Edge<T> dot = makeEdge<T>({2, 2}, {2, 2});
    EXPECT_EQ(dot.closestPoint(point<T>({5, 5}), foot), T(0));
    EXPECT_EQ(valuesOf(foot), (std::vector<double>{2, 2}));
}

TYPED_TEST(EdgeTest, ClosestPointOfAnotherDimension)
{
    using T = TypeParam;
    // A three-dimensional point against a two-dimensional edge fails in the vector subtraction,
    // and foot keeps {8}.
    const Edge<T> e = makeEdge<T>({0, 0}, {4, 0});
    Vector<T> foot = point<T>({8});
    expectError<SizeError>(
        [&] {
            e.closestPoint(point<T>({1, 2, 3}), foot);
        },
        "Vector<T> Vector<T>::operator-(const Vector&) const", "Incompatible vector dimensions");
    EXPECT_EQ(valuesOf(foot), (std::vector<double>{8}));
}

TEST(IntEdgeTest, ClosestPointDividesInIntegers)
{
    // With int, t is the dot product divided by the squared length 16, truncating toward zero. (3,
    // 1) gives 12 / 16 = 0, (5, 0) gives 20 / 16 = 1, (-6, 0) gives -24 / 16 = -1 and (-2, 0)
    // gives -8 / 16 = 0. The foot is clamped to an end.
    const Edge<int> e = makeEdge<int>({0, 0}, {4, 0});
    Vector<int> foot;
    EXPECT_EQ(e.closestPoint(point<int>({3, 1}), foot), 0); // 12 / 16
    EXPECT_EQ(valuesOf(foot), (std::vector<double>{0, 0}));
    EXPECT_EQ(e.closestPoint(point<int>({5, 0}), foot), 1);
    EXPECT_EQ(valuesOf(foot), (std::vector<double>{4, 0}));
    EXPECT_EQ(e.closestPoint(point<int>({-6, 0}), foot), -1); // -24 / 16 truncated
    EXPECT_EQ(valuesOf(foot), (std::vector<double>{0, 0}));
    EXPECT_EQ(e.closestPoint(point<int>({-2, 0}), foot), 0);
}
