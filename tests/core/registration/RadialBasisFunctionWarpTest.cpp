/*
 * Typed tests of the 2-D and 3-D thin-plate spline warps through their RadialBasisFunctionWarp
 * base, followed by direct tests of RadialBasisSystem. The coefficient matrix has one row per
 * coordinate and, for n control points in dimension d, n radial weights, then d linear columns,
 * then one constant column. The tests check the kernel values, interpolation of the control
 * points, that affine targets use only the affine columns, that failed fits keep coefficients and
 * control points, and that the warp keeps its own copies of the control points. The system tests
 * compare the factorised solve with the full inverse and check that singular systems are refused
 * without harm to the right-hand side.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "core/geometry/Vertices.h"
#include "core/registration/RadialBasisSystem.h"
#include "core/registration/ThinPlateSplineWarp2D.h"
#include "core/registration/ThinPlateSplineWarp3D.h"
#include "tests/core/registration/WarpTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class RadialWarpTest : public ::testing::Test {};
TYPED_TEST_SUITE(RadialWarpTest, FloatGeometryTypes);

const char* const radialFitWhere =
    "void RadialBasisFunctionWarp<T>::fit(const Shape<T>&,const Shape<T>&)";
// Only the message is checked for singular fits and systems, not the location.
const char* const radialSingular = "This matrix is singular";

template <class T> double radialTolerance()
{
    // float keeps coefficients and warped coordinates in single precision, so it needs the looser
    // bound.
    return std::is_same_v<T, float> ? 2e-3 : 1e-9;
}

// A smooth displacement that no affine map reproduces.
std::vector<double> radialBend(const std::vector<double>& x)
{
    std::vector<double> y(x);
    y[0] += 0.3 * std::sin(x[1]);
    y[1] += 0.2 * x[0] * x[0] / 5;
    // The third coordinate is bent only when present, so the same function serves 2-D and 3-D
    // points.
    if (y.size() > 2) y[2] += 0.1 * std::cos(x[0] + x[2]);
    return y;
}

template <class T> Vector<T> radialPoint(const std::vector<double>& p)
{
    // The vector takes its size from p, so points of any dimension can be built.
    Vector<T> v(static_cast<int>(p.size()));
    for (int i = 0; i < v.getSize(); ++i)
        v[i] = static_cast<T>(p[i]);
    return v;
}

// The largest coordinate difference, taken over x's size.
template <class T> double radialDistance(const Vector<T>& x, const std::vector<double>& y)
{
    double d = 0;
    for (int i = 0; i < x.getSize(); ++i)
        d = std::max(d, std::fabs(static_cast<double>(x[i]) - y[i]));
    return d;
}

// The largest distance of the warped source points from their targets.
template <class T>
double radialInterpolationError(RadialBasisFunctionWarp<T>& warp, const Points& source,
                                const Points& target)
{
    double worst = 0;
    for (std::size_t k = 0; k < source.size(); ++k) {
        Vector<T> x = radialPoint<T>(source[k]);
        warp.transform(x);
        worst = std::max(worst, radialDistance(x, target[k]));
    }
    return worst;
}

} // namespace

TYPED_TEST(RadialWarpTest, KernelValues)
{
    using T = TypeParam;
    const ThinPlateSplineWarp2D<T> plate;
    EXPECT_EQ(plate.getEpsilon(), Vector<T>::epsilon());
    const double root = std::sqrt(static_cast<double>(Vector<T>::epsilon()));
    // Squared distances and their kernel values; the minimum -1/e lies at 1/e.
    struct Case {
        double s;
        double expected;
    };
    const double e = std::exp(1.0);
    // In 2-D the kernel of squared distance s is s ln s: 0 at s = 1, e at s = e, -1/e at s = 1/e,
    // and 0 at s = 0 through the threshold and not through ln 0.
    const Case cases[] = {{0, 0}, {1, 0}, {e, e}, {0.25, 0.25 * std::log(0.25)}, {1 / e, -1 / e}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        const Vector<T> a = point<T>({1, 2});
        // Moving b by sqrt(s) along x alone makes the squared distance exactly s.
        const Vector<T> b = point<T>({1 + std::sqrt(c.s), 2});
        EXPECT_NEAR(static_cast<double>(plate.kernel(a, b)), c.expected, 1e-5);
        // Swapping the arguments must give the same value.
        EXPECT_NEAR(static_cast<double>(plate.kernel(b, a)), c.expected, 1e-5);
    }
    // Just above the threshold the kernel is no longer 0.
    EXPECT_LT(plate.kernel(point<T>({0, 0}), point<T>({1.01 * root, 0})), T(0));
    EXPECT_EQ(plate.kernel(point<T>({0, 0}), point<T>({0.99 * root, 0})), T(0));

    const ThinPlateSplineWarp3D<T> space;
    // The 3-D kernel is the plain distance: (3, 4, 0) from the origin gives 5.
    EXPECT_EQ(space.kernel(point<T>({0, 0, 0}), point<T>({3, 4, 0})), T(5));
    EXPECT_EQ(space.kernel(point<T>({1, 1, 1}), point<T>({1, 1, 1})), T(0));
}

TYPED_TEST(RadialWarpTest, InterpolatesItsControlPoints)
{
    using T = TypeParam;
    ThinPlateSplineWarp2D<T> plate;
    ThinPlateSplineWarp3D<T> space;
    struct Case {
        const char* name;
        RadialBasisFunctionWarp<T>* warp;
        int dimension;
    };
    // Both warps are driven through the base pointer, so fit and transform are tested as the base
    // exposes them.
    for (const Case& c : {Case{"2-D", &plate, 2}, Case{"3-D", &space, 3}}) {
        SCOPED_TRACE(c.name);
        const Points source = warpRandomPoints(40, c.dimension, 31);
        Points target = warpMapped(source, radialBend);
        // One more target than sources; only the first 40 targets are paired.
        target.push_back(std::vector<double>(c.dimension, 99.0)); // ignored
        c.warp->fit(makeVertices<T>(source), makeVertices<T>(target));
        EXPECT_EQ(c.warp->getCoefficients().getRows(), c.dimension);
        // For 40 points this is 42 columns in 2-D and 44 in 3-D: the radial weights, then the
        // linear part, then the constant.
        EXPECT_EQ(c.warp->getCoefficients().getCols(), 40 + c.dimension + 1);
        // Only the 40 source vertices become control points, not the extra target.
        EXPECT_EQ(c.warp->getControlPoints()->size(), 40);
        EXPECT_LT(radialInterpolationError(*c.warp, source, target), radialTolerance<T>());
        // The displacement between the control points stays of the bend's size.
        Vector<T> middle = radialPoint<T>(std::vector<double>(c.dimension, 0.1));
        EXPECT_LT(radialDistance(c.warp->displacement(middle), std::vector<double>(c.dimension, 0)),
                  1.0);
    }
}

TYPED_TEST(RadialWarpTest, AffineTargetsUseTheAffinePartAlone)
{
    using T = TypeParam;
    const Points source = warpRandomPoints(25, 3, 37);
    const Vertices<T> s = makeVertices<T>(source);
    const std::vector<double> shift = {1.5, -2, 0.25};
    struct Case {
        const char* name;
        Points target;
        Rows linear;
        std::vector<double> constant;
    };
    const Rows zero3 = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
    const Case cases[] = {
        {"itself", source, zero3, {0, 0, 0}},
        {"shifted", warpMapped(source, [&](auto x) { return warpRigid(warpIdentity3(), shift, x); }),
         zero3, shift},
        {"doubled", warpMapped(source, [](auto x) { return std::vector<double>{2 * x[0], 2 * x[1], 2 * x[2]}; }),
         warpIdentity3(), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThinPlateSplineWarp3D<T> warp;
        warp.fit(s, makeVertices<T>(c.target));
        // With 25 points, columns 0 to 24 are radial weights, 25 to 27 the linear part and 28 the
        // constant.
        const Rows C = warpRowsOf(warp.getCoefficients());
        const double tolerance = radialTolerance<T>();
        for (int i = 0; i < 3; ++i) {
            for (int a = 0; a < 25; ++a)
                EXPECT_NEAR(C[i][a], 0.0, tolerance);
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(C[i][25 + j], c.linear[i][j], tolerance);
            EXPECT_NEAR(C[i][28], c.constant[i], tolerance);
        }
        Vector<T> x = point<T>({0.5, 7, -3});
        warp.transform(x);
        // The shifted point is (0.5 + 1.5, 7 - 2, -3 + 0.25) = (2, 5, -2.75) and the doubled one
        // is (1, 14, -6).
        const std::vector<double> expected = c.target == source ? std::vector<double>{0.5, 7, -3}
                                             : c.constant == shift
                                                 ? std::vector<double>{2, 5, -2.75}
                                                 : std::vector<double>{1, 14, -6};
        // The test point lies outside the control points, where errors in the linear part grow,
        // hence ten times the tolerance.
        EXPECT_LT(radialDistance(x, expected), 10 * tolerance);
    }
}

TYPED_TEST(RadialWarpTest, FailedFitKeepsThePreviousOne)
{
    using T = TypeParam;
    const Points source = warpRandomPoints(15, 3, 41);
    const Points target = warpMapped(source, radialBend);
    ThinPlateSplineWarp3D<T> warp;
    Vector<T> untouched = point<T>({1, 2, 3});
    // An unfitted warp leaves a point as it is and reports zero displacement.
    warp.transform(untouched);
    EXPECT_EQ(untouched, point<T>({1, 2, 3}));
    EXPECT_EQ(warp.displacement(untouched), point<T>({0, 0, 0}));
    warp.fit(makeVertices<T>(source), makeVertices<T>(target));
    const Rows before = warpRowsOf(warp.getCoefficients());

    Points duplicate = source;
    // Two equal source vertices give two equal kernel rows, so the system is singular.
    duplicate[7] = duplicate[2];
    Points flat;
    for (const auto& p : source)
        flat.push_back({p[0], p[1]});
    const Points shorter(target.begin(), target.end() - 1);
    const Vertices<T> s = makeVertices<T>(source);

    // The flat target fails in Vector subtraction, before fit's own checks.
    expectError<SizeError>([&] { warp.fit(s, makeVertices<T>(flat)); },
                           "Vector<T> Vector<T>::operator-(const Vector&) const",
                           "Incompatible vector dimensions");
    expectError<SizeError>([&] { warp.fit(s, makeVertices<T>(shorter)); }, radialFitWhere,
                           "The target shape has fewer vertices than the source");
    expectError<SizeError>([&] { warp.fit(Vertices<T>(3, 0, 1, 1), s); }, radialFitWhere,
                           "The source shape has no vertex");
    // A try block is used so that only the message is checked, without a location.
    try {
        warp.fit(makeVertices<T>(duplicate), makeVertices<T>(target));
        ADD_FAILURE() << "a duplicate source vertex was accepted";
    } catch (const MathError& e) {
        EXPECT_EQ(e.getWhat(), radialSingular);
    }
    // Every failure leaves the coefficients, the 15 control points and the interpolation from the
    // first fit in place.
    EXPECT_EQ(warpRowsOf(warp.getCoefficients()), before);
    EXPECT_EQ(warp.getControlPoints()->size(), 15);
    EXPECT_LT(radialInterpolationError(warp, source, target), radialTolerance<T>());

    // A point of another size fails in the kernel and stays as it was.
    Vector<T> small = point<T>({1, 2});
    // Unlike PolynomialWarp, a point of the wrong size is caught in the kernel's distance, not by
    // transform itself.
    expectError<SizeError>([&] { warp.transform(small); },
                           "T Vector<T>::sdistance(const Vector&) const",
                           "The two vectors have different sizes");
    EXPECT_EQ(small, point<T>({1, 2}));
}

TYPED_TEST(RadialWarpTest, ControlPointsArePrivateCopies)
{
    using T = TypeParam;
    const Points source = warpRandomPoints(10, 3, 43);
    Vertices<T> s = makeVertices<T>(source);
    ThinPlateSplineWarp3D<T> warp;
    warp.fit(s, makeVertices<T>(warpMapped(source, radialBend)));
    // The fitted shape is changed after the fit; the stored control point must still hold
    // source[0][0] rounded to T.
    s.vertex(0)[0] = T(1000);
    EXPECT_EQ(warp.getControlPoints()->size(), 10);
    EXPECT_EQ(coordinates(*warp.getControlPoints())[0][0], static_cast<double>(static_cast<T>(source[0][0])));
}

// The factorised solve agrees with the full inverse on the systems of 3-D fits.
TEST(RadialBasisSystemTest, FactorisedSolveMatchesTheInverse)
{
    const ThinPlateSplineWarp3D<double> space;
    for (int n : {10, 60, 300}) {
        SCOPED_TRACE(n);
        const Points x = warpRandomPoints(n, 3, 47 + n);
        // n kernel rows and columns are bordered by 3 linear rows and columns and 1 constant row
        // and column.
        const int m = n + 4;
        RadialBasisSystem<double> system(m);
        Matrix<double> rhs(3, m);
        rhs.setZeros();
        for (int i = 0; i < n; ++i) {
            const Vector<double> xi = radialPoint<double>(x[i]);
            for (int j = i + 1; j < n; ++j)
                system(i, j) = system(j, i) = space.kernel(xi, radialPoint<double>(x[j]));
            for (int k = 0; k < 3; ++k)
                system(i, n + k) = system(n + k, i) = x[i][k];
            system(i, n + 3) = system(n + 3, i) = 1;
            const std::vector<double> y = radialBend(x[i]);
            for (int k = 0; k < 3; ++k)
                rhs(k, i) = y[k] - x[i][k];
        }
        const Rows byInverse = warpRowsOf(system.solveByInverse(rhs));
        const Rows factorised = warpRowsOf(system.solve(rhs));
        double scale = 0;
        for (const auto& row : byInverse)
            for (double v : row)
                scale = std::max(scale, std::fabs(v));
        // The difference is divided by the largest entry of the inverse solution, so the 1e-9
        // bound is relative for every n up to 300.
        EXPECT_LT(warpMaxDifference(byInverse, factorised) / scale, 1e-9);
    }
}

TEST(RadialBasisSystemTest, SingularSystemsAreRefusedByBothPaths)
{
    // Two equal rows and columns; the right-hand sides must survive the failure.
    const Rows rows = {{0, 1, 1, 2}, {1, 0, 0, 3}, {1, 0, 0, 3}, {2, 3, 3, 0}};
    // Path 0 uses the factorised solve and path 1 the inverse.
    for (int path = 0; path < 2; ++path) {
        SCOPED_TRACE(path);
        RadialBasisSystem<double> system(4);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                system(i, j) = rows[i][j];
        Matrix<double> rhs(1, 4);
        rhs.setZeros();
        rhs(0, 0) = 1;
        try {
            if (path == 0) system.solve(rhs);
            else system.solveByInverse(rhs);
            ADD_FAILURE() << "a singular system was solved";
        } catch (const MathError& e) {
            EXPECT_EQ(e.getWhat(), radialSingular);
        }
        // After either refusal the right-hand side still holds its 1.
        EXPECT_EQ(rhs(0, 0), 1.0);
    }
    // An all-zero system, as a fit without points would build.
    RadialBasisSystem<float> zero(4);
    Matrix<float> rhs(3, 4);
    rhs.setZeros();
    // Only the exception type is checked for the zero system.
    EXPECT_THROW(zero.solve(rhs), MathError);
}
