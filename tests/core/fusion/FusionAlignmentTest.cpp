/*
 * Tests Fusion's whole-group passes: principal-axis alignment, polynomial and thin plate spline
 * warps onto a target set, and how these passes refuse bad input. Each test builds ShapeSets
 * through OwnedSet and registers them with addShapeSet. It then runs one pass and checks the moved
 * coordinates, the 4 x 4 poses from getPoses, and the progress events a ProgressRecorder sees. The
 * refusal test records every coordinate before the pass, so it can show that a thrown error leaves
 * the sets and poses exactly as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/fusion/Fusion.h"
#include "core/geometry/BoundingBox.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/Vertices.h"
#include "tests/core/fusion/FusionTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ProgressRecorder.h"

namespace voxira {
namespace {

using fusiontest::applyPose;
using fusiontest::OwnedSet;
using fusiontest::rawCoordinates;
using fusiontest::tubeMesh;
using test::Points;

// An elliptic tube about (3, -2, 5), semi-axes 1 along x and 2 along y, 20 long along z, with a
// slight tilt so that no two spreads are equal.
inline Points alignmentRing(double z)
{
    Points ring;
    for (int k = 0; k < 12; ++k) {
        const double a = 2 * M_PI * k / 12;
        // x moves by 0.05 per unit of z, so the ring centre drifts from x = 2.5 at z = -10 to 3.5
        // at z = 10; this tilt keeps the three spreads distinct.
        ring.push_back({3 + std::cos(a) + 0.05 * z, -2 + 2 * std::sin(a), 5 + z});
    }
    return ring;
}

// Five rings at parameters -10, -5, 0, 5 and 10, so the tube runs from z = -5 to 15 and is 20 long
// along its axis.
template <class T> QuadMesh<T>* alignmentTube()
{
    std::vector<Points> rings;
    for (int j = 0; j < 5; ++j)
        rings.push_back(alignmentRing(-10 + 5.0 * j));
    return new QuadMesh<T>(test::meshOf<T>(rings, false));
}

template <class T> class FusionAlignmentTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FusionAlignmentTest, test::FloatGeometryTypes);

TYPED_TEST(FusionAlignmentTest, PrincipalAxesGoOntoTheCoordinateAxes)
{
    using T = TypeParam;
    OwnedSet<T> member;
    // Only the tube is flagged as a reference; the two-point set is not, so the later checks show
    // that non-reference shapes are moved too.
    member.set.add(alignmentTube<T>(), true);
    member.set.add(new Vertices<T>(test::makeVertices<T>({{0, 0, 0}, {4, -1, 2}})), false);
    auto* tube = dynamic_cast<QuadMesh<T>*>(member.set.at(0));
    // Caps are built before the pass so their coordinates can be recorded and checked against the
    // same pose.
    tube->buildCaps();
    const Points oldTube = test::coordinates(*tube);
    const Points oldCap = test::coordinates(*tube->getEndCap());
    const Points oldPoints = test::coordinates(*member.set.at(1));
    Fusion<T> fusion;
    fusion.addShapeSet(&member.set);
    fusion.alignPrincipalAxes();

    // The pass both centres and rotates, so every check below allows a thousand times the type's
    // close tolerance.
    const double tolerance = 1e3 * test::closeTolerance<T>();
    const Vector<T> centre = member.set.at(0)->cog();
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(static_cast<double>(centre[c]), 0, tolerance);
    const Vector<T> extents = member.set.at(0)->boundingBox().extents();
    // The tube is 20 long, at most 4 across in y and about 3 in x with the tilt, so the extents
    // must come out as x > y > z with x near 20.
    EXPECT_GT(extents[0], extents[1]);
    EXPECT_GT(extents[1], extents[2]);
    EXPECT_NEAR(static_cast<double>(extents[0]), 20, 0.5);

    // applyPose maps each recorded point through this homogeneous pose, and the result must equal
    // the point's new position.
    const SquareMatrix<T>& pose = fusion.getPoses()[0];
    const auto mapsOnto = [&](const Points& before, const Points& after) {
        ASSERT_EQ(before.size(), after.size());
        for (std::size_t k = 0; k < before.size(); ++k) {
            const std::vector<double> y = applyPose(pose, before[k]);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(y[c], after[k][c], tolerance);
        }
    };
    mapsOnto(oldTube, test::coordinates(*member.set.at(0)));
    // The caps and the point set, which is no reference, follow the same move.
    mapsOnto(oldCap, test::coordinates(*tube->getEndCap()));
    mapsOnto(oldPoints, test::coordinates(*member.set.at(1)));

    // The upper-left 3 x 3 block must be a proper rotation with determinant 1, not a reflection.
    SquareMatrix<T> rotation(3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rotation(r, c) = pose(r, c);
    EXPECT_NEAR(static_cast<double>(rotation.determinant()), 1, tolerance);
}

TYPED_TEST(FusionAlignmentTest, PolynomialWarpReportsEverySet)
{
    using T = TypeParam;
    OwnedSet<T> members[3];
    Fusion<T> fusion;
    for (int m = 0; m < 3; ++m) {
        // Sets are built from the first three group poses; set 0's references serve as the target.
        const test::GroupPose pose = test::groupPoses()[m];
        test::groupMember(members[m], 1, pose.rotation, pose.translation);
        fusion.addShapeSet(&members[m].set);
    }
    const ShapeSet<T> target = members[0].set.references();
    testing::ProgressRecorder recorder;
    fusion.attach(&recorder);
    fusion.warpPolynomial(target, 1);
    // The recorder must see one start, four counted steps for these three sets at degree 1, and
    // one finish.
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"started", "1/4", "2/4", "3/4", "4/4", "finished"}));
    // An affine warp recovers the rigid moves: every reference mesh lands on the target.
    for (int m = 1; m < 3; ++m)
        EXPECT_LT(test::warpMaxDifference(test::coordinates(*members[m].set.at(0)),
                                          test::coordinates(*target.at(0))),
                  1e2 * test::closeTolerance<T>());
}

TYPED_TEST(FusionAlignmentTest, ThinPlateWarpOntoItsOwnReferencesMovesNothing)
{
    using T = TypeParam;
    OwnedSet<T> member;
    test::groupMember(member, 1, test::warpIdentity3(), {0, 0, 0});
    const std::vector<Points> before = test::groupCoordinates(member.set);
    Fusion<T> fusion;
    fusion.addShapeSet(&member.set);
    testing::ProgressRecorder recorder;
    fusion.attach(&recorder);
    fusion.warpThinPlateSpline(member.set.references());
    // Warping set 0 onto its own references sends no progress event, and no coordinate moves
    // beyond tolerance.
    EXPECT_TRUE(recorder.events.empty());
    const std::vector<Points> after = test::groupCoordinates(member.set);
    for (std::size_t s = 0; s < before.size(); ++s)
        EXPECT_LT(test::warpMaxDifference(before[s], after[s]), 1e2 * test::closeTolerance<T>());
}

// A refused pass: the sets are bit-identical afterwards and the poses unchanged.
TYPED_TEST(FusionAlignmentTest, RefusedPassesChangeNothing)
{
    using T = TypeParam;
    // Origins that each thrown error must name.
    const char* const polynomial = "void Fusion<T>::warpPolynomial(const ShapeSet<T>&,int)";
    const char* const thinPlate = "void Fusion<T>::warpThinPlateSpline(const ShapeSet<T>&)";
    const char* const align = "void Fusion<T>::alignPrincipalAxes()";
    enum Pass { Polynomial, ThinPlate, Align };
    struct Case {
        const char* name;
        // Fills set 1 (set 0 holds one closed tube of 3 x 8 and a point set) and the target.
        std::function<void(ShapeSet<T>&, ShapeSet<T>&)> build;
        Pass pass;
        bool typeError;
        const char* where;
        const char* what;
    };
    const auto tube = [](int curves, int size) { return tubeMesh<T>(curves, size, {0.5, 0, 0}); };
    const auto points = [] {
        return new Vertices<T>(test::makeVertices<T>({{1, 2, 3}, {0, 1, 0}}));
    };
    // Set 0 is always a valid capped tube, so the set named in each expected message shows which
    // set the check reached first.
    const Case cases[] = {
        {"target shape not a mesh",
         [&](ShapeSet<T>& s, ShapeSet<T>& t) {
             s.add(tube(3, 8), true);
             t.add(points(), true);
         },
         Polynomial, true, polynomial, "Shape 0 of the target set is not a quadrangular mesh"},
        {"fewer references than target shapes",
         [&](ShapeSet<T>& s, ShapeSet<T>& t) {
             // The target holds two shapes but set 0 holds one reference, so the count check fails
             // on set 0 before set 1 is reached.
             s.add(tube(3, 8), true);
             t.add(tube(3, 8), true);
             t.add(tube(3, 8), true);
         },
         ThinPlate, false, thinPlate,
         "Shape set 0 holds 1 reference shapes where the target set holds 2"},
        {"reference not a mesh",
         [&](ShapeSet<T>& s, ShapeSet<T>& t) {
             // Set 0's tube passes the mesh check, so the error names set 1, whose reference is a
             // point set.
             s.add(points(), true);
             t.add(tube(3, 8), true);
         },
         Polynomial, true, polynomial,
         "Reference shape 0 of shape set 1 is not a quadrangular mesh"},
        {"other curve size",
         [&](ShapeSet<T>& s, ShapeSet<T>& t) {
             // Nine points per curve against the target's eight. Set 0 matches, so set 1 is named.
             s.add(tube(3, 9), true);
             t.add(tube(3, 8), true);
         },
         ThinPlate, false, thinPlate,
         "Reference shape 0 of shape set 1 differs from the target mesh in curve count or curve "
         "size"},
        {"closed reference onto an open target",
         [&](ShapeSet<T>& s, ShapeSet<T>& t) {
             s.add(tube(3, 8), true);
             QuadMesh<T>* open = tube(3, 8);
             // Only the target is opened. Sets 0 and 1 both hold closed tubes, and the error names
             // set 0, the first set checked.
             open->setOpen(true);
             t.add(open, true);
         },
         Polynomial, true, polynomial,
         "Reference shape 0 of shape set 0 is closed where the target mesh is open"},
        {"alignment with a point list reference",
         [&](ShapeSet<T>& s, ShapeSet<T>&) { s.add(points(), true); }, Align, true, align,
         "Reference shape 0 of shape set 1 is not a vertex stack"},
        {"alignment without reference vertices",
         [&](ShapeSet<T>& s, ShapeSet<T>&) { s.add(tube(3, 8), false); }, Align, false, align,
         "Shape set 1 has no reference vertex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnedSet<T> first, second, target;
        first.set.add(tube(3, 8), true);
        first.set.add(points(), false);
        // Translating and capping set 0 moves it off the identity start, so any centring done
        // before the refusal would show in the exact comparison.
        first.set.at(0)->translate(test::vectorOf<T>({0.25, -0.5, 1}));
        dynamic_cast<QuadMesh<T>*>(first.set.at(0))->buildCaps();
        c.build(second.set, target.set);
        Fusion<T> fusion;
        fusion.addShapeSet(&first.set);
        fusion.addShapeSet(&second.set);
        const std::vector<const ShapeSet<T>*> all = {&first.set, &second.set, &target.set};
        // Flattens every coordinate of all three sets; the comparison after the throw is exact,
        // not within a tolerance.
        const std::vector<T> before = rawCoordinates(all);
        const auto run = [&] {
            if (c.pass == Polynomial) fusion.warpPolynomial(target.set, 2);
            if (c.pass == ThinPlate) fusion.warpThinPlateSpline(target.set);
            if (c.pass == Align) fusion.alignPrincipalAxes();
        };
        // TypeError for a wrong shape kind or an open/closed mismatch, SizeError for count and
        // size mismatches, each with the expected origin and message.
        if (c.typeError)
            EXPECT_TRUE(testing::throwsWith<TypeError>(run, c.where, c.what));
        else
            EXPECT_TRUE(testing::throwsWith<SizeError>(run, c.where, c.what));
        EXPECT_TRUE(rawCoordinates(all) == before);
        // Every pose must still be the 4 x 4 identity.
        for (const SquareMatrix<T>& pose : fusion.getPoses())
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(pose(r, k), r == k ? 1 : 0);
    }
}

} // namespace
} // namespace voxira
