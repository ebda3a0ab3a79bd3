/*
 * Typed tests of ShapeSetRigidFit, which moves every shape of a set onto a target by a rigid
 * motion found from the reference shapes, and of ShapeSetGroupRegistration::residuals. Members
 * come from groupMember at poses from groupPoses. The tests check several things: the motion
 * applied is the reported rotation and translation, all three shapes reach the target, the error
 * history falls, and a second fit appends to that history. They also check that fitting a set onto
 * itself changes nothing, that too few references are refused, and the order and errors of the
 * pair residuals.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "core/registration/ShapeSetGroupRegistration.h"
#include "core/registration/ShapeSetRigidFit.h"
#include "tests/core/registration/WarpTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {
template <class T> class ShapeSetRigidFitTest : public ::testing::Test {};
TYPED_TEST_SUITE(ShapeSetRigidFitTest, FloatGeometryTypes);

template <class T> double rigidFitTolerance()
{
    // float gets a looser tolerance than double.
    return std::is_same_v<T, float> ? 1e-3 : 1e-9;
}

// A member that holds two references and a point set, moved by pose p.
template <class T> void rigidFitMember(OwnedSet<T>& member, int p)
{
    const GroupPose pose = groupPoses()[p];
    groupMember<T>(member, 2, pose.rotation, pose.translation);
}
} // namespace

TYPED_TEST(ShapeSetRigidFitTest, BringsARigidCopyOntoTheTarget)
{
    using T = TypeParam;
    OwnedSet<T> target, moving;
    rigidFitMember(target, 0);
    rigidFitMember(moving, 1);
    const std::vector<Points> before = groupCoordinates(moving.set);
    ShapeSetRigidFit<T> fit;
    // The fit moves the moving set in place, which is why before and after differ.
    fit.fit(moving.set, target.set);
    const std::vector<Points> after = groupCoordinates(moving.set);
    // Every shape moved, the point set that takes no part in the fit too.
    EXPECT_LT(groupMotionError(fit.getRotation(), fit.getTranslation(), before, after),
              rigidFitTolerance<T>());
    const std::vector<Points> goal = groupCoordinates(target.set);
    for (int s = 0; s < 3; ++s)
        EXPECT_LT(warpMaxDifference(after[s], goal[s]), 10 * rigidFitTolerance<T>());
    const std::vector<T>& history = fit.getHistory();
    ASSERT_GE(history.size(), 2u);
    // The first entry is above 0.1, which shows the fit started far off. The last is below
    // tolerance.
    EXPECT_GT(history.front(), T(0.1));
    EXPECT_LT(static_cast<double>(history.back()), rigidFitTolerance<T>());

    // A second fit of the same record starts again from the identity and appends.
    const std::size_t entries = history.size();
    // The set is already aligned, so the new rotation is near identity. Entry `entries` is the
    // first entry this fit adds.
    fit.fit(moving.set, target.set);
    EXPECT_LT(warpMaxDifference(warpRowsOf(fit.getRotation()), warpIdentity3()),
              10 * rigidFitTolerance<T>());
    EXPECT_LT(static_cast<double>(fit.getHistory()[entries]), rigidFitTolerance<T>());
    EXPECT_GT(fit.getHistory().size(), entries);
}

TYPED_TEST(ShapeSetRigidFitTest, TheTargetItselfStaysWithTheIdentity)
{
    using T = TypeParam;
    OwnedSet<T> set;
    rigidFitMember(set, 2);
    const std::vector<Points> before = groupCoordinates(set.set);
    ShapeSetRigidFit<T> fit;
    // A 7 is put in the history first. It is still the only entry afterwards, so the self-fit adds
    // no history.
    fit.getHistory().push_back(T(7));
    fit.fit(set.set, set.set);
    // Exact equality: the identity is kept unchanged, not recomputed.
    EXPECT_EQ(warpRowsOf(fit.getRotation()), warpIdentity3());
    EXPECT_EQ(fit.getTranslation(), point<T>({0, 0, 0}));
    EXPECT_EQ(fit.getHistory(), std::vector<T>{T(7)});
    EXPECT_EQ(groupCoordinates(set.set), before);
}

TYPED_TEST(ShapeSetRigidFitTest, RefusesSetsWithoutMatchingReferences)
{
    using T = TypeParam;
    OwnedSet<T> target, noReferences, oneReference;
    rigidFitMember(target, 0);
    noReferences.set.add(new Vertices<T>(makeVertices<T>({{0, 0, 0}})), false);
    oneReference.set.add(new Vertices<T>(makeVertices<T>({{0, 0, 0}})), true);
    ShapeSetRigidFit<T> fit;
    // A set with no references fails inside Vector::mean on an empty vector.
    expectError<SizeError>([&] { fit.fit(noReferences.set, target.set); }, "T Vector<T>::mean() const",
                           "This vector is empty.");
    // A target with one reference against a moving set with two.
    expectError<SizeError>([&] { fit.fit(target.set, oneReference.set); },
                           "void ShapeSetRigidFit<T>::fit(ShapeSet<T>&,const ShapeSet<T>&)",
                           "The target holds fewer reference shapes than the moving set");
}

TYPED_TEST(ShapeSetRigidFitTest, ResidualsComeInPairOrder)
{
    using T = TypeParam;
    // Members shifted along x by 0, 1 and 3: each pair is apart by the difference of shifts.
    OwnedSet<T> members[3];
    // The pairs (0,1), (0,2) and (1,2) are 1, 3 and 2 apart, each counted for the two references,
    // giving {1,1,3,3,2,2}.
    const double shifts[] = {0, 1, 3};
    ShapeSetGroup<T> group;
    for (int i = 0; i < 3; ++i) {
        groupMember<T>(members[i], 2, warpIdentity3(), {shifts[i], 0, 0});
        group.add(&members[i].set);
    }
    const Vector<T> r = ShapeSetGroupRegistration<T>::residuals(group);
    const std::vector<double> expected = {1, 1, 3, 3, 2, 2};
    ASSERT_EQ(r.getSize(), 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(static_cast<double>(r[k]), expected[k], rigidFitTolerance<T>());

    ShapeSetGroup<T> one;
    one.add(&members[0].set);
    // A single member forms no pair, so there are no residuals.
    EXPECT_EQ(ShapeSetGroupRegistration<T>::residuals(one).getSize(), 0);

    ShapeSetGroup<T> twice;
    twice.add(&members[1].set);
    twice.add(&members[1].set);
    // The same set twice makes squareDistances compare a shape with itself, which it refuses.
    expectError<ValueError>([&] { ShapeSetGroupRegistration<T>::residuals(twice); },
                            "Vector<T> Shape<T>::squareDistances(const Shape<T>&) const",
                            "Argument shape is equal to this");

    OwnedSet<T> fewer;
    groupMember<T>(fewer, 1, warpIdentity3(), {0, 0, 0});
    ShapeSetGroup<T> uneven;
    uneven.add(&members[0].set);
    uneven.add(&fewer.set);
    // A member with one reference is paired with a member that has two.
    expectError<SizeError>([&] { ShapeSetGroupRegistration<T>::residuals(uneven); },
                           "Vector<T> ShapeSetGroupRegistration<T>::residuals(const ShapeSetGroup<T>&)",
                           "A member holds fewer reference shapes than the member it is paired with");
}
