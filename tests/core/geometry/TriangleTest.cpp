/*
 * Typed GoogleTest suites that pin down Triangle: construction and server sharing, the raw and
 * unit normal, point containment within a plane band, segment crossing codes, closest point and
 * distance, and the errors for mismatched sizes or an int coordinate type. TriangleTest runs over
 * GeometryTypes and FloatTriangleTest over FloatGeometryTypes, so checks that need a floating type
 * go in the latter. Each case table runs under SCOPED_TRACE so a failure names its case. Most
 * cases share kRight, whose corners the cases show to be V0 (0,0,0), V1 (1,0,0) and V2 (0,1,0).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/geometry/Triangle.h"
#include "tests/core/geometry/MeshTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class TriangleTest : public ::testing::Test {
};
TYPED_TEST_SUITE(TriangleTest, GeometryTypes);

template <class T> class FloatTriangleTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FloatTriangleTest, FloatGeometryTypes);

// Built once at namespace scope and copied into each triangle by makeTriangle, so no test can
// change it for another.
const Points kRight = rightTriangle();

} // namespace

TYPED_TEST(TriangleTest, ConstructionAndViews)
{
    using T = TypeParam;
    // A default triangle has no server, counts as closed and reports type 0.
    Triangle<T> empty;
    EXPECT_TRUE(empty.isClosed());
    EXPECT_EQ(empty.type(), 0);
    EXPECT_EQ(empty.server(), nullptr);

    // The sizing constructor makes its own server with three vertices in dimension 3 and indexes
    // them in order.
    Triangle<T> own(3);
    EXPECT_EQ(own.size(), 3);
    EXPECT_EQ(own.dimension(), 3);
    EXPECT_EQ(indicesOf(own), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(own.isClosed());

    // Positions in the list, not server indices.
    Vertices<T> list(1, 10, 0, 0);
    // After keepVertices(7, 9) the list positions 0, 1 and 2 hold server indices 7, 8 and 9, so
    // positions 2, 0, 1 give 9, 7, 8.
    list.keepVertices(7, 9);
    Triangle<T> view(list, 2, 0, 1);
    EXPECT_EQ(indicesOf(view), (std::vector<int>{9, 7, 8}));
    EXPECT_EQ(view.server(), list.server());
    EXPECT_TRUE(view.isClosed());

    // Copies share the server: a vertex moved through it moves for both.
    Triangle<T> tri = makeTriangle<T>(kRight);
    Triangle<T> copy(tri);
    std::unique_ptr<Triangle<T>> clone(tri.clone());
    tri.server()->vertex(2)[2] = 5;
    EXPECT_EQ(copy.vertex(2)[2], T(5));
    EXPECT_EQ(clone->vertex(2)[2], T(5));
    // One reference each for tri, copy and clone.
    EXPECT_EQ(tri.server()->refs(), 3);
}

TYPED_TEST(TriangleTest, UnnormalisedNormal)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        Points corners;
        std::vector<double> normal;
    };
    // normal(false) is the raw cross product of the edges from V0, so its length is twice the
    // area: for the third case (2,0,0) x (0,0,3) = (0,-6,0) for an area of 3. Reversing the
    // winding flips its sign, and collinear corners give zero.
    const std::vector<Case> cases = {
        {"counter-clockwise", kRight, {0, 0, 1}},
        {"clockwise", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 0, -1}},
        {"twice the area long", {{0, 0, 0}, {2, 0, 0}, {0, 0, 3}}, {0, -6, 0}},
        {"collinear", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(valuesOf(makeTriangle<T>(c.corners).normal(false)), c.normal);
    }
}

TYPED_TEST(FloatTriangleTest, UnitNormal)
{
    using T = TypeParam;
    // normal(true) scales the raw normal to length 1.
    EXPECT_EQ(valuesOf(makeTriangle<T>(kRight).normal(true)), (std::vector<double>{0, 0, 1}));
    // A zero normal stays zero.
    EXPECT_EQ(valuesOf(makeTriangle<T>({{1, 2, 3}, {1, 2, 3}, {4, 5, 6}}).normal(true)),
              (std::vector<double>{0, 0, 0}));
    // The raw normal here is (0,-6,0); only its length is checked, within the type's tolerance.
    const Vector<T> n = makeTriangle<T>({{0, 0, 0}, {2, 0, 0}, {0, 0, 3}}).normal(true);
    EXPECT_NEAR(static_cast<double>(n.norm()), 1, closeTolerance<T>());
}

TYPED_TEST(FloatTriangleTest, Contains)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        std::vector<double> p;
        bool inside;
    };
    // The edge V0-V1 and all three corners count as inside, while the edge V2-V0 does not; the
    // last case is inside in x and y but off the plane.
    const std::vector<Case> cases = {
        {"interior", {0.25, 0.25, 0}, true},
        {"on the edge V0-V1", {0.5, 0, 0}, true},
        {"vertex V0", {0, 0, 0}, true},
        {"vertex V1", {1, 0, 0}, true},
        {"vertex V2", {0, 1, 0}, true},
        {"outside in the plane", {2, 2, 0}, false},
        // The even-odd rule counts the points of this edge outside.
        {"on the edge V2-V0", {0, 0.5, 0}, false},
        {"off the plane", {0.25, 0.25, 0.5}, false},
    };
    const Triangle<T> tri = makeTriangle<T>(kRight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tri.contains(vectorOf<T>(c.p)), c.inside);
        // A longer normal of the same direction changes only the plane band.
        EXPECT_EQ(tri.contains(vectorOf<T>(c.p), vectorOf<T>({0, 0, 2})), c.inside);
    }
    // An open flag means no inside at all.
    Triangle<T> open = makeTriangle<T>(kRight);
    // The point is the interior case above, which a closed triangle contains.
    open.setOpen(true);
    EXPECT_FALSE(open.contains(vectorOf<T>({0.25, 0.25, 0})));
}

TEST(TriangleBandTest, PlaneBandIsEpsilonAlongTheGivenNormal)
{
    // The band is 1e-15 for double along a unit normal, strict; it scales with the normal.
    const Triangle<double> tri = makeTriangle<double>(kRight);
    // With a unit normal, 1e-16 off the plane is inside and 1e-14 is outside. The offset is
    // measured through the given normal: with (0,0,100), 1e-16 gives 1e-14 and falls outside; with
    // (0,0,0.01), 1e-14 gives 1e-16 and falls inside.
    EXPECT_TRUE(tri.contains(vectorOf<double>({0.25, 0.25, 1e-16})));
    EXPECT_FALSE(tri.contains(vectorOf<double>({0.25, 0.25, 1e-14})));
    EXPECT_FALSE(
        tri.contains(vectorOf<double>({0.25, 0.25, 1e-16}), vectorOf<double>({0, 0, 100})));
    EXPECT_TRUE(
        tri.contains(vectorOf<double>({0.25, 0.25, 1e-14}), vectorOf<double>({0, 0, 0.01})));

    // For float, 1e-7 off the plane is inside and 1e-5 is outside.
    const Triangle<float> small = makeTriangle<float>(kRight);
    EXPECT_TRUE(small.contains(vectorOf<float>({0.25, 0.25, 1e-7})));
    EXPECT_FALSE(small.contains(vectorOf<float>({0.25, 0.25, 1e-5})));
}

TYPED_TEST(FloatTriangleTest, SegmentCrossings)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        std::vector<double> a, b;
        int result;
        std::vector<double> point; // {9, 9, 9}: left as it was
    };
    // Result 1 is an interior crossing, 2 a crossing on an edge or a corner, and 0 no crossing. A
    // segment that crosses the plane outside still writes the plane point. A segment lying in the
    // plane writes its start point a, and it gets 2 only when it crosses an edge.
    const std::vector<Case> cases = {
        {"crosses the interior", {0.25, 0.25, -1}, {0.25, 0.25, 1}, 1, {0.25, 0.25, 0}},
        {"crosses on the edge V0-V1", {0.5, 0, -1}, {0.5, 0, 1}, 2, {0.5, 0, 0}},
        {"crosses on the edge V2-V0", {0, 0.5, -1}, {0, 0.5, 1}, 0, {0, 0.5, 0}},
        {"crosses at a vertex", {0, 0, -1}, {0, 0, 1}, 2, {0, 0, 0}},
        {"one end on the triangle", {0.25, 0.25, 0}, {0.25, 0.25, 1}, 1, {0.25, 0.25, 0}},
        {"crosses the plane outside", {2, 2, -1}, {2, 2, 1}, 0, {2, 2, 0}},
        {"ends before the plane", {0.25, 0.25, 1}, {0.25, 0.25, 2}, 0, {9, 9, 9}},
        {"parallel off the plane", {0, 0, 1}, {1, 1, 1}, 0, {9, 9, 9}},
        {"in the plane across an edge", {-1, 0.25, 0}, {2, 0.25, 0}, 2, {-1, 0.25, 0}},
        {"in the plane wholly inside", {0.1, 0.1, 0}, {0.2, 0.2, 0}, 0, {0.1, 0.1, 0}},
    };
    const Triangle<T> tri = makeTriangle<T>(kRight);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Edge<T> segment = makeEdge<T>(c.a, c.b);
        // Reset before each call so that a case which writes nothing can be told apart.
        Vector<T> point = vectorOf<T>({9, 9, 9});
        EXPECT_EQ(tri.intersects(segment, point), c.result);
        expectNear({valuesOf(point)}, {c.point}, closeTolerance<T>());
        point = vectorOf<T>({9, 9, 9});
        // Passing the normal (0,0,1) must give the same code; the point is not checked again.
        EXPECT_EQ(tri.intersects(segment, point, vectorOf<T>({0, 0, 1})), c.result);
    }
}

TEST(TriangleCollinearTest, ZeroNormalProjectsOntoTheLastTwoCoordinates)
{
    // Every segment lies in the "plane" of a zero normal; the edges decide on (y, z).
    const Triangle<double> line = makeTriangle<double>({{0, 0, 0}, {0, 1, 1}, {0, 2, 2}});
    Vector<double> point(3);
    // In (y, z) the segment runs from (0,1) to (1,0) and crosses the edge along y = z, so the
    // result is 2 and point takes the start point (5,0,1).
    EXPECT_EQ(line.intersects(makeEdge<double>({5, 0, 1}, {5, 1, 0}), point), 2);
    EXPECT_EQ(valuesOf(point), (std::vector<double>{5, 0, 1}));
    // In (y, z) this segment lies at z = 0 from y = 3 to y = 4, away from the corners that run
    // from (0,0) to (2,2), so it misses.
    EXPECT_EQ(line.intersects(makeEdge<double>({5, 3, 0}, {5, 4, 0}), point), 0);
    // Every point lies in the plane of a zero normal, so (y, z) alone decides.
    EXPECT_TRUE(line.contains(vectorOf<double>({7, 1, 1})));
    EXPECT_FALSE(line.contains(vectorOf<double>({7, 1, 0})));
}

TYPED_TEST(FloatTriangleTest, ClosestPoint)
{
    using T = TypeParam;
    // The obtuse triangles put the closest point on an edge beside the obtuse corner rather than
    // on that corner. For obtuseAtV1 the point (2.5,-0.2) drops onto the edge from (2,0) to (3,1)
    // at (2.15,0.15), which is 0.35 away in both x and y, about 0.494975.
    const Points obtuseAtV0 = {{0, 0, 0}, {1, 0, 0}, {-1, 1, 0}};
    const Points obtuseAtV1 = {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}};
    const Points obtuseAtV2 = {{0, 0, 0}, {1, 3, 0}, {0, 2, 0}};
    struct Case {
        const char* name;
        Points corners;
        std::vector<double> p, closest;
        double distance;
    };
    const std::vector<Case> cases = {
        {"above the interior", kRight, {0.25, 0.25, 1}, {0.25, 0.25, 0}, 1},
        {"behind V0", kRight, {-1, -1, 0}, {0, 0, 0}, std::sqrt(2.0)},
        {"beyond the edge V0-V1", kRight, {0.5, -1, 0}, {0.5, 0, 0}, 1},
        {"beyond the edge V0-V2", kRight, {-1, 0.5, 0}, {0, 0.5, 0}, 1},
        {"beyond the edge V1-V2", kRight, {1, 1, 0}, {0.5, 0.5, 0}, std::sqrt(0.5)},
        {"towards V1", kRight, {2, -0.5, 0}, {1, 0, 0}, std::sqrt(1.25)},
        {"towards V2", kRight, {-0.5, 2, 0}, {0, 1, 0}, std::sqrt(1.25)},
        {"on a vertex", kRight, {0, 1, 0}, {0, 1, 0}, 0},
        {"behind an obtuse V0", obtuseAtV0, {0.5, -1, 0}, {0.5, 0, 0}, 1},
        {"towards an obtuse V1", obtuseAtV1, {2.5, -0.2, 0}, {2.15, 0.15, 0}, 0.494975},
        {"towards an obtuse V2", obtuseAtV2, {-0.2, 2.5, 0}, {0.15, 2.15, 0}, 0.494975},
        {"in two dimensions", {{0, 0}, {1, 0}, {0, 1}}, {1, 1}, {0.5, 0.5}, std::sqrt(0.5)},
        // Degenerate triangles are measured along their edges.
        {"collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {1.5, 1, 0}, {1.5, 0, 0}, 1},
        {"one point", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {1, 1, 3}, {1, 1, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector<T> closest;
        const T d = makeTriangle<T>(c.corners).closestPoint(vectorOf<T>(c.p), closest);
        // The distance uses a fixed 1e-5 for every type because the table rounds 0.494975.
        EXPECT_NEAR(static_cast<double>(d), c.distance, 1e-5);
        expectNear({valuesOf(closest)}, {c.closest}, closeTolerance<T>());
    }
}

TYPED_TEST(FloatTriangleTest, DimensionErrors)
{
    using T = TypeParam;
    // A two-coordinate triangle: normal, contains and intersects all go through vectorProduct,
    // which needs size 3.
    const Triangle<T> flat = makeTriangle<T>({{0, 0}, {1, 0}, {0, 1}});
    const char* const cross = "At least one vector have a size different from 3";
    Vector<T> point(2);
    expectError<SizeError>([&] { flat.normal(false); }, "Vector vectorProduct(const Vector&) const",
                           cross);
    expectError<SizeError>(
        [&] {
            flat.contains(vectorOf<T>({0.1, 0.1}));
        },
        "Vector vectorProduct(const Vector&) const", cross);
    expectError<SizeError>(
        [&] {
            flat.intersects(makeEdge<T>({0, 0}, {1, 1}), point);
        },
        "Vector vectorProduct(const Vector&) const", cross);

    const Triangle<T> tri = makeTriangle<T>(kRight);
    expectError<SizeError>(
        [&] {
            // A normal of size 2 against three coordinates fails in scalarProduct.
            tri.contains(vectorOf<T>({0, 0, 0}), vectorOf<T>({0, 1}));
        },
        "T Vector<T>::scalarProduct(const Vector&) const", "The two vectors have different sizes");
    Vector<T> closest;
    expectError<SizeError>(
        [&] {
            // A 2D point against a 3D triangle fails at the subtraction.
            tri.closestPoint(vectorOf<T>({0, 0}), closest);
        },
        "Vector<T> Vector<T>::operator-(const Vector&) const", "Incompatible vector dimensions");
}

TEST(TriangleIntTest, GeometryNeedsAFloatingType)
{
    const Triangle<int> tri = makeTriangle<int>(kRight);
    // The raw normal is exact in int. The other calls throw TypeError from the routines named with
    // them: closestPoint, the edge's intersects, epsilon and normalize.
    EXPECT_EQ(valuesOf(tri.normal(false)), (std::vector<double>{0, 0, 1}));
    Vector<int> point(3), closest(3);
    expectError<TypeError>([&] { tri.closestPoint(point, closest); },
                           "int Triangle<int>::closestPoint(...) const", kNotForInt);
    expectError<TypeError>(
        [&] {
            tri.intersects(makeEdge<int>({0, 0, -1}, {0, 0, 1}), point);
        },
        "int Edge<int>::intersects(...)", kNotForInt);
    expectError<TypeError>([&] { tri.contains(point); }, "int Vector<int>::epsilon()", kNotForInt);
    expectError<TypeError>([&] { tri.normal(true); }, "void Vector<int>::normalize()", kNotForInt);
}
