/*
 * Typed tests, run once for each floating type in FloatGeometryTypes, check how PolynomialWarp
 * fits polynomials that carry source vertices onto target vertices and then moves points with
 * them. Each test builds random points with warpRandomPoints, maps them with a known function
 * through warpMapped, fits, and measures the largest coordinate error after transform. The tests
 * cover exact reproduction of affine and quadratic maps, identity when unfitted or fitted on
 * itself, invertibility read from the Jacobian sign, setDegree acting only at the next fit,
 * surplus target vertices being ignored, and failed fits or refused points leaving earlier state
 * in place.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "core/geometry/Vertices.h"
#include "core/registration/PolynomialWarp.h"
#include "tests/core/registration/WarpTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class PolynomialWarpTest : public ::testing::Test {};
TYPED_TEST_SUITE(PolynomialWarpTest, FloatGeometryTypes);

// expectError matches these signatures against the location a SizeError reports; a target of
// another dimension fails inside Vector subtraction, so its location is operator- and not fit.
const char* const polynomialFitWhere = "void PolynomialWarp<T>::fit(const Shape<T>&,const Shape<T>&)";
const char* const polynomialDifferenceWhere = "Vector<T> Vector<T>::operator-(const Vector&) const";

template <class T> double polynomialTolerance()
{
    // float gets a looser bound because both the fitted coefficients and the warped coordinates
    // are held in single precision.
    return std::is_same_v<T, float> ? 2e-3 : 1e-9;
}

// The matrix is not orthogonal, so together with the shift the map is a general affine one and not
// a rotation.
const Rows polynomialAffine = {{1.2, 0.1, -0.3}, {0.2, 0.9, 0.1}, {0.05, -0.2, 1.1}};
const std::vector<double> polynomialShift = {1, -2, 0.5};

std::vector<double> polynomialAffineMap(const std::vector<double>& x)
{
    return warpRigid(polynomialAffine, polynomialShift, x);
}

// The cross terms x1*x2 and x2*x0 force a degree-2 fit to use mixed monomials, not just squares.
std::vector<double> polynomialQuadraticMap(const std::vector<double>& x)
{
    return {x[0] + 0.1 * x[0] * x[0] - 0.2 * x[1] * x[2],
            x[1] + 0.05 * x[1] * x[1] + 0.3 * x[0],
            x[2] - 0.1 * x[2] * x[0] + 1};
}

// The largest coordinate difference between the warped points and the expected ones.
template <class T, class F>
double polynomialError(PolynomialWarp<T>& warp, const Points& points, F expected)
{
    // The worst single-coordinate difference over all points, not a Euclidean distance.
    double worst = 0;
    for (const auto& p : points) {
        // Rounding the double coordinates to T before transform means a float fit is judged on
        // float input.
        Vector<T> x = point<T>({p[0], p[1], p[2]});
        warp.transform(x);
        const std::vector<double> y = expected(p);
        for (int i = 0; i < 3; ++i)
            worst = std::max(worst, std::fabs(static_cast<double>(x[i]) - y[i]));
    }
    return worst;
}

} // namespace

TYPED_TEST(PolynomialWarpTest, ReproducesAffineAndQuadraticMaps)
{
    using T = TypeParam;
    // terms counts the monomials of degree at most `degree` in three variables: 1 + 3 = 4 for
    // degree 1 and 1 + 3 + 6 = 10 for degree 2.
    struct Case {
        const char* name;
        int degree;
        std::vector<double> (*map)(const std::vector<double>&);
        int points;
        int terms;
    };
    const Case cases[] = {{"affine", 1, polynomialAffineMap, 20, 4},
                          {"quadratic", 2, polynomialQuadraticMap, 30, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses more points than terms (20 > 4, 30 > 10), so every coordinate polynomial
        // has more equations than unknowns.
        const Points source = warpRandomPoints(c.points, 3, 7);
        PolynomialWarp<T> warp;
        warp.setDegree(c.degree);
        warp.fit(makeVertices<T>(source), makeVertices<T>(warpMapped(source, c.map)));
        EXPECT_EQ(warp.getDimension(), 3);
        ASSERT_EQ(warp.getPolynomials().size(), 3u);
        for (const auto& p : warp.getPolynomials())
            EXPECT_EQ(p.getNumTerms(), c.terms);
        // The fitted points and points it never saw follow the map.
        EXPECT_LT(polynomialError(warp, source, c.map), polynomialTolerance<T>());
        // The map is itself a polynomial of the fitted degree, so points from another seed and
        // range must follow it just as closely.
        EXPECT_LT(polynomialError(warp, warpRandomPoints(10, 3, 99, -3, 3), c.map),
                  polynomialTolerance<T>());
    }
}

TYPED_TEST(PolynomialWarpTest, IdentityWhenUnfittedOrFittedOnItself)
{
    using T = TypeParam;
    const Points points = warpRandomPoints(12, 3, 3);
    PolynomialWarp<T> unfitted;
    EXPECT_EQ(unfitted.getDegree(), 1);
    EXPECT_EQ(unfitted.getDimension(), 0);
    // Before any fit a point of any size passes through; after a fit a size mismatch throws, as
    // the last test shows.
    Vector<T> any = point<T>({1, 2});
    unfitted.transform(any);
    EXPECT_EQ(any, point<T>({1, 2}));
    EXPECT_TRUE(unfitted.isInvertibleAt(any));

    PolynomialWarp<T> warp;
    const Vertices<T> shape = makeVertices<T>(points);
    warp.fit(shape, shape);
    // Fitting a shape onto itself gives polynomials that evaluate to exactly 0, so they hold the
    // displacement that transform adds to a point, not the mapped position.
    for (const auto& p : warp.getPolynomials())
        EXPECT_EQ(p.evaluate(point<T>({1, 2, 3})), T(0));
    for (const auto& p : warpRandomPoints(5, 3, 11)) {
        const Vector<T> x = point<T>({p[0], p[1], p[2]});
        Vector<T> y(x);
        warp.transform(y);
        EXPECT_EQ(y, x);
        EXPECT_TRUE(warp.isInvertibleAt(x));
    }
}

TYPED_TEST(PolynomialWarpTest, JacobianSignDecidesInvertibility)
{
    using T = TypeParam;
    // A mirror in 3-D folds space everywhere.
    const Points source = warpRandomPoints(20, 3, 5);
    PolynomialWarp<T> mirror;
    // Negating x[0] gives a Jacobian determinant of -1 at every point.
    mirror.fit(makeVertices<T>(source), makeVertices<T>(warpMapped(source, [](auto x) {
                   return std::vector<double>{-x[0], x[1] + 1, x[2]};
               })));
    for (const auto& p : warpRandomPoints(8, 3, 13))
        EXPECT_FALSE(mirror.isInvertibleAt(point<T>({p[0], p[1], p[2]})));

    // In 1-D, x -> -x has Jacobian -1 and x -> 0 Jacobian 0; x -> 2x + 1 is invertible.
    struct Case {
        double factor, offset;
        bool invertible;
    };
    // factor 0 sends every point to the offset; a determinant of 0 must count as not invertible,
    // so only a positive sign passes.
    for (const Case c : {Case{-1, 0, false}, Case{0, 0, false}, Case{2, 1, true}}) {
        SCOPED_TRACE(c.factor);
        const Points line = {{-2}, {-1}, {0.5}, {1}, {3}};
        PolynomialWarp<T> warp;
        warp.fit(makeVertices<T>(line), makeVertices<T>(warpMapped(line, [&](auto x) {
                     return std::vector<double>{c.factor * x[0] + c.offset};
                 })));
        // 0.25 lies between the fitted points, so the Jacobian is read from the polynomial and not
        // at a fitted vertex.
        EXPECT_EQ(warp.isInvertibleAt(point<T>({0.25})), c.invertible);
        Vector<T> x = point<T>({1.5});
        warp.transform(x);
        // transform still reproduces the map when it is not invertible.
        EXPECT_NEAR(static_cast<double>(x[0]), c.factor * 1.5 + c.offset, polynomialTolerance<T>());
    }
}

TYPED_TEST(PolynomialWarpTest, DegreeTakesEffectAtTheNextFit)
{
    using T = TypeParam;
    const Points source = warpRandomPoints(30, 3, 17);
    const Vertices<T> s = makeVertices<T>(source);
    const Vertices<T> g = makeVertices<T>(warpMapped(source, polynomialQuadraticMap));
    PolynomialWarp<T> warp;
    // The default degree is 1, so this fit can only approximate the quadratic data, and its error
    // stays above 0.1.
    warp.fit(s, g);
    const double affineError = polynomialError(warp, source, polynomialQuadraticMap);
    EXPECT_GT(affineError, 0.1);
    warp.setDegree(2);
    EXPECT_EQ(warp.getDegree(), 2);
    // Exact equality shows setDegree neither refits nor alters the stored polynomials, which still
    // have 4 terms.
    EXPECT_EQ(polynomialError(warp, source, polynomialQuadraticMap), affineError);
    EXPECT_EQ(warp.getPolynomials()[0].getNumTerms(), 4);
    warp.fit(s, g);
    EXPECT_LT(polynomialError(warp, source, polynomialQuadraticMap), polynomialTolerance<T>());
}

TYPED_TEST(PolynomialWarpTest, ExtraTargetVerticesAreIgnored)
{
    using T = TypeParam;
    const Points source = warpRandomPoints(20, 3, 21);
    Points target = warpMapped(source, polynomialAffineMap);
    // Only the first source.size() target vertices are paired with sources; if this far point were
    // used it would distort the affine fit.
    target.push_back({100, -100, 50});
    PolynomialWarp<T> warp;
    warp.fit(makeVertices<T>(source), makeVertices<T>(target));
    EXPECT_LT(polynomialError(warp, source, polynomialAffineMap), polynomialTolerance<T>());
}

TYPED_TEST(PolynomialWarpTest, FailedFitKeepsThePreviousOne)
{
    using T = TypeParam;
    const Points source = warpRandomPoints(20, 3, 23);
    const Vertices<T> s = makeVertices<T>(source);
    PolynomialWarp<T> warp;
    warp.fit(s, makeVertices<T>(warpMapped(source, polynomialAffineMap)));

    Points flat;
    for (const auto& p : source)
        flat.push_back({p[0], p[1]});
    Points shorter(source.begin(), source.end() - 1);
    // Used as a source with no vertices, which the expected message of its case confirms.
    const Vertices<T> empty(3, 0, 1, 1);
    struct Case {
        const char* name;
        const Vertices<T> source, target;
        const char* where;
        const char* what;
    };
    const Case cases[] = {
        {"target of another dimension", s, makeVertices<T>(flat), polynomialDifferenceWhere,
         "Incompatible vector dimensions"},
        {"target with fewer vertices", s, makeVertices<T>(shorter), polynomialFitWhere,
         "The target shape has fewer vertices than the source"},
        {"source without vertices", empty, s, polynomialFitWhere, "The source shape has no vertex"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The degree is raised before each failing fit, so a count of 4 terms afterwards shows the
        // failed fit installed nothing.
        warp.setDegree(2);
        expectError<SizeError>([&] { warp.fit(c.source, c.target); }, c.where, c.what);
        EXPECT_EQ(warp.getPolynomials()[0].getNumTerms(), 4);
        EXPECT_LT(polynomialError(warp, source, polynomialAffineMap), polynomialTolerance<T>());
    }

    // Points of another size than the fitted dimension are refused, unchanged.
    Vector<T> small = point<T>({1, 2});
    // After the 3-D fit a 2-D point throws before any write, so it keeps its values.
    expectError<SizeError>([&] { warp.transform(small); },
                           "void PolynomialWarp<T>::transform(Vector<T>&)",
                           "Incompatible vector dimensions");
    EXPECT_EQ(small, point<T>({1, 2}));
    expectError<SizeError>([&] { warp.isInvertibleAt(point<T>({1, 2, 3, 4})); },
                           "bool PolynomialWarp<T>::isInvertibleAt(const Vector<T>&)",
                           "Incompatible vector dimensions");
}
