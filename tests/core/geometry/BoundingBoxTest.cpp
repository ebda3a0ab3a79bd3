/*
 * Exercises BoundingBox<T> and Grid<T> through typed Google Test suites, so each BoundingBox test
 * runs once per type in GeometryTypes, int included, and each Grid test once per type in
 * FloatGeometryTypes. The helpers box and expectCorners build a box from coordinate lists and
 * compare its corners as lists of doubles, so one set of expected numbers serves every element
 * type. Error cases go through expectError, which is given the exception type, the signature of
 * the function that reports it and the message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/geometry/BoundingBox.h"
#include "core/geometry/Grid.h"
#include "core/geometry/Vertices.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class BoundingBoxTest : public ::testing::Test {
};
TYPED_TEST_SUITE(BoundingBoxTest, GeometryTypes);

template <class T> class GridTest : public ::testing::Test {
};
TYPED_TEST_SUITE(GridTest, FloatGeometryTypes);

template <class T>
BoundingBox<T> box(std::initializer_list<double> min, std::initializer_list<double> max)
{
    return BoundingBox<T>(point<T>(min), point<T>(max));
}

template <class T>
void expectCorners(const BoundingBox<T>& b, const std::vector<double>& min,
                   const std::vector<double>& max)
{
    // valuesOf turns the corners into doubles, letting integer and floating boxes share the same
    // expected lists.
    EXPECT_EQ(valuesOf(b.min()), min);
    EXPECT_EQ(valuesOf(b.max()), max);
}

// Message given for int by methods that need a square root, raised from the Vector<int> member
// they call.
const char* const kRefusedInt = "Method not available for type 'int'";

} // namespace

TYPED_TEST(BoundingBoxTest, UnsetBox)
{
    using T = TypeParam;
    // A default box has empty corners: dimension 0, no extents and no axis to test, so contains
    // accepts any point.
    BoundingBox<T> unset;
    EXPECT_FALSE(unset.isValid());
    EXPECT_EQ(unset.dimension(), 0);
    EXPECT_EQ(unset.extents().getSize(), 0);
    EXPECT_TRUE(unset.contains(point<T>({1e6, -3})));
    EXPECT_EQ(unset.gridSize(1).getSize(), 0);
    const Vertices<T> corners = unset.corners();
    // With 0 axes there is 2^0 = 1 corner, itself with no coordinates.
    ASSERT_EQ(corners.size(), 1);
    EXPECT_EQ(corners.vertex(0).getSize(), 0);
    if constexpr (isFloating<T>) {
        EXPECT_EQ(unset.diagonal(), T(0));
    } else {
        expectError<TypeError>([&] { unset.diagonal(); },
                               "int Vector<int>::distance(const Vector&) const", kRefusedInt);
    }
    // Validity asks only that both corners have the same size; a reversed box such as {1} to {0}
    // still counts as valid.
    EXPECT_FALSE(box<T>({1}, {1, 2}).isValid());
    EXPECT_TRUE(box<T>({1}, {0}).isValid());
}

TYPED_TEST(BoundingBoxTest, QueriesOnEitherOrder)
{
    using T = TypeParam;
    // Corners given out of order: on axis 0 min is 3 and max is 1, so lower and upper take the
    // smaller and larger of the two, and extent(0) is 3 - 1 = 2.
    const BoundingBox<T> b = box<T>({3, 1}, {1, 6});
    EXPECT_EQ(b.lower(0), T(1));
    EXPECT_EQ(b.upper(0), T(3));
    EXPECT_EQ(b.lower(1), T(1));
    EXPECT_EQ(b.upper(1), T(6));
    EXPECT_EQ(b.extent(0), T(2));
    EXPECT_EQ(valuesOf(b.extents()), (std::vector<double>{2, 5}));
    // Centre of axis 0 is (0 + 3) / 2, which is 1.5 for floats and 1 for int.
    EXPECT_EQ(valuesOf(box<T>({0, 2}, {3, 6}).center()),
              (std::vector<double>{isFloating<T> ? 1.5 : 1.0, 4}));
    // Integer centres truncate toward zero.
    EXPECT_EQ(valuesOf(box<T>({-3}, {0}).center()),
              (std::vector<double>{isFloating<T> ? -1.5 : -1}));
    if constexpr (isFloating<T>) {
        EXPECT_EQ(box<T>({0, 0}, {3, 4}).diagonal(), T(5));
    }

    // Axis 2 is past the last axis of a 2-D box and -1 is negative; both are refused.
    expectError<UsageError>([&] { b.lower(2); }, "T BoundingBox<T>::lower(int) const",
                            "Axis out of range");
    expectError<UsageError>([&] { b.extent(-1); }, "T BoundingBox<T>::extent(int) const",
                            "Axis out of range");
    // extents checks the corner sizes itself, while center fails sooner, in the Vector addition of
    // the two corners.
    expectError<SizeError>(
        [&] {
            box<T>({0, 0}, {1}).extents();
        },
        "Vector<T> BoundingBox<T>::extents() const",
        "The max corner has fewer coordinates than the min corner");
    expectError<SizeError>(
        [&] {
            box<T>({0, 0}, {1}).center();
        },
        "Vector Vector<T>::operator+(const Vector&) const", "Incompatible vector dimensions");
}

TYPED_TEST(BoundingBoxTest, PointAndShapeTests)
{
    using T = TypeParam;
    const BoundingBox<T> b = box<T>({0, 0}, {2, 3});
    EXPECT_TRUE(b.contains(point<T>({0, 0})));
    EXPECT_TRUE(b.contains(point<T>({2, 3})));
    EXPECT_TRUE(b.contains(point<T>({1, 3})));
    EXPECT_TRUE(b.contains(point<T>({1, 1, 99}))); // further coordinates are not read
    EXPECT_FALSE(b.contains(point<T>({-1, 1})));
    EXPECT_FALSE(b.contains(point<T>({1, 4})));
    // Axis 0 holds min 2 and max 1, and contains does not reorder them: even a floating 1.5, lying
    // between 1 and 2, is refused.
    EXPECT_FALSE(box<T>({2, 0}, {1, 5}).contains(point<T>({1.5, 1})));
    if constexpr (isFloating<T>) {
        // A NaN coordinate fails every comparison, so it is never found outside the box.
        EXPECT_TRUE(b.contains(point<T>({std::numeric_limits<double>::quiet_NaN(), 1})));
    }
    // Extra point coordinates are allowed, but fewer than the box has are refused.
    expectError<SizeError>([&] { b.contains(point<T>({1})); },
                           "bool BoundingBox<T>::contains(const Vector<T>&) const",
                           "The point has fewer coordinates than the box");

    EXPECT_TRUE(b.containsAny(makeVertices<T>({{5, 5}, {1, 1}})));
    EXPECT_FALSE(b.containsAny(makeVertices<T>({{5, 5}, {-1, 1}})));
    EXPECT_FALSE(b.containsAny(Vertices<T>(2, 0, 1, 1)));
}

TYPED_TEST(BoundingBoxTest, Corners)
{
    using T = TypeParam;
    // Corner k takes the min on each axis whose bit in k is set and the max on the others: in 2-D,
    // 1 = 01b gives {0, 2} and 2 = 10b gives {1, 0}.
    EXPECT_EQ(coordinates(box<T>({0, 0}, {1, 2}).corners()),
              (Points{{1, 2}, {0, 2}, {1, 0}, {0, 0}}));
    const Vertices<T> c3 = box<T>({0, 0, 0}, {1, 2, 3}).corners();
    ASSERT_EQ(c3.size(), 8);
    EXPECT_EQ(coordinates(c3).front(), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(coordinates(c3).back(), (std::vector<double>{0, 0, 0}));
    // Corner 5 = 101b takes the min on axes 0 and 2 and the max on axis 1.
    EXPECT_EQ(coordinates(c3)[5], (std::vector<double>{0, 2, 0}));
    Vector<T> many;
    // 31 axes would mean 2^31 corners, which corners refuses.
    many.setZeros(31);
    expectError<SizeError>([&] { BoundingBox<T>(many, many).corners(); },
                           "Vertices<T> BoundingBox<T>::corners() const",
                           "Too many axes to list the corners");
}

TYPED_TEST(BoundingBoxTest, Union)
{
    using T = TypeParam;
    const BoundingBox<T> unset;
    const BoundingBox<T> a = box<T>({0, 0}, {1, 1});
    const BoundingBox<T> b = box<T>({2, -1}, {3, 0});
    // The union takes the smaller min and the larger max on each axis, whichever box calls.
    expectCorners(a.unite(b), {0, -1}, {3, 1});
    expectCorners(b.unite(a), {0, -1}, {3, 1});
    // An unset box adds nothing, and two unset boxes give a box with empty corners.
    expectCorners(unset.unite(b), {2, -1}, {3, 0});
    expectCorners(b.unite(unset), {2, -1}, {3, 0});
    const BoundingBox<T> none = unset.unite(BoundingBox<T>());
    EXPECT_EQ(none.min().getSize(), 0);
    EXPECT_EQ(none.max().getSize(), 0);
    // A point box grows to hold the other.
    expectCorners(box<T>({5, 5}, {5, 5}).unite(a), {0, 0}, {5, 5});
    // The other box needs at least as many axes as the caller; a 1-D box cannot join a 2-D one.
    expectError<SizeError>([&] { a.unite(box<T>({0}, {1})); },
                           "BoundingBox<T> BoundingBox<T>::unite(const BoundingBox&) const",
                           "The other box has fewer axes than this box");
}

TYPED_TEST(BoundingBoxTest, NormaliseAndEnlarge)
{
    using T = TypeParam;
    BoundingBox<T> b = box<T>({3, 1}, {1, 2});
    // normalize swaps min and max on each axis where min is larger, giving {1, 1} to {3, 2}.
    b.normalize();
    expectCorners(b, {1, 1}, {3, 2});
    // A vector enlargement takes v from min and adds it to max per axis: {1, 1} - {1, 2} = {0, -1}
    // and {3, 2} + {1, 2} = {4, 4}.
    b.enlarge(point<T>({1, 2}));
    expectCorners(b, {0, -1}, {4, 4});
    // A negative scalar shrinks the box: min {0, -1} + 3 = {3, 2}, max {4, 4} - 3 = {1, 1}.
    b.enlarge(T(-3));
    expectCorners(b, {3, 2}, {1, 1}); // shrunk past itself: reversed
    // The failed subtraction leaves both corners as they were, as the following check shows.
    expectError<SizeError>([&] { b.enlarge(point<T>({1})); },
                           "void Vector<T>::operator-=(const Vector&)",
                           "Incompatible vector dimensions");
    expectCorners(b, {3, 2}, {1, 1});
}

TYPED_TEST(BoundingBoxTest, WholeCells)
{
    using T = TypeParam;
    BoundingBox<T> b = box<T>({0, 0, 5}, {10, 10, 5});
    // gridSize counts cells of the step on each axis and moves the corners outward until whole
    // cells fill every axis.
    const Vector<int> n = b.gridSize(isFloating<T> ? T(3) : T(2));
    if constexpr (isFloating<T>) {
        // 4 cells of 3 on [0, 10] grow it by 1 on each side; an extent of 0 has no cell.
        EXPECT_EQ(valuesOf(n), (std::vector<double>{4, 4, 0}));
        expectCorners(b, {-1, -1, 5}, {11, 11, 5});
        // 10 / 2 is exactly 5 cells, so the box is left alone.
        BoundingBox<T> even = box<T>({0}, {10});
        EXPECT_EQ(valuesOf(even.gridSize(2)), (std::vector<double>{5}));
        expectCorners(even, {0}, {10});
    } else {
        // Integer step 2 divides [0, 10] exactly into 5 cells, so no corner moves.
        EXPECT_EQ(valuesOf(n), (std::vector<double>{5, 5, 0}));
        expectCorners(b, {0, 0, 5}, {10, 10, 5});
        BoundingBox<T> even = box<T>({0}, {10});
        // 10 / 3 rounds up to 4 cells spanning 12; the excess of 2 is split, one unit per side.
        EXPECT_EQ(valuesOf(even.gridSize(3)), (std::vector<double>{4}));
        expectCorners(even, {-1}, {11});
        // An odd excess puts the extra unit on the max side.
        BoundingBox<T> odd = box<T>({0}, {8});
        // 8 / 3 rounds up to 3 cells spanning 9; the excess of 1 goes to the max side.
        EXPECT_EQ(valuesOf(odd.gridSize(3)), (std::vector<double>{3}));
        expectCorners(odd, {0}, {9});
    }
    const char* const where = "Vector<int> BoundingBox<T>::gridSize(const T)";
    // A step of 0 or below is refused, and after each refusal the box keeps its corners.
    BoundingBox<T> kept = box<T>({0}, {10});
    expectError<ValueError>([&] { kept.gridSize(0); }, where, "The step is not positive");
    expectError<ValueError>([&] { kept.gridSize(T(-1)); }, where, "The step is not positive");
    if constexpr (isFloating<T>) {
        // A step of 1e-20 on an extent of 10 would need 1e21 cells.
        expectError<ValueError>([&] { kept.gridSize(T(1e-20)); }, where,
                                "Too many cells of this step");
    }
    expectCorners(kept, {0}, {10});
}

TYPED_TEST(GridTest, StepsAndNodes)
{
    using T = TypeParam;
    // A grid is valid only once it has both a box and a step or counts.
    Grid<T> g;
    EXPECT_FALSE(g.isValid());
    g.setBoundingBox(box<T>({0, 0}, {10, 7}));
    EXPECT_FALSE(g.isValid());
    // Step 3 on [0, 10] by [0, 7] gives 4 and 3 cells, and the box grows as gridSize does: 12 - 10
    // and 9 - 7 each split one unit per side, giving {-1, -1} to {11, 8}.
    g.setStep(3);
    EXPECT_TRUE(g.isValid());
    EXPECT_EQ(valuesOf(g.counts()), (std::vector<double>{4, 3}));
    const std::vector<double> s = valuesOf(g.step());
    EXPECT_NEAR(s[0], 3, closeTolerance<T>());
    EXPECT_NEAR(s[1], 3, closeTolerance<T>());
    expectCorners(g.boundingBox(), {-1, -1}, {11, 8});

    Grid<T> five;
    Vector<int> counts(1);
    counts[0] = 5;
    // Counts set before the box: 5 cells on [0, 10] are 2 wide, and nodes gives their centres 1,
    // 3, 5, 7, 9.
    five.setCounts(counts);
    five.setBoundingBox(box<T>({0}, {10}));
    std::vector<Vector<T>> axes(3);
    // axes starts with three entries and nodes leaves one per grid axis.
    five.nodes(axes);
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_EQ(valuesOf(axes[0]), (std::vector<double>{1, 3, 5, 7, 9}));
    counts[0] = 1;
    five.setCounts(counts);
    five.nodes(axes);
    // A single cell over [0, 10] has its node at the middle, 5.
    EXPECT_EQ(valuesOf(axes[0]), (std::vector<double>{5}));

    // A copy keeps both the counts and the box.
    const Grid<T> copy = five;
    EXPECT_EQ(valuesOf(copy.counts()), (std::vector<double>{1}));
    expectCorners(copy.boundingBox(), {0}, {10});
}

TYPED_TEST(GridTest, UnusableGridsAreRefused)
{
    using T = TypeParam;
    Grid<T> g;
    // Counts for one axis against a 2-D box leave the grid invalid, so step and nodes throw.
    g.setBoundingBox(box<T>({0, 0}, {1, 1}));
    Vector<int> counts(1);
    counts[0] = 2;
    g.setCounts(counts);
    std::vector<Vector<T>> axes;
    expectError<UsageError>([&] { g.step(); }, "Vector<T> Grid<T>::step() const",
                            "The grid is not valid");
    expectError<UsageError>([&] { g.nodes(axes); },
                            "void Grid<T>::nodes(vector<Vector<T> >&) const",
                            "The grid is not valid");
    // Two counts make the grid valid even with 0 cells on one axis, but step cannot divide an axis
    // that has no cells.
    counts.setSize(2);
    counts[0] = 2;
    counts[1] = 0;
    g.setCounts(counts);
    EXPECT_TRUE(g.isValid());
    expectError<UsageError>([&] { g.step(); }, "Vector<T> Grid<T>::step() const",
                            "The grid has an axis without cells");
}
