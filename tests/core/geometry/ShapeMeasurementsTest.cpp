/*
 * Tests the measurements that Shape offers on Vertices: index-by-index and nearest-neighbour
 * square distances, the RMS distance, nearest-neighbour positions, the scatter matrix, principal
 * axes and their transform, the flat vector layout and the bounding box. One suite runs over all
 * geometry types. For int it expects methods that need fractions or eigenvectors to throw
 * TypeError. A second suite runs over the floating types only and checks the eigen results against
 * shapes with known variances. Small helpers turn positions and matrices into standard vectors so
 * that EXPECT_EQ can compare them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/geometry/Shape.h"
#include "core/geometry/Vertices.h"
#include "core/linalg/SquareMatrix.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

// This suite includes int, so its tests branch on isFloating<T> wherever results differ by type.
template <class T> class ShapeMeasurementsTest : public ::testing::Test {
};
TYPED_TEST_SUITE(ShapeMeasurementsTest, GeometryTypes);

template <class T> class FloatShapeMeasurementsTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FloatShapeMeasurementsTest, FloatGeometryTypes);

// The function texts that the expected errors report; the tests compare them exactly.
const char* const kSquareDistancesWhere =
    "Vector<T> Shape<T>::squareDistances(const Shape<T>&) const";
const char* const kNearestWhere =
    "Vector<T> Shape<T>::squareNearestNeighborDistances(const Shape<T>&) const";
const char* const kCogWhere = "Vector<T> Shape<T>::cog() const";
const char* const kIntRefused = "Method not available for type 'int'";
const char* const kEigenIntWhere = "SquareMatrix<int> SquareMatrix<int>::eigenJacobi(...) const";

// Copies each position's indices into a plain vector, so a position that found nothing compares
// equal to {}.
template <class T>
std::vector<std::vector<unsigned>> placesOf(const typename Shape<T>::PositionList& l)
{
    std::vector<std::vector<unsigned>> r;
    for (const auto& p : l)
        r.emplace_back(p.getData(), p.getData() + p.getSize());
    return r;
}

// Converts a matrix to rows of doubles, so that int and floating results compare against the same
// literals.
template <class T> std::vector<std::vector<double>> rowsOf(const Matrix<T>& m)
{
    std::vector<std::vector<double>> r(m.getRows());
    for (int i = 0; i < m.getRows(); ++i)
        for (int j = 0; j < m.getCols(); ++j)
            r[i].push_back(static_cast<double>(m(i, j)));
    return r;
}

// Twelve points of the ellipse with semi-axes 3 and 1, turned by 30 degrees about (5, -2): the
// population variances along its axes are 4.5 and 0.5.
template <class T> Vertices<T> ellipse()
{
    const double pi = std::acos(-1.0);
    const double a = pi / 6;
    Points points;
    for (int k = 0; k < 12; ++k) {
        // The angle moves in 30-degree steps. Over twelve evenly spaced angles, cos² and sin² each
        // average 1/2, which gives 3²/2 along the major axis and 1²/2 along the minor one.
        const double t = 2 * pi * k / 12;
        const double x = 3 * std::cos(t);
        const double y = std::sin(t);
        points.push_back(
            {5 + std::cos(a) * x - std::sin(a) * y, -2 + std::sin(a) * x + std::cos(a) * y});
    }
    return makeVertices<T>(points);
}

} // namespace

TYPED_TEST(ShapeMeasurementsTest, SquareDistancesPairVerticesInOrder)
{
    using T = TypeParam;
    const Vertices<T> a = makeVertices<T>({{0, 0}, {1, 1}});
    const Vertices<T> b = makeVertices<T>({{3, 4}, {1, 1}});
    // (0, 0) to (3, 4) gives 9 + 16 = 25, and (1, 1) to itself gives 0; vertices pair by index,
    // not by nearness.
    EXPECT_EQ(valuesOf(a.squareDistances(b)), (std::vector<double>{25, 0}));
    // A copy that shares the store is another shape.
    const Vertices<T> sharing(a);
    EXPECT_EQ(valuesOf(a.squareDistances(sharing)), (std::vector<double>{0, 0}));

    const Vertices<T> empty;
    // Passing the same object is refused even when it is empty. rmsDistance goes through
    // squareDistances, so it reports that function.
    expectError<ValueError>([&] { empty.squareDistances(empty); }, kSquareDistancesWhere,
                            "Argument shape is equal to this");
    expectError<ValueError>([&] { a.rmsDistance(a); }, kSquareDistancesWhere,
                            "Argument shape is equal to this");
    const Vertices<T> three = makeVertices<T>({{0, 0}, {1, 1}, {2, 2}});
    expectError<SizeError>([&] { a.squareDistances(three); }, kSquareDistancesWhere,
                           "The two shapes have distinct sizes");
    const Vertices<T> other;
    // Two distinct empty shapes pass every check and yield an empty vector.
    EXPECT_EQ(empty.squareDistances(other).getSize(), 0);
}

TYPED_TEST(ShapeMeasurementsTest, RmsDistance)
{
    using T = TypeParam;
    const Vertices<T> a = makeVertices<T>({{0, 0}, {1, 1}});
    const Vertices<T> b = makeVertices<T>({{3, 4}, {1, 1}});
    const Vertices<T> empty;
    const Vertices<T> other;
    if constexpr (isFloating<T>) {
        // The mean of {25, 0} is 12.5, and the RMS is its square root.
        EXPECT_NEAR(static_cast<double>(a.rmsDistance(b)), std::sqrt(12.5), closeTolerance<T>());
        // Two empty shapes pass squareDistances, and the failure comes later when the mean of an
        // empty vector is taken.
        expectError<SizeError>([&] { empty.rmsDistance(other); }, "T Vector<T>::mean() const",
                               "This vector is empty.");
    } else {
        // For int the square distances succeed, and the mean is what refuses the type.
        expectError<TypeError>([&] { a.rmsDistance(b); }, "int Vector<int>::mean()", kIntRefused);
        // The size check comes first.
        expectError<SizeError>(
            [&] {
                a.rmsDistance(makeVertices<T>({{1, 1}}));
            },
            kSquareDistancesWhere, "The two shapes have distinct sizes");
    }
}

TYPED_TEST(ShapeMeasurementsTest, NearestNeighborDistances)
{
    using T = TypeParam;
    const Vertices<T> a = makeVertices<T>({{0, 0}, {5, 0}});
    const Vertices<T> s = makeVertices<T>({{1, 0}, {4, 1}, {10, 10}});
    // A shape with no vertex, built through the explicit constructor rather than the default one.
    const Vertices<T> empty(2, 0, 1, 1);
    // (0, 0) is nearest (1, 0) at 1; (5, 0) is nearest (4, 1) at 1 + 1 = 2.
    EXPECT_EQ(valuesOf(a.squareNearestNeighborDistances(s)), (std::vector<double>{1, 2}));
    EXPECT_EQ(empty.squareNearestNeighborDistances(s).getSize(), 0);
    const Vertices<T> alsoEmpty;
    EXPECT_EQ(empty.squareNearestNeighborDistances(alsoEmpty).getSize(), 0);
    // With no candidates, the minimum of an empty vector fails, so the error names Vector::min.
    expectError<SizeError>([&] { a.squareNearestNeighborDistances(empty); },
                           "T Vector<T>::min() const", "This vector is empty.");
    expectError<ValueError>([&] { a.squareNearestNeighborDistances(a); }, kNearestWhere,
                            "Argument s is equal to this");

    if constexpr (isFloating<T>) {
        const std::vector<double> d = valuesOf(a.nearestNeighborDistances(s));
        ASSERT_EQ(d.size(), 2u);
        EXPECT_NEAR(d[0], 1, closeTolerance<T>());
        EXPECT_NEAR(d[1], std::sqrt(2.0), closeTolerance<T>());
    } else {
        // Refused before anything else, even for the shape itself.
        expectError<TypeError>(
            [&] { a.nearestNeighborDistances(a); },
            "Vector<int> Shape<int>::nearestNeighborDistances(const Shape&) const", kIntRefused);
    }
}

TYPED_TEST(ShapeMeasurementsTest, NearestDistancesWithinTheShape)
{
    using T = TypeParam;
    // The no-argument form searches within the shape itself, so it returns one value per vertex.
    EXPECT_EQ(makeVertices<T>({}).squareNearestNeighborDistances().getSize(), 0);
    EXPECT_EQ(valuesOf(makeVertices<T>({{4, 4}}).squareNearestNeighborDistances()),
              (std::vector<double>{0}));
    // Coincident vertices count as 0.
    EXPECT_EQ(valuesOf(makeVertices<T>({{4, 4}, {4, 4}}).squareNearestNeighborDistances()),
              (std::vector<double>{0, 0}));
    // (0, 0) is nearest (3, 4) at 25, while (3, 4) and (3, 5) are each other's nearest at 1.
    EXPECT_EQ(valuesOf(makeVertices<T>({{0, 0}, {3, 4}, {3, 5}}).squareNearestNeighborDistances()),
              (std::vector<double>{25, 1, 1}));
}

TYPED_TEST(ShapeMeasurementsTest, NearestNeighborPositions)
{
    using T = TypeParam;
    using Places = std::vector<std::vector<unsigned>>;
    // Equally near target vertices: the first in the target's order wins.
    const Vertices<T> a = makeVertices<T>({{0, 0}, {5, 5}});
    // For (0, 0), (1, 0), (-1, 0) and (0, 1) all lie at 1, and index 1 comes first. (5, 5) is
    // nearest (4, 4), at index 3.
    const Vertices<T> s = makeVertices<T>({{9, 9}, {1, 0}, {-1, 0}, {4, 4}, {0, 1}});
    EXPECT_EQ(placesOf<T>(a.nearestNeighbors(s)), (Places{{1}, {3}}));
    // Searched against itself each vertex finds its own place.
    EXPECT_EQ(placesOf<T>(s.nearestNeighbors(s)), (Places{{0}, {1}, {2}, {3}, {4}}));
    // Nothing to find in an empty shape: empty positions.
    EXPECT_EQ(placesOf<T>(a.nearestNeighbors(makeVertices<T>({}))), (Places{{}, {}}));

    // Within the shape, distance 0 never qualifies: A and its copy both find B.
    const Vertices<T> own = makeVertices<T>({{0, 0}, {0, 0}, {3, 0}, {6, 0}});
    // (3, 0) has (0, 0) and (6, 0) both at 9, so index 0 wins by order. (6, 0) finds (3, 0), at
    // index 2.
    EXPECT_EQ(placesOf<T>(own.nearestNeighbors()), (Places{{2}, {2}, {0}, {2}}));
    EXPECT_EQ(placesOf<T>(makeVertices<T>({{1, 1}}).nearestNeighbors()), (Places{{}}));
    // A single vertex, or two coincident ones, have no neighbour at a nonzero distance, so every
    // position is empty.
    EXPECT_EQ(placesOf<T>(makeVertices<T>({{1, 1}, {1, 1}}).nearestNeighbors()), (Places{{}, {}}));
}

TYPED_TEST(ShapeMeasurementsTest, InertiaIsTheScatterMatrix)
{
    using T = TypeParam;
    // The centre is (2, 2), with deviations (-2, -2), (0, -1) and (2, 3). Summed without dividing,
    // these give xx = 8, xy = 4 + 0 + 6 = 10 and yy = 4 + 1 + 9 = 14.
    const Vertices<T> s = makeVertices<T>({{0, 0}, {2, 1}, {4, 5}});
    Vector<T> centre;
    // inertia also writes the centre into its argument; the no-argument form must give the same
    // matrix.
    const SquareMatrix<T> m = s.inertia(centre);
    EXPECT_EQ(valuesOf(centre), (std::vector<double>{2, 2}));
    EXPECT_EQ(rowsOf(m), (std::vector<std::vector<double>>{{8, 10}, {10, 14}}));
    EXPECT_EQ(rowsOf(s.inertia()), rowsOf(m));

    // All three calls start from cog, so a shape with no vertex fails there with the same error.
    const Vertices<T> empty(3, 0, 1, 1);
    expectError<SizeError>([&] { empty.inertia(); }, kCogWhere, kNoVertex);
    expectError<SizeError>([&] { empty.principalAxes(); }, kCogWhere, kNoVertex);
    Vector<T> t;
    SquareMatrix<T> r;
    expectError<SizeError>([&] { empty.principalAxesTransform(t, r); }, kCogWhere, kNoVertex);
}

TYPED_TEST(FloatShapeMeasurementsTest, PrincipalAxesOfAnEllipse)
{
    using T = TypeParam;
    const double tol = closeTolerance<T>();
    const Vertices<T> points = ellipse<T>();
    Vector<T> variances;
    // The variances come back largest first, and each column of the returned matrix is an axis.
    const SquareMatrix<T> axes = points.principalAxes(variances);
    ASSERT_EQ(variances.getSize(), 2);
    EXPECT_NEAR(static_cast<double>(variances[0]), 4.5, tol);
    EXPECT_NEAR(static_cast<double>(variances[1]), 0.5, tol);
    const double c = std::sqrt(3.0) / 2;
    // The major axis points along 30 degrees, in either sense.
    EXPECT_NEAR(std::fabs(static_cast<double>(axes(0, 0))), c, tol);
    // Column 0 should be (cos 30°, sin 30°) up to sign. Multiplying by the sign of axes(0, 0) lets
    // either sense pass.
    EXPECT_NEAR(static_cast<double>(axes(1, 0)) * (axes(0, 0) < 0 ? -1 : 1), 0.5, tol);
    // A determinant of 1 means the axes form a rotation, not a reflection.
    EXPECT_NEAR(static_cast<double>(axes.determinant()), 1, tol);

    Vector<T> translation;
    SquareMatrix<T> rotation;
    points.principalAxesTransform(translation, rotation);
    // The translation is the negated centre (5, -2).
    EXPECT_NEAR(static_cast<double>(translation[0]), -5, tol);
    EXPECT_NEAR(static_cast<double>(translation[1]), 2, tol);
    // The rows of the rotation are the axes.
    EXPECT_NEAR(std::fabs(static_cast<double>(rotation(0, 0))), c, tol);
    EXPECT_NEAR(std::fabs(static_cast<double>(rotation(0, 1))), 0.5, tol);

    // Aligned, the centre is at the origin and the scatter matrix is diagonal, decreasing.
    Vertices<T> aligned(points);
    // Copies share their store with the original, so the copy is detached before it is moved in
    // place; otherwise the alignment would move the original's vertices too.
    aligned.detach();
    aligned.alignPrincipalAxes();
    const Vector<T> g = aligned.cog();
    EXPECT_NEAR(static_cast<double>(g[0]), 0, tol);
    EXPECT_NEAR(static_cast<double>(g[1]), 0, tol);
    const SquareMatrix<T> m = aligned.inertia();
    // The scatter matrix is a sum over the 12 points, not a mean, so each variance is scaled by 12
    // and the tolerance is widened to match.
    EXPECT_NEAR(static_cast<double>(m(0, 0)), 12 * 4.5, 10 * tol);
    EXPECT_NEAR(static_cast<double>(m(1, 1)), 12 * 0.5, 10 * tol);
    EXPECT_NEAR(static_cast<double>(m(0, 1)), 0, 10 * tol);
}

TYPED_TEST(FloatShapeMeasurementsTest, PrincipalAxesInThreeDimensions)
{
    using T = TypeParam;
    const double tol = closeTolerance<T>();
    const Vertices<T> points =
        makeVertices<T>({{-4, 0, 0}, {4, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, 0.5}, {0, 0, -0.5}});
    Vector<T> variances;
    const SquareMatrix<T> axes = points.principalAxes(variances);
    EXPECT_NEAR(static_cast<double>(variances[0]), 32.0 / 6, tol);
    EXPECT_NEAR(static_cast<double>(variances[1]), 2.0 / 6, tol);
    EXPECT_NEAR(static_cast<double>(variances[2]), 0.5 / 6, tol);
    EXPECT_NEAR(std::fabs(static_cast<double>(axes(0, 0))), 1, tol);
    EXPECT_NEAR(static_cast<double>(axes(1, 0)), 0, tol);
    EXPECT_NEAR(static_cast<double>(axes(2, 0)), 0, tol);
    EXPECT_NEAR(static_cast<double>(axes.determinant()), 1, tol);

    // One vertex: a zero scatter matrix, the identity axes and zero variances.
    const Vertices<T> single = makeVertices<T>({{1, 2, 3}});
    EXPECT_EQ(rowsOf(single.principalAxes(variances)),
              (std::vector<std::vector<double>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    EXPECT_EQ(valuesOf(variances), (std::vector<double>{0, 0, 0}));
    Vector<T> translation;
    SquareMatrix<T> rotation;
    single.principalAxesTransform(translation, rotation);
    EXPECT_EQ(rowsOf(rotation),
              (std::vector<std::vector<double>>{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    // The translation again negates the centre, here the only vertex (1, 2, 3).
    EXPECT_EQ(valuesOf(translation), (std::vector<double>{-1, -2, -3}));
}

TYPED_TEST(ShapeMeasurementsTest, IntegerPrincipalAxesAreRefusedAfterTheMoments)
{
    using T = TypeParam;
    // Only int reaches the eigen solver's type refusal; the floating types skip this test's body.
    if constexpr (!isFloating<T>) {
        Vertices<T> s = makeVertices<T>({{0, 0}, {2, 1}, {4, 5}});
        expectError<TypeError>([&] { s.principalAxes(); }, kEigenIntWhere, kIntRefused);
        Vector<T> translation;
        SquareMatrix<T> rotation;
        expectError<TypeError>([&] { s.principalAxesTransform(translation, rotation); },
                               kEigenIntWhere, kIntRefused);
        // The centre is already in the translation, not yet negated.
        EXPECT_EQ(valuesOf(translation), (std::vector<double>{2, 2}));
        expectError<TypeError>([&] { s.alignPrincipalAxes(); }, kEigenIntWhere, kIntRefused);
        // The failed alignment leaves every vertex where it was.
        EXPECT_EQ(coordinates(s), (Points{{0, 0}, {2, 1}, {4, 5}}));
    }
}

TYPED_TEST(ShapeMeasurementsTest, ToVectorIsTheLayoutFromVectorReads)
{
    using T = TypeParam;
    Vertices<T> s = makeVertices<T>({{1, 2}, {3, 4}, {5, 6}});
    const Vector<T> v = s.toVector();
    // The layout is vertex by vertex, with each vertex's coordinates kept together.
    EXPECT_EQ(valuesOf(v), (std::vector<double>{1, 2, 3, 4, 5, 6}));
    s.fromVector(v);
    EXPECT_EQ(coordinates(s), (Points{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_EQ(Vertices<T>().toVector().getSize(), 0);
}

TYPED_TEST(ShapeMeasurementsTest, BoundingBoxOfAShape)
{
    using T = TypeParam;
    // A default shape with no server gives a box whose corners have no coordinates.
    const BoundingBox<T> none = Vertices<T>().boundingBox();
    EXPECT_EQ(none.min().getSize(), 0);
    EXPECT_EQ(none.max().getSize(), 0);

    // A server but no vertex: the point box at the origin.
    const BoundingBox<T> origin = Vertices<T>(3, 0, 1, 1).boundingBox();
    EXPECT_EQ(valuesOf(origin.min()), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(valuesOf(origin.max()), (std::vector<double>{0, 0, 0}));

    const BoundingBox<T> single = makeVertices<T>({{4, -1}}).boundingBox();
    EXPECT_EQ(valuesOf(single.min()), (std::vector<double>{4, -1}));
    EXPECT_EQ(valuesOf(single.max()), (std::vector<double>{4, -1}));

    const BoundingBox<T> two = makeVertices<T>({{1, 5}, {3, 2}}).boundingBox();
    EXPECT_EQ(valuesOf(two.min()), (std::vector<double>{1, 2}));
    EXPECT_EQ(valuesOf(two.max()), (std::vector<double>{3, 5}));
}
