/*
 * Typed tests of ShapeSetGroup, a list of ShapeSet pointers that allows the same set more than
 * once. They cover remove, copying, and average, which builds a new ShapeSet of the per-index
 * averages of the members' shapes. groupPoints allocates two vertices whose coordinates scale with
 * an offset, so averages are easy to work out: offsets 1 and 3 give (2,0,0) and (0,2,1). The
 * failure cases check the exact error for shapes of different types and for a member with fewer
 * shapes than the first.
 */
#include <gtest/gtest.h>

#include "core/geometry/Vertices.h"
#include "core/registration/ShapeSetGroup.h"
#include "tests/core/registration/WarpTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {
template <class T> class ShapeSetGroupTest : public ::testing::Test {};
TYPED_TEST_SUITE(ShapeSetGroupTest, FloatGeometryTypes);

template <class T> Vertices<T>* groupPoints(double offset)
{
    // The vertices are (offset,0,0) and (0,offset,1). They are allocated with new and handed to
    // the set they are added to.
    return new Vertices<T>(makeVertices<T>({{offset, 0, 0}, {0, offset, 1}}));
}
} // namespace

TYPED_TEST(ShapeSetGroupTest, RemoveTakesOutEveryEntryOfThePointer)
{
    using T = TypeParam;
    ShapeSet<T> a, b, c, absent;
    ShapeSetGroup<T> group;
    // a is added twice, so the group holds 4 entries.
    for (ShapeSet<T>* s : {&a, &b, &a, &c})
        group.add(s);
    ShapeSetGroup<T> copy(group);
    // Removing a set that is not in the group changes nothing.
    group.remove(&absent);
    EXPECT_EQ(group.size(), 4);
    // Both entries of a go, and b and c keep their order.
    group.remove(&a);
    ASSERT_EQ(group.size(), 2);
    EXPECT_EQ(group.at(0), &b);
    EXPECT_EQ(group.at(1), &c);
    // The copy keeps its own list of the shared sets.
    ASSERT_EQ(copy.size(), 4);
    EXPECT_EQ(copy.at(2), &a);
    const ShapeSetGroup<T>& constant = copy;
    EXPECT_EQ(constant.at(3), &c);
}

TYPED_TEST(ShapeSetGroupTest, AverageOfEmptyAndOneMemberGroups)
{
    using T = TypeParam;
    // An empty group and a group whose only set is empty both average to an empty set.
    EXPECT_EQ(ShapeSetGroup<T>().average().size(), 0);
    ShapeSet<T> empty;
    ShapeSetGroup<T> emptyMember;
    emptyMember.add(&empty);
    EXPECT_EQ(emptyMember.average().size(), 0);

    OwnedSet<T> one;
    one.set.add(groupPoints<T>(1), true);
    one.set.add(groupPoints<T>(2), false);
    ShapeSetGroup<T> group;
    group.add(&one.set);
    OwnedSet<T> mean;
    mean.set = group.average();
    ASSERT_EQ(mean.set.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // The mean holds new shapes, with the member's coordinates and reference flags.
        EXPECT_NE(mean.set.at(i), one.set.at(i));
        EXPECT_EQ(coordinates(*mean.set.at(i)), coordinates(*one.set.at(i)));
        EXPECT_EQ(mean.set.isReference(i), one.set.isReference(i));
    }
}

TYPED_TEST(ShapeSetGroupTest, AverageIsPerIndexAndFlagsOnlyCommonReferences)
{
    using T = TypeParam;
    OwnedSet<T> a, b;
    a.set.add(groupPoints<T>(1), true);
    a.set.add(groupPoints<T>(2), true);
    b.set.add(groupPoints<T>(3), true);
    b.set.add(groupPoints<T>(6), false);
    // Shape indices run only over the first member's two shapes, so this third shape is ignored.
    b.set.add(groupPoints<T>(9), true); // beyond the first member's shapes
    ShapeSetGroup<T> group;
    group.add(&a.set);
    group.add(&b.set);
    OwnedSet<T> mean;
    mean.set = group.average();
    ASSERT_EQ(mean.set.size(), 2);
    // Shape 0 averages offsets 1 and 3 to 2, and shape 1 averages 2 and 6 to 4.
    EXPECT_EQ(coordinates(*mean.set.at(0)), (Points{{2, 0, 0}, {0, 2, 1}}));
    EXPECT_EQ(coordinates(*mean.set.at(1)), (Points{{4, 0, 0}, {0, 4, 1}}));
    // Shape 1 is a reference in a only, so the mean's shape 1 is not.
    EXPECT_TRUE(mean.set.isReference(0));
    EXPECT_FALSE(mean.set.isReference(1));
    // The members' shapes did not move.
    EXPECT_EQ(coordinates(*a.set.at(0)), (Points{{1, 0, 0}, {0, 1, 1}}));
}

TYPED_TEST(ShapeSetGroupTest, AverageRefusesMismatchedMembers)
{
    using T = TypeParam;
    OwnedSet<T> a, b, shorter;
    a.set.add(groupPoints<T>(1), true);
    a.set.add(groupPoints<T>(1), true);
    b.set.add(groupPoints<T>(2), true);
    // A QuadMesh at index 1 against a's Vertices makes the per-index average fail.
    b.set.add(new QuadMesh<T>(threeSquares<T>()), true);
    shorter.set.add(groupPoints<T>(1), true);

    ShapeSetGroup<T> types;
    types.add(&a.set);
    types.add(&b.set);
    // Shape 0 is averaged before shape 1 fails; the leak checker sees that it is released.
    expectError<UsageError>([&] { types.average(); }, "Shape<T>& ShapeSet<T>::average() const",
                            "Shapes in this set are not of the same type");

    // The member with one shape fails against a first member with two.
    ShapeSetGroup<T> sizes;
    sizes.add(&a.set);
    sizes.add(&shorter.set);
    expectError<SizeError>([&] { sizes.average(); }, "ShapeSet<T> ShapeSetGroup<T>::average() const",
                           "A member holds fewer shapes than the first member");
}
