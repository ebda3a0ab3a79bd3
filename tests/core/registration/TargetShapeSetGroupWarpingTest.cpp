/*
 * Warps each member of a group onto a target with a polynomial of a given degree, then checks the
 * counts, the progress and the resulting coordinates. warpingMember builds every member from the
 * same capped tube and point set, moved by one of three maps: identity, a mirror in x, or an
 * affine map. The evaluation count covers the member vertices of the latest apply, and the
 * Jacobian error count covers only the vertices of mirrored members. Progress shows one more step
 * than there are members.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "core/registration/TargetShapeSetGroupWarping.h"
#include "tests/core/registration/WarpTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ProgressRecorder.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;
using voxira::testing::ProgressRecorder;

namespace {
template <class T> class TargetWarpingTest : public ::testing::Test {};
TYPED_TEST_SUITE(TargetWarpingTest, FloatGeometryTypes);

// Float coordinates keep only about seven digits, so the float bound is far looser than the double
// one.
template <class T> double warpingTolerance()
{
    return std::is_same_v<T, float> ? 2e-3 : 1e-8;
}

// A member of one capped tube and a point set, mapped by f.
template <class T, class F> void warpingMember(OwnedSet<T>& member, F f)
{
    std::vector<Points> curves;
    // Four rings of twelve points give the 48 mesh vertices counted in warpingVertexCount.
    for (const Points& c : groupTubeCurves(4, 12, 1.0))
        curves.push_back(warpMapped(c, f));
    auto mesh = std::make_unique<QuadMesh<T>>(meshOf<T>(curves, false));
    // The caps become two child shapes of the mesh, as the test asserts, and their vertices add to
    // the count.
    mesh->buildCaps();
    // The mesh is a reference shape; the point set added after it is not.
    member.set.add(mesh.release(), true);
    member.set.add(new Vertices<T>(makeVertices<T>(warpMapped({{0, 0, 0}, {1, 1, 1}}, f))), false);
}

std::vector<double> warpingSame(const std::vector<double>& x)
{
    return x;
}
std::vector<double> warpingMirror(const std::vector<double>& x)
{
    // The test expects each vertex of a member moved by this map to count as a Jacobian error.
    return {-x[0], x[1], x[2]};
}
std::vector<double> warpingAffine(const std::vector<double>& x)
{
    // A map with shear and a shift, which a degree-1 warp undoes, as the case loop checks.
    return {1.1 * x[0] + 0.1 * x[1] + 1, 0.9 * x[1] - 0.05 * x[2], x[2] + 0.2 * x[0] - 0.5};
}

// Vertices of the set's shapes with those of their caps: 48 + 2 x 120 + 2.
constexpr int warpingVertexCount = 48 + 2 * 10 * 12 + 2;
} // namespace

TYPED_TEST(TargetWarpingTest, CountsAndWarpsEachMember)
{
    using T = TypeParam;
    OwnedSet<T> target, same, mirrored, affine;
    warpingMember<T>(target, warpingSame);
    warpingMember<T>(same, warpingSame);
    warpingMember<T>(mirrored, warpingMirror);
    warpingMember<T>(affine, warpingAffine);
    const std::vector<Points> goal = groupCoordinates(target.set);
    // The caps are children of the mesh, so groupCoordinates leaves them out, yet the evaluation
    // count includes their vertices.
    ASSERT_EQ(target.set.at(0)->children().size(), 2);

    TargetShapeSetGroupWarping<T> warping;
    // Both counts read zero before any apply.
    EXPECT_EQ(warping.getEvaluationCount(), 0);
    EXPECT_EQ(warping.getJacobianErrorCount(), 0);
    warping.setTarget(&target.set);
    EXPECT_EQ(warping.getTarget(), &target.set);
    ProgressRecorder recorder;
    warping.attach(&recorder);

    struct Case {
        const char* name;
        ShapeSet<T>* member;
        int errors;
    };
    // The expected Jacobian errors per case: only the mirror produces them, one per vertex.
    const Case cases[] = {{"copy", &same.set, 0},
                          {"mirror", &mirrored.set, warpingVertexCount},
                          {"affine", &affine.set, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeSetGroup<T> group;
        group.add(c.member);
        recorder.events.clear();
        // A single member gives two progress steps, members plus one.
        warping.apply(group, 1);
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "1/2", "2/2", "finished"}));
        // The count covers only the latest apply: it is 290 in every case, not a running total.
        EXPECT_EQ(warping.getEvaluationCount(), warpingVertexCount);
        EXPECT_EQ(warping.getJacobianErrorCount(), c.errors);
        // Degree 1 undoes each map exactly; the point set follows, although it is no reference.
        const std::vector<Points> after = groupCoordinates(*c.member);
        for (std::size_t s = 0; s < goal.size(); ++s)
            EXPECT_LT(warpMaxDifference(after[s], goal[s]), warpingTolerance<T>());
    }

    // All three at once: the counts add up, the progress steps through the members.
    OwnedSet<T> again[3];
    warpingMember<T>(again[0], warpingSame);
    warpingMember<T>(again[1], warpingMirror);
    warpingMember<T>(again[2], warpingAffine);
    ShapeSetGroup<T> group;
    for (auto& m : again)
        group.add(&m.set);
    recorder.events.clear();
    // At degree 2 the counts cover all three members, 870 evaluations, and the mirrored member
    // alone gives 290 errors.
    warping.apply(group, 2);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"started", "1/4", "2/4", "3/4", "4/4", "finished"}));
    EXPECT_EQ(warping.getEvaluationCount(), 3 * warpingVertexCount);
    EXPECT_EQ(warping.getJacobianErrorCount(), warpingVertexCount);
}

TYPED_TEST(TargetWarpingTest, EmptyGroupAndMissingTarget)
{
    using T = TypeParam;
    OwnedSet<T> target;
    warpingMember<T>(target, warpingSame);
    TargetShapeSetGroupWarping<T> warping;
    ProgressRecorder recorder;
    warping.attach(&recorder);
    ShapeSetGroup<T> empty;
    // Without a target, apply fails before any progress event, even for an empty group.
    expectError<UsageError>([&] { warping.apply(empty, 1); },
                            "void TargetShapeSetGroupWarping<T>::apply(ShapeSetGroup<T>&,int)",
                            "No target set");
    EXPECT_TRUE(recorder.events.empty());
    warping.setTarget(&target.set);
    // With a target, an empty group still reports the single extra step and counts nothing.
    warping.apply(empty, 1);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "1/1", "finished"}));
    EXPECT_EQ(warping.getEvaluationCount(), 0);
    EXPECT_EQ(warping.getJacobianErrorCount(), 0);
}
