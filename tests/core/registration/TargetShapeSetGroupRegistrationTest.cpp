/*
 * Registers a group of posed members onto one chosen target member, then checks the result, the
 * histories, the progress and the refusals. TargetGroup builds each member with groupMember from a
 * fixed pose, so member 0 sits unmoved and the others are small rigid motions of the same shapes;
 * the group only points at the OwnedSet members. setTarget must come before apply, and a completed
 * apply appends entries to the mean and error histories that getHistories copies out.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "core/registration/TargetShapeSetGroupRegistration.h"
#include "tests/core/registration/WarpTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ProgressRecorder.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;
using voxira::testing::ProgressRecorder;

namespace {
template <class T> class TargetRegistrationTest : public ::testing::Test {};
TYPED_TEST_SUITE(TargetRegistrationTest, FloatGeometryTypes);

// The function signature that expectError matches for the usage errors raised by apply.
const char* const targetRegistrationWhere =
    "void TargetShapeSetGroupRegistration<T>::apply(ShapeSetGroup<T>&)";

// Float coordinates keep only about seven digits, so the float bound is far looser than the double
// one.
template <class T> double targetTolerance()
{
    return std::is_same_v<T, float> ? 2e-3 : 1e-8;
}

template <class T> struct TargetGroup {
    // n must stay at most 4, the number of slots here and of poses in groupPoses.
    OwnedSet<T> members[4];
    ShapeSetGroup<T> group;
    TargetGroup(int n, int references)
    {
        for (int i = 0; i < n; ++i) {
            // Pose 0 is a zero-angle turn with no shift, so member 0 keeps the coordinates
            // groupMember gives it.
            const GroupPose pose = groupPoses()[i];
            groupMember<T>(members[i], references, pose.rotation, pose.translation);
            group.add(&members[i].set);
        }
    }
};
} // namespace

TYPED_TEST(TargetRegistrationTest, MembersLandOnTheTarget)
{
    using T = TypeParam;
    // Three members with two reference meshes each; member 1, a moved one, becomes the target.
    TargetGroup<T> g(3, 2);
    const std::vector<Points> goal = groupCoordinates(g.members[1].set);
    std::vector<std::vector<Points>> before;
    for (int i = 0; i < 3; ++i)
        before.push_back(groupCoordinates(g.members[i].set));
    TargetShapeSetGroupRegistration<T> registration;
    // Prefilled so that the check below shows getHistories replaces the vectors' contents instead
    // of appending to them.
    std::vector<T> means = {T(1)}, errors = {T(1)};
    registration.getHistories(means, errors);
    EXPECT_TRUE(means.empty() && errors.empty());
    registration.setTarget(&g.members[1].set);
    EXPECT_EQ(registration.getTarget(), &g.members[1].set);
    registration.apply(g.group);

    // The target stays where it is: identity rotation, zero translation and unchanged coordinates.
    EXPECT_EQ(warpRowsOf(registration.getRotations()[1]), warpIdentity3());
    EXPECT_EQ(registration.getTranslations()[1], point<T>({0, 0, 0}));
    EXPECT_EQ(groupCoordinates(g.members[1].set), goal);
    // groupCoordinates includes the non-reference point set, so this also shows that the point set
    // moves with its member.
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        const std::vector<Points> after = groupCoordinates(g.members[i].set);
        for (std::size_t s = 0; s < goal.size(); ++s)
            EXPECT_LT(warpMaxDifference(after[s], goal[s]), targetTolerance<T>());
        // The stored rotation and translation must describe the actual motion, mapping each
        // member's old coordinates onto its new ones.
        EXPECT_LT(groupMotionError(registration.getRotations()[i], registration.getTranslations()[i],
                                   before[i], after),
                  targetTolerance<T>());
    }
    registration.getHistories(means, errors);
    ASSERT_EQ(means.size(), 2u);
    ASSERT_EQ(errors.size(), 2u);
    // One pass yields two entries: the first, before alignment, is large, and the second, after
    // it, is near zero.
    EXPECT_GT(means[0], T(0.1));
    EXPECT_GT(errors[0], T(0));
    EXPECT_LT(static_cast<double>(means[1]), targetTolerance<T>());
    EXPECT_LT(static_cast<double>(errors[1]), targetTolerance<T>());

    // Another pass appends two more entries.
    registration.apply(g.group);
    EXPECT_EQ(registration.getMeanHistory().size(), 4u);
}

TYPED_TEST(TargetRegistrationTest, ProgressOfFourMembers)
{
    using T = TypeParam;
    // Four members, the target among them, give four progress steps between started and finished.
    TargetGroup<T> g(4, 1);
    TargetShapeSetGroupRegistration<T> registration;
    ProgressRecorder recorder;
    registration.attach(&recorder);
    registration.setTarget(&g.members[0].set);
    registration.apply(g.group);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "1/4", "2/4", "3/4", "4/4",
                                                         "finished"}));
}

TYPED_TEST(TargetRegistrationTest, TwoMembersWithOneReferenceEach)
{
    using T = TypeParam;
    // A single residual: its standard error is the biased one, 0.
    TargetGroup<T> g(2, 1);
    TargetShapeSetGroupRegistration<T> registration;
    registration.setTarget(&g.members[0].set);
    registration.apply(g.group);
    std::vector<T> means, errors;
    registration.getHistories(means, errors);
    ASSERT_EQ(means.size(), 2u);
    EXPECT_EQ(errors, (std::vector<T>{0, 0}));
    // The mean still reflects the initial offset of member 1 from member 0.
    EXPECT_GT(means[0], T(0.1));
}

TYPED_TEST(TargetRegistrationTest, RefusesIncompleteGroups)
{
    using T = TypeParam;
    TargetGroup<T> g(2, 2);
    OwnedSet<T> fewer;
    groupMember<T>(fewer, 1, warpIdentity3(), {0, 0, 0});
    TargetShapeSetGroupRegistration<T> registration;
    ProgressRecorder recorder;
    registration.attach(&recorder);
    // Without a target, the call fails before any progress event is sent or any rotation is
    // stored.
    expectError<UsageError>([&] { registration.apply(g.group); }, targetRegistrationWhere,
                            "No target set");
    registration.setTarget(&g.members[0].set);
    // A copy of the two-member group, plus a member that has one reference instead of two.
    ShapeSetGroup<T> uneven(g.group);
    uneven.add(&fewer.set);
    expectError<UsageError>([&] { registration.apply(uneven); }, targetRegistrationWhere,
                            "The members hold different numbers of reference shapes");
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(registration.getRotations().empty());

    // One member has no pair to measure: the mean fails after the start, histories unchanged.
    ShapeSetGroup<T> single;
    single.add(&g.members[1].set);
    expectError<SizeError>([&] { registration.apply(single); }, "T Vector<T>::mean() const",
                           "This vector is empty.");
    EXPECT_EQ(recorder.events, std::vector<std::string>{"started"});
    // One rotation per member is already stored when the mean fails, while the mean history stays
    // empty.
    EXPECT_EQ(registration.getRotations().size(), 1u);
    EXPECT_TRUE(registration.getMeanHistory().empty());
}
