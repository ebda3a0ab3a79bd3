/*
 * Runs the global group registration on small groups of rigidly posed copies of one shape set, for
 * each float geometry type, and checks the result against the known poses. GlobalGroup builds the
 * members and a group that points at them. apply moves the members in place and leaves mean and
 * error histories, rotations and translations for each member, and a stream of progress events on
 * the attached recorder. globalProgress rebuilds the expected events from the number of passes,
 * read back as the mean history length minus one, so the progress tests call apply before building
 * their expectation. Groups the registration refuses must throw before any member, event or stored
 * motion changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>

#include "core/geometry/CurveStack.h"
#include "core/registration/GlobalShapeSetGroupRegistration.h"
#include "tests/core/registration/WarpTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ProgressRecorder.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;
using voxira::testing::ProgressRecorder;

namespace {
template <class T> class GlobalRegistrationTest : public ::testing::Test {};
TYPED_TEST_SUITE(GlobalRegistrationTest, FloatGeometryTypes);

// The function signature that the expected UsageError reports as its location, compared by
// expectError for every refused group.
const char* const globalWhere = "void GlobalShapeSetGroupRegistration<T>::apply(ShapeSetGroup<T>&)";

template <class T> double globalTolerance()
{
    // Float runs get a looser bound because the iterated fits accumulate single-precision
    // rounding; ten times this bound is used where two fitted rotations are multiplied.
    return std::is_same_v<T, float> ? 2e-3 : 1e-8;
}

// n members, member i a rigid copy by pose i (or by pose 0 for all when identical).
template <class T> struct GlobalGroup {
    // Fixed storage for at most four members, so n must not exceed 4; the group keeps the
    // addresses of these elements, which ties it to this object.
    OwnedSet<T> members[4];
    ShapeSetGroup<T> group;
    GlobalGroup(int n, int references, bool identical)
    {
        for (int i = 0; i < n; ++i) {
            // When identical is set, every member takes pose 0, so all members start in the same
            // place and there is no motion to undo.
            const GroupPose pose = groupPoses()[identical ? 0 : i];
            groupMember<T>(members[i], references, pose.rotation, pose.translation);
            group.add(&members[i].set);
        }
    }
};

// The progress events of a run of `passes` passes over n members, by the horizon rule.
std::vector<std::string> globalProgress(int n, int passes)
{
    // For n = 3, ceil(sqrt(3)) = 2 gives a horizon of 5 passes; for n = 4 it is also 5.
    const int horizon = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n)))) + 3;
    std::vector<std::string> events;
    int limit = horizon;
    for (int pass = 0; pass < passes; ++pass) {
        // When a run reaches the announced pass limit, the limit moves on by one horizon, so with
        // n = 3 the denominators are 15 for passes 0 to 4 and 30 for passes 5 to 9.
        if (pass == limit) limit += horizon;
        // Each member of each pass reports its running step index over the total steps of the
        // current limit, e.g. pass 1, member 2 of 3 gives 5/15.
        for (int i = 0; i < n; ++i)
            events.push_back(std::to_string(pass * n + i) + "/" + std::to_string(limit * n));
    }
    return events;
}
} // namespace

TYPED_TEST(GlobalRegistrationTest, RigidCopiesComeTogether)
{
    using T = TypeParam;
    GlobalGroup<T> g(3, 2, false);
    std::vector<std::vector<Points>> before;
    for (int i = 0; i < 3; ++i)
        before.push_back(groupCoordinates(g.members[i].set));
    GlobalShapeSetGroupRegistration<T> registration;
    ProgressRecorder recorder;
    registration.attach(&recorder);
    registration.apply(g.group);

    std::vector<T> means, errors;
    registration.getHistories(means, errors);
    // The history must hold at least the starting value and one pass, and the first mean must show
    // that the members really started apart.
    ASSERT_GE(means.size(), 2u);
    EXPECT_EQ(means.size(), errors.size());
    EXPECT_GT(means.front(), T(0.1));
    EXPECT_LT(static_cast<double>(means.back()), globalTolerance<T>());
    EXPECT_EQ(registration.getMeanHistory(), means);

    // Each member moved by its recorded motion, and the motions undo the known poses up to one
    // common motion: Q_j^T Q_i = R_j R_i^T.
    const auto& Q = registration.getRotations();
    ASSERT_EQ(Q.size(), 3u);
    ASSERT_EQ(registration.getTranslations().size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(groupMotionError(Q[i], registration.getTranslations()[i], before[i],
                                   groupCoordinates(g.members[i].set)),
                  globalTolerance<T>());
    const auto poses = groupPoses();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const Rows relative = warpProduct(warpTransposed(warpRowsOf(Q[j])), warpRowsOf(Q[i]));
            const Rows known = warpProduct(poses[j].rotation, warpTransposed(poses[i].rotation));
            EXPECT_LT(warpMaxDifference(relative, known), 10 * globalTolerance<T>());
        }

    // The number of passes is the history length minus its starting entry.
    const std::vector<std::string> passes = globalProgress(3, static_cast<int>(means.size()) - 1);
    // Exactly one started event and one finished event frame the events of the individual steps.
    ASSERT_EQ(recorder.events.size(), passes.size() + 2);
    EXPECT_EQ(recorder.events.front(), "started");
    EXPECT_EQ(std::vector<std::string>(recorder.events.begin() + 1, recorder.events.end() - 1), passes);
    EXPECT_EQ(recorder.events.back(), "finished");
}

TYPED_TEST(GlobalRegistrationTest, IdenticalMembersStopAfterOnePass)
{
    using T = TypeParam;
    // Both one and two reference shapes per member are checked.
    for (int references : {1, 2}) {
        SCOPED_TRACE(references);
        GlobalGroup<T> g(2, references, true);
        GlobalShapeSetGroupRegistration<T> registration;
        // The same registration object and the already registered group are reused, so the second
        // apply checks that a rerun from an aligned state also stops after one pass and reports
        // only its own two history entries.
        for (int run = 0; run < 2; ++run) {
            registration.apply(g.group);
            std::vector<T> means, errors;
            registration.getHistories(means, errors);
            ASSERT_EQ(means.size(), 2u);
            ASSERT_EQ(errors.size(), 2u);
            // The second run starts where the first left the members.
            if (run == 0) {
                // Only the first run can demand an exact zero, since the members are built
                // identical; after a run they may differ by rounding.
                EXPECT_EQ(means[0], T(0));
            }
            EXPECT_LT(static_cast<double>(means[0]), globalTolerance<T>());
            EXPECT_LT(static_cast<double>(means[1]), globalTolerance<T>());
            // Aligned members need no motion, so every stored rotation must be the identity.
            for (const auto& R : registration.getRotations())
                EXPECT_LT(warpMaxDifference(warpRowsOf(R), warpIdentity3()), globalTolerance<T>());
        }
    }
}

TYPED_TEST(GlobalRegistrationTest, ProgressHorizonGrowsWithThePasses)
{
    using T = TypeParam;
    GlobalGroup<T> g(4, 1, false);
    GlobalShapeSetGroupRegistration<T> registration;
    ProgressRecorder recorder;
    registration.attach(&recorder);
    registration.apply(g.group);
    const int passes = static_cast<int>(registration.getMeanHistory().size()) - 1;
    const std::vector<std::string> expected = globalProgress(4, passes);
    ASSERT_EQ(recorder.events.size(), expected.size() + 2);
    EXPECT_EQ(std::vector<std::string>(recorder.events.begin() + 1, recorder.events.end() - 1),
              expected);
    // With four members the horizon is ceil(2) + 3 = 5 passes, so the first pass counts toward 5 *
    // 4 = 20 steps and its fourth event is 3/20.
    EXPECT_EQ(expected[3], "3/20");
}

TYPED_TEST(GlobalRegistrationTest, CancelStopsAfterThePass)
{
    using T = TypeParam;
    GlobalGroup<T> g(3, 2, false);
    GlobalShapeSetGroupRegistration<T> registration;
    ProgressRecorder recorder;
    // The recorder asks to cancel as soon as it sees the start event.
    recorder.cancelOnStart = true;
    registration.attach(&recorder);
    registration.apply(g.group);
    // Cancellation takes effect only between passes: the whole first pass runs, giving the
    // starting entry plus one, and canceled takes the place of finished.
    EXPECT_EQ(registration.getMeanHistory().size(), 2u);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"started", "0/15", "1/15", "2/15", "canceled"}));
}

TYPED_TEST(GlobalRegistrationTest, RefusesGroupsItCannotRegister)
{
    using T = TypeParam;
    GlobalGroup<T> g(2, 2, false);
    // Each extra set breaks one rule, as the expected messages state: a quad mesh built with true
    // passed to meshOf, a lone vertex set, a mesh added with false as the second argument of add,
    // and a member built with one reference instead of two.
    OwnedSet<T> open, points, none, fewer;
    open.set.add(new QuadMesh<T>(meshOf<T>(groupTubeCurves(3, 8, 1), true)), true);
    points.set.add(new Vertices<T>(makeVertices<T>({{0, 0, 0}})), true);
    none.set.add(new QuadMesh<T>(meshOf<T>(groupTubeCurves(3, 8, 1), false)), false);
    groupMember<T>(fewer, 1, warpIdentity3(), {0, 0, 0});
    struct Case {
        const char* name;
        ShapeSet<T>* extra;
        const char* what;
    };
    const char* const notSurfaces = "At least some references are not quadrangular surfaces";
    // The first case leaves extra null, so the group holds only the valid member.
    const Case cases[] = {{"one member", nullptr, "The group holds fewer than two members"},
                          {"open mesh", &open.set, notSurfaces},
                          {"point set", &points.set, notSurfaces},
                          {"no reference", &none.set, notSurfaces},
                          {"fewer references", &fewer.set,
                           "The members hold different numbers of reference shapes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeSetGroup<T> group;
        group.add(&g.members[0].set);
        if (c.extra) group.add(c.extra);
        const std::vector<Points> before = groupCoordinates(g.members[0].set);
        GlobalShapeSetGroupRegistration<T> registration;
        ProgressRecorder recorder;
        registration.attach(&recorder);
        // Validation must throw before anything else happens: no progress event, no change to the
        // member's coordinates and no stored rotations.
        expectError<UsageError>([&] { registration.apply(group); }, globalWhere, c.what);
        EXPECT_TRUE(recorder.events.empty());
        EXPECT_EQ(groupCoordinates(g.members[0].set), before);
        EXPECT_TRUE(registration.getRotations().empty());
    }
}
