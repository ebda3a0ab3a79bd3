/*
 * Checks how a stack of contour curves is resampled into a quad mesh, how a mesh is cut back at
 * the levels of a stack's curves, and how the resampling error is measured and searched against a
 * bound. Most tests build stacks from squares and polygonal circles through the support helpers,
 * call resampleToQuadMesh, cutQuadMesh, resamplingErrors or resamplingValues, and compare
 * coordinates within closeTolerance. largestError pairs a resampling with the error measured
 * against it, which is what resamplingValues is checked against. Error cases check the exception
 * type, the reporting function and the message, and the int instantiation is shown to refuse
 * resampling, cutting and error measurement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "tests/core/geometry/QuadMeshTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class CurveStackResamplingTest : public ::testing::Test {
};
// The resampling suite runs only over FloatGeometryTypes, since the int instantiation throws
// TypeError for these operations; the levels suite runs over the wider GeometryTypes list.
TYPED_TEST_SUITE(CurveStackResamplingTest, FloatGeometryTypes);

template <class T> class CurveStackLevelsTest : public ::testing::Test {
};
TYPED_TEST_SUITE(CurveStackLevelsTest, GeometryTypes);

// Function signature under which cutQuadMesh reports its own errors, shared by the checks that
// expect it to throw.
const char* const cutWhere = "QuadMesh<T> CurveStack<T>::cutQuadMesh(const QuadMesh<T>&) const";

// A closed polygon of the circle of radius r about the z axis at level z, its n corners at
// uneven angles, so that resampling moves them.
Points unevenCircle(double r, double z, int n)
{
    Points points;
    for (int k = 0; k < n; ++k) {
        // The offset 0.3·sin(1.7k) moves each corner by under a third of an even step, so
        // consecutive angles still grow by at least 0.4 of a step and the polygon keeps its order;
        // k = 0 stays at angle 0 and k = 1 lands at 1.2975 steps instead of 1.
        const double a = 2 * M_PI * (k + 0.3 * std::sin(1.7 * k)) / n;
        points.push_back({r * std::cos(a), r * std::sin(a), z});
    }
    return points;
}

// Resamples into a mesh of height curves of curveSize vertices, measures one error per contour
// against that mesh and returns the largest, the number resamplingValues is compared with.
template <class T> T largestError(const CurveStack<T>& stack, int height, int curveSize)
{
    return stack.resamplingErrors(stack.resampleToQuadMesh(height, curveSize)).max();
}

} // namespace

TYPED_TEST(CurveStackResamplingTest, ColumnsRunMidwayBetweenTheContours)
{
    using T = TypeParam;
    const CurveStack<T> stack = curvesOf<T>({squareAt(1, 2, 1, 0), squareAt(1, 2, 3, 10)}, false);
    // Three mesh curves over two contours leave one curve in between, the average of the two:
    // third squareAt argument (1 + 3) / 2 = 2 at level (0 + 10) / 2 = 5.
    const QuadMesh<T> mesh = stack.resampleToQuadMesh(3, 4);
    // A closed stack gives a mesh of dimension 3 and type code 4; the open test below gives 5.
    EXPECT_EQ(mesh.dimension(), 3);
    EXPECT_EQ(mesh.type(), 4);
    ASSERT_EQ(mesh.height(), 3);
    expectNear(coordinates(mesh.getCurve(0)), squareAt(1, 2, 1, 0), closeTolerance<T>());
    expectNear(coordinates(mesh.getCurve(1)), squareAt(1, 2, 2, 5), closeTolerance<T>());
    expectNear(coordinates(mesh.getCurve(2)), squareAt(1, 2, 3, 10), closeTolerance<T>());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(mesh.getCurve(i).isOpen());
}

TYPED_TEST(CurveStackResamplingTest, EachContourIsRotatedOntoTheOneBefore)
{
    using T = TypeParam;
    // The upper contour starts at another corner; only its start moves, never its direction.
    const CurveStack<T> stack =
        curvesOf<T>({squareAt(1, 2, 1, 0), rotated(squareAt(1, 2, 1, 10), 3)}, false);
    // Comparing against the unrotated square is what proves the shift: without it the corners of
    // the upper curve would be three positions off.
    const QuadMesh<T> mesh = stack.resampleToQuadMesh(2, 4);
    expectNear(coordinates(mesh.getCurve(1)), squareAt(1, 2, 1, 10), closeTolerance<T>());

    // A mesh of one curve receives the last contour, aligned.
    QuadMesh<T> one(3, 1, 4, 0, 0, false);
    // This overload takes its height (1) and curve size (4) from the mesh passed in.
    stack.resampleToQuadMesh(one);
    expectNear(coordinates(one.getCurve(0)), squareAt(1, 2, 1, 10), closeTolerance<T>());

    // A mesh on the stack's own servers is filled without changing the stack.
    QuadMesh<T> shared(stack);
    // The stack's coordinates are captured before the fill so that any write through the shared
    // server shows as a difference.
    const std::vector<Points> before = curvePoints<T>(stack);
    stack.resampleToQuadMesh(shared);
    EXPECT_EQ(curvePoints<T>(stack), before);
    expectNear(coordinates(shared.getCurve(1)), squareAt(1, 2, 1, 10), closeTolerance<T>());
}

TYPED_TEST(CurveStackResamplingTest, OpenStacksGiveOpenMeshes)
{
    using T = TypeParam;
    const CurveStack<T> stack =
        curvesOf<T>({{{0, 0, 0}, {3, 0, 0}}, {{0, 0, 6}, {1, 0, 6}, {3, 0, 6}}}, true);
    // The mesh takes the stack's flag, whatever it had.
    QuadMesh<T> mesh(3, 3, 4, 0, 0, false);
    stack.resampleToQuadMesh(mesh);
    EXPECT_TRUE(mesh.isOpen());
    EXPECT_EQ(mesh.type(), 5);
    EXPECT_TRUE(mesh.getCurve(1).isOpen());
    // The top contour {0, 1, 3} and the bottom {0, 3} both span 3 along x, so four points give x =
    // 0, 1, 2, 3 on each, and their average at level 3, half of 6, is the same row.
    expectNear(coordinates(mesh.getCurve(1)), {{0, 0, 3}, {1, 0, 3}, {2, 0, 3}, {3, 0, 3}},
               closeTolerance<T>());

    const char* where = "void CurveStack<T>::resampleToQuadMesh(QuadMesh<T>&) const";
    // A mesh of height 0 and an empty stack are the two size errors of the overload that fills a
    // given mesh.
    QuadMesh<T> none(3, 0, 4, 0, 0, true);
    expectError<SizeError>([&] { stack.resampleToQuadMesh(none); }, where,
                           "The mesh has no vertex");
    expectError<SizeError>([&] { CurveStack<T>().resampleToQuadMesh(mesh); }, where,
                           "The curve stack is empty");
}

TYPED_TEST(CurveStackResamplingTest, CutsFollowTheLevels)
{
    using T = TypeParam;
    // Mesh curves are the squares with third argument 1 at level 0, 2 at level 5 and 3 at level
    // 10.
    const QuadMesh<T> mesh =
        curvesOf<T>({squareAt(0, 0, 1, 0), squareAt(0, 0, 3, 10)}, false).resampleToQuadMesh(3, 4);
    struct Case {
        const char* name;
        double level;
        Points want;
    };
    // Level 2.5 lies halfway between the curves at 0 and 5, so the expected third argument is
    // halfway between 1 and 2, that is 1.5.
    const std::vector<Case> cases = {
        {"the level of a mesh curve", 5, squareAt(0, 0, 2, 5)},
        {"between mesh curves", 2.5, squareAt(0, 0, 1.5, 2.5)},
        {"the last mesh curve", 10, squareAt(0, 0, 3, 10)},
        // Levels the columns do not reach take the nearer end curve.
        {"below the mesh", -4, squareAt(0, 0, 1, 0)},
        {"above the mesh", 12, squareAt(0, 0, 3, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After a higher section, so that the bracket walks back down.
        const CurveStack<T> sections =
            curvesOf<T>({squareAt(0, 0, 1, 11), squareAt(0, 0, 1, c.level)}, false);
        // Each section curve yields one cut curve, so two sections give height 2 with the mesh's
        // curve size 4; the first cut, at level 11, is above the mesh, and the second, at c.level,
        // is the one checked.
        const QuadMesh<T> cut = sections.cutQuadMesh(mesh);
        ASSERT_EQ(cut.height(), 2);
        EXPECT_EQ(cut.getCurveSize(), 4);
        expectNear(coordinates(cut.getCurve(1)), c.want, closeTolerance<T>());
    }

    // The result has dimension 3 and the flag of the mesh.
    QuadMesh<T> open = mesh;
    open.setOpen(true);
    const QuadMesh<T> cut = curvesOf<T>({squareAt(0, 0, 1, 0)}, true).cutQuadMesh(open);
    EXPECT_TRUE(cut.isOpen());
    EXPECT_EQ(cut.dimension(), 3);

    // A mesh of one curve is its own cut.
    const QuadMesh<T> single = meshOf<T>({squareAt(0, 0, 1, 4)}, false);
    // With one mesh curve there is nothing to interpolate: the section at level 9 still returns
    // the curve at level 4, matched with zero tolerance.
    expectNear(
        coordinates(curvesOf<T>({squareAt(0, 0, 1, 9)}, false).cutQuadMesh(single).getCurve(0)),
        squareAt(0, 0, 1, 4), 0);
}

TYPED_TEST(CurveStackResamplingTest, CutsRefuseShapesWithoutLevels)
{
    using T = TypeParam;
    const QuadMesh<T> flat = meshOf<T>({{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}}, false);
    const CurveStack<T> sections = curvesOf<T>({squareAt(0, 0, 1, 0)}, false);
    // A two-dimensional mesh against a three-dimensional section fails inside
    // Vector::scalarProduct on the size mismatch, not in cutQuadMesh.
    expectError<SizeError>([&] { sections.cutQuadMesh(flat); },
                           "T Vector<T>::scalarProduct(const Vector&) const",
                           "The two vectors have different sizes");
    const QuadMesh<T> mesh = meshOf<T>({squareAt(0, 0, 1, 0), squareAt(0, 0, 1, 1)}, false);
    const CurveStack<T> planar = curvesOf<T>({{{0, 0}, {1, 0}}}, false);
    // A section curve without a third coordinate is refused by cutQuadMesh itself.
    expectError<SizeError>([&] { planar.cutQuadMesh(mesh); }, cutWhere,
                           "A curve of the stack has no level");
}

TYPED_TEST(CurveStackResamplingTest, ResamplingErrorsMeasureTheDistanceToTheCut)
{
    using T = TypeParam;
    // A mesh holding the contours exactly.
    const CurveStack<T> squares = curvesOf<T>({squareAt(0, 0, 1, 0), squareAt(0, 0, 3, 10)}, false);
    // One error per contour: the vector has the stack's two entries, not the mesh's three curves,
    // and both are zero since the end mesh curves match the contours.
    const Vector<T> exact = squares.resamplingErrors(squares.resampleToQuadMesh(3, 4));
    ASSERT_EQ(exact.getSize(), 2);
    EXPECT_NEAR(static_cast<double>(exact[0]), 0, closeTolerance<T>());
    EXPECT_NEAR(static_cast<double>(exact[1]), 0, closeTolerance<T>());

    // Twelve corners resampled to four keep every third corner: the others lie 30 degrees
    // from the nearest one kept.
    const CurveStack<T> circles =
        curvesOf<T>({circleAt(0, 0, 2, 0, 12), circleAt(0, 0, 2, 6, 12)}, false);
    // 4·sin(π/12) = 2·2·sin 15°, about 1.035, is the straight distance between two points of the
    // radius-2 circle 30 degrees apart, the same for both contours.
    const Vector<T> coarse = circles.resamplingErrors(circles.resampleToQuadMesh(2, 4));
    ASSERT_EQ(coarse.getSize(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(static_cast<double>(coarse[i]), 4 * std::sin(M_PI / 12), closeTolerance<T>());

    const QuadMesh<T> mesh = circles.resampleToQuadMesh(2, 4);
    // An empty stack fails inside KDTree::setShape, on an empty shape.
    expectError<UsageError>([&] { CurveStack<T>().resamplingErrors(mesh); },
                            "void KDTree<T>::setShape(Shape<T>&)", "The shape is empty");
    CurveStack<T> withEmpty = circles;
    withEmpty.appendLayer(Curve<T>());
    // With an empty contour added, the failure comes from Vector::max on an empty vector.
    expectError<SizeError>([&] { withEmpty.resamplingErrors(mesh); }, "T Vector<T>::max() const",
                           "This vector is empty.");
}

TYPED_TEST(CurveStackLevelsTest, EqualLevelsOfConsecutiveCurves)
{
    using T = TypeParam;
    struct Case {
        std::vector<double> levels;
        bool equal;
    };
    // True only when two neighbouring curves share a level: {0, 5, 5} and {1, 1} have such a pair,
    // {0, 5, 0} repeats 0 only two curves apart, and one or zero curves have no pair.
    const std::vector<Case> cases = {
        {{0, 5, 5}, true}, {{0, 5, 0}, false}, {{3}, false}, {{}, false}, {{1, 1}, true}};
    for (const Case& c : cases) {
        std::vector<Points> curves;
        for (double z : c.levels)
            curves.push_back(squareAt(0, 0, 1, z));
        // The level count is streamed on failure to tell the cases apart.
        EXPECT_EQ(curvesOf<T>(curves, false).hasEqualLevels(), c.equal) << c.levels.size();
    }
}

TYPED_TEST(CurveStackResamplingTest, ResamplingValuesMeetTheErrorBound)
{
    using T = TypeParam;
    const CurveStack<T> stack =
        curvesOf<T>({unevenCircle(2, 0, 10), unevenCircle(2.5, 6, 7)}, false);
    // The ASSERT_GT relies on the error falling as the mesh gets finer, from 4 by 10 to 8 by 20.
    const T at10 = largestError(stack, 4, 10);
    const T at20 = largestError(stack, 8, 20);
    ASSERT_GT(at10, at20);

    // A bound between the errors at 10 and at 20: the search doubles once, then bisects.
    const T bound = (at10 + at20) / 2;
    // Both outputs start at -1 so that a call that does not set them fails the range checks below.
    int height = -1;
    int curveSize = -1;
    const T error = stack.resamplingValues(bound, height, curveSize);
    // The size must be above 10, since the error at 10 exceeds the bound, and at most 20, where it
    // is met.
    EXPECT_GT(curveSize, 10);
    EXPECT_LE(curveSize, 20);
    EXPECT_GE(height, 2);
    EXPECT_LE(error, bound);
    // The returned error equals, exactly, largestError recomputed for the reported height and
    // size.
    EXPECT_EQ(error, largestError(stack, height, curveSize));

    // A bound met at the largest curve's size: the bisection stays below it.
    const T loose = stack.resamplingValues(at10, height, curveSize);
    // at10 is met at curve size 10 by construction, so the search may end there or lower.
    EXPECT_LE(curveSize, 10);
    EXPECT_EQ(loose, largestError(stack, height, curveSize));
    EXPECT_LE(loose, at10);
}

TYPED_TEST(CurveStackResamplingTest, ResamplingValuesOfSmallCurvesReturnTheirError)
{
    using T = TypeParam;
    // No curve beyond three vertices, and a bound the first mesh meets: size 3 is reported
    // with its computed error.
    const CurveStack<T> stack =
        curvesOf<T>({{{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}, {{0, 0, 8}, {4, 0, 8}, {0, 3, 8}}}, false);
    int height = -1;
    int curveSize = -1;
    // A bound of 100 is far above any error these triangles can give, so the first candidate meets
    // it.
    const T error = stack.resamplingValues(100, height, curveSize);
    EXPECT_EQ(curveSize, 3);
    EXPECT_GE(height, 2);
    EXPECT_EQ(error, largestError(stack, height, curveSize));

    const char* where = "T CurveStack<T>::resamplingValues(T,int&,int&) const";
    // A negative bound is refused as a value error; an empty stack already fails when its first
    // curve is fetched.
    expectError<ValueError>([&] { stack.resamplingValues(-1, height, curveSize); }, where,
                            "The maximum error must not be negative");
    expectError<UsageError>([&] { CurveStack<T>().resamplingValues(1, height, curveSize); },
                            "const Curve<T>& CurveStack<T>::getFirstCurve() const",
                            "The curve stack is empty");
}

TEST(CurveStackIntResamplingTest, NoResamplingWorksForInt)
{
    const CurveStack<int> stack =
        curvesOf<int>({squareAt(0, 0, 1, 0), squareAt(0, 0, 1, 10)}, false);
    const char* polygonWhere = "void Curve<T>::resamplePolygon(Curve&) const";
    const char* message = "Method not available for type 'int'";
    // Resampling needs Curve::resamplePolygon, which throws for int, so resampleToQuadMesh and
    // resamplingValues both fail there.
    expectError<TypeError>([&] { stack.resampleToQuadMesh(3, 4); }, polygonWhere, message);
    int height = 0;
    int curveSize = 0;
    expectError<TypeError>([&] { stack.resamplingValues(1, height, curveSize); }, polygonWhere,
                           message);
    const QuadMesh<int> mesh = meshOf<int>({squareAt(0, 0, 1, 0), squareAt(0, 0, 1, 10)}, false);
    // Cutting fails in Edge<int>::intersects.
    expectError<TypeError>([&] { stack.cutQuadMesh(mesh); }, "int Edge<int>::intersects(...)",
                           message);
    // An empty int stack yields a TypeError with an empty location instead of the KDTree error
    // seen for floating types.
    expectError<TypeError>([&] { CurveStack<int>().resamplingErrors(mesh); }, "",
                           "Undocumented type error");
}
