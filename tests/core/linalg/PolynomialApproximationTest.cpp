/*
 * Tests the least-squares path of Polynomial. monomialBasis builds a basis, and gramSchmidt
 * orthogonalizes it over sample points while keeping the entries it discards. approximate projects
 * sample values onto that orthogonal set, and fit's warnings show that it runs gramSchmidt too.
 * Discards are observed through the warning text on standard error, captured around each call.
 * Error tests check the reported origin and message, and that output arguments stay as they were
 * on failure.
 */
#include "core/linalg/Polynomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::testing;

namespace {

// Wraps each scalar as a one-coordinate sample point.
template <class T> std::vector<Vector<T>> points1(std::initializer_list<T> xs)
{
    std::vector<Vector<T>> r;
    for (T x : xs)
        r.push_back(make<T>({x}));
    return r;
}

// Expected origin strings for errors raised inside gramSchmidt and approximate, as compared by
// expectError.
const std::string kGramSchmidt = "void Polynomial<T>::gramSchmidt(...)";
const std::string kApproximate =
    "void Polynomial<T>::approximate(const vector<Polynomial>&,const vector<Vector<T> >&,const Vector<T>&)";

template <class T> class ApproximationTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(ApproximationTyped, FloatTypes);

} // namespace

TEST(PolynomialApproximation, MonomialBasisRunsConstantFirst)
{
    // The nine pre-filled entries of another size show that monomialBasis replaces the vector's
    // contents rather than appending to them.
    std::vector<Polynomial<double>> basis(9, Polynomial<double>(4, 4));
    Polynomial<double>::monomialBasis(2, 2, basis);
    ASSERT_EQ(basis.size(), 6u);
    // Entry i has coefficient 1 on monomials[i] only, which runs in the reverse of the
    // polynomial's term order. For degree 2 in two variables, term index 0 is x0^2 and index 5 is
    // the constant, so basis[0] is term 5 and basis[5] is term 0.
    const char* monomials[] = {"0,0", "0,1", "0,2", "1,0", "1,1", "2,0"}; // 1, x1, x1^2, x0, x0 x1, x0^2
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(basis[i].getDegree(), 2);
        EXPECT_EQ(basis[i].getDimension(), 2);
        for (int t = 0; t < 6; ++t)
            EXPECT_EQ(basis[i].getCoefficient(monomials[t]), t == i ? 1.0 : 0.0) << i << " " << monomials[t];
    }
    // With no variables there are no terms, so the basis comes back empty.
    Polynomial<double>::monomialBasis(3, 0, basis);
    EXPECT_TRUE(basis.empty());
}

TEST(PolynomialApproximation, FitThroughTwoPointsDiscardsTheQuadratic)
{
    const std::vector<Vector<double>> points = points1<double>({0, 1});
    std::vector<Polynomial<double>> basis, orthogonal;
    // Degree 2 in one variable gives the basis 1, x0, x0^2.
    Polynomial<double>::monomialBasis(2, 1, basis);

    ::testing::internal::CaptureStderr();
    // Worked through: 1 stays, with norm 2 over the samples 0 and 1. x0 loses its projection 1/2
    // and becomes x0 - 1/2, with norm 0.25 + 0.25 = 0.5. x0^2 loses 1/2 along 1 and 1 times x0 -
    // 1/2, leaving x0^2 - x0, which is zero at both samples and is discarded.
    Polynomial<double>::gramSchmidt(basis, points, orthogonal);
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "Polynomial<T>::gramSchmidt(...): warning: 1 polynomial(s) discarded.\nepsilon = 3e-15\n");
    // Discarded entries stay in the output in their place, with norm zero.
    ASSERT_EQ(orthogonal.size(), 3u);
    EXPECT_DOUBLE_EQ(orthogonal[0].innerProduct(orthogonal[0], points), 2.0);
    EXPECT_DOUBLE_EQ(orthogonal[1].innerProduct(orthogonal[1], points), 0.5);
    EXPECT_DOUBLE_EQ(orthogonal[2].innerProduct(orthogonal[2], points), 0.0);
    // The discarded entry keeps its remainder x0^2 - x0.
    EXPECT_DOUBLE_EQ(orthogonal[2].getCoefficient("2"), 1.0);
    EXPECT_DOUBLE_EQ(orthogonal[2].getCoefficient("1"), -1.0);
    EXPECT_DOUBLE_EQ(orthogonal[2].getCoefficient("0"), 0.0);

    Polynomial<double> p;
    ::testing::internal::CaptureStderr();
    p.fit(points, make<double>({1, 3}), 2);
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "Polynomial<T>::gramSchmidt(...): warning: 1 polynomial(s) discarded.\nepsilon = 3e-15\n");
    EXPECT_EQ(p.getDegree(), 2);
    EXPECT_EQ(p.getDimension(), 1);
    EXPECT_NEAR(p.getCoefficient("2"), 0.0, 1e-14);
    EXPECT_NEAR(p.getCoefficient("1"), 2.0, 1e-14);
    EXPECT_NEAR(p.getCoefficient("0"), 1.0, 1e-14);
}

TEST(PolynomialApproximation, StraightLineThroughThreePoints)
{
    Polynomial<double> p;
    ::testing::internal::CaptureStderr();
    // Least squares by hand: mean x is 1 and mean y is 2/3. The centred cross sum is (-1)(-2/3) +
    // (1)(1/3) = 1 and the centred square sum is 2, so the slope is 0.5 and the intercept 2/3 -
    // 0.5 = 1/6. Nothing is discarded, so standard error stays empty.
    p.fit(points1<double>({0, 1, 2}), make<double>({0, 1, 1}), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_NEAR(p.getCoefficient("1"), 0.5, 1e-15);
    EXPECT_NEAR(p.getCoefficient("0"), 1.0 / 6, 1e-15);
}

TYPED_TEST(ApproximationTyped, QuadraticThroughThreePointsIsReproduced)
{
    using T = TypeParam;
    // float gets a much looser bound than the wider types.
    const T tolerance = std::is_same_v<T, float> ? T(1e-3) : T(1e-10);
    // 0.5 x^2 - 2 x + 3
    auto q = [](T x) { return T(0.5) * x * x - T(2) * x + T(3); };
    // Three distinct points fix a quadratic, so the fit must reproduce q up to rounding.
    const std::vector<Vector<T>> points = points1<T>({T(-1), T(0.5), T(2)});
    Vector<T> values(3);
    for (int i = 0; i < 3; ++i) values[i] = q(points[i][0]);
    Polynomial<T> p;
    ::testing::internal::CaptureStderr();
    p.fit(points, values, 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_NEAR(p.getCoefficient("2"), T(0.5), tolerance);
    EXPECT_NEAR(p.getCoefficient("1"), T(-2), tolerance);
    EXPECT_NEAR(p.getCoefficient("0"), T(3), tolerance);
    // Extrapolating to 4, where q(4) = 8 - 8 + 3 = 3, amplifies the error, hence ten times the
    // tolerance.
    EXPECT_NEAR(p.evaluate(make<T>({T(4)})), q(T(4)), 10 * tolerance);
}

TEST(PolynomialApproximation, ConstantCoordinateIsDiscarded)
{
    // Every point has x0 = 1, so on the samples x0 cannot be told apart from the constant; the
    // values 1, 3, 5 equal 1 + 2 x1.
    const std::vector<Vector<double>> points = {make<double>({1, 0}), make<double>({1, 1}),
                                                make<double>({1, 2})};
    Polynomial<double> p;
    ::testing::internal::CaptureStderr();
    p.fit(points, make<double>({1, 3, 5}), 1);
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "Polynomial<T>::gramSchmidt(...): warning: 1 polynomial(s) discarded.\nepsilon = 3e-15\n");
    // Basis 1, x1, x0: the remainder of x0 vanishes on the samples, so only x1 is fitted.
    EXPECT_NEAR(p.getCoefficient("1,0"), 0.0, 1e-14);
    EXPECT_NEAR(p.getCoefficient("0,1"), 2.0, 1e-14);
    EXPECT_NEAR(p.getCoefficient("0,0"), 1.0, 1e-14);
}

TEST(PolynomialApproximation, ReusedBasisGivesLeastSquaresFits)
{
    // Scattered points in two variables, degree 2 (6 monomials).
    std::vector<Vector<double>> points;
    // Twelve points for six monomials; the empty standard error below confirms that none is
    // discarded.
    for (int i = 0; i < 12; ++i)
        points.push_back(make<double>({std::sin(1.3 * i), std::cos(0.7 * i) + 0.1 * i}));
    std::vector<Polynomial<double>> basis, orthogonal;
    Polynomial<double>::monomialBasis(2, 2, basis);
    ::testing::internal::CaptureStderr();
    Polynomial<double>::gramSchmidt(basis, points, orthogonal);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    // The kept polynomials are mutually orthogonal over the points.
    for (std::size_t i = 0; i < orthogonal.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NEAR(orthogonal[i].innerProduct(orthogonal[j], points), 0.0, 1e-10) << i << " " << j;

    // The same orthogonal set serves both value sets; the signature text in kApproximate shows
    // that approximate takes it by const reference.
    for (int round = 0; round < 2; ++round) {
        Vector<double> values(12);
        // Round 0 fits exp(x0), which no quadratic matches exactly, and round 1 adds the pattern i
        // % 3 to x0 x1, so neither fit has zero residual.
        for (int i = 0; i < 12; ++i) values[i] = round == 0 ? std::exp(points[i][0]) : points[i][0] * points[i][1] - i % 3;
        Polynomial<double> p;
        p.approximate(orthogonal, points, values);
        EXPECT_EQ(p.getDegree(), 2);
        EXPECT_EQ(p.getDimension(), 2);
        // Least squares: the residual is orthogonal to every monomial over the points.
        for (const Polynomial<double>& m : basis) {
            double r = 0;
            // This is the normal-equation condition: the sum over the points of (p - y) times the
            // monomial must be zero for each of the six monomials.
            for (int i = 0; i < 12; ++i) r += (p.evaluate(points[i]) - values[i]) * m.evaluate(points[i]);
            EXPECT_NEAR(r, 0.0, 1e-10) << "round " << round;
        }
    }
}

TEST(PolynomialApproximation, GramSchmidtChecks)
{
    std::vector<Polynomial<double>> basis;
    Polynomial<double>::monomialBasis(1, 2, basis);
    // Sentinel output of two degree-5 polynomials; every rejected call must leave it as it is,
    // which unchanged() checks after all the errors.
    std::vector<Polynomial<double>> out(2, Polynomial<double>(5, 1));
    auto unchanged = [&] {
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].getDegree(), 5);
        EXPECT_EQ(out[1].getDimension(), 1);
    };

    std::vector<Polynomial<double>> mixed = basis;
    mixed[2] = Polynomial<double>(2, 3); // both degree and dimension differ: degree first
    expectError<SizeError>(
        [&] {
            Polynomial<double>::gramSchmidt(mixed, {make<double>({1, 2})}, out);
        },
        kGramSchmidt, "Degree mismatch");
    mixed[2] = Polynomial<double>(1, 3);
    expectError<SizeError>(
        [&] {
            Polynomial<double>::gramSchmidt(mixed, {make<double>({1, 2})}, out);
        },
        kGramSchmidt, "Dimension mismatch");
    expectError<SizeError>(
        [&] {
            // Points that disagree with each other in coordinate count give Size mismatch, not
            // Dimension mismatch.
            Polynomial<double>::gramSchmidt(basis, {make<double>({1, 2}), make<double>({1, 2, 3})},
                                            out);
        },
        kGramSchmidt, "Size mismatch");
    expectError<SizeError>(
        [&] {
            // Consistent points with three coordinates against a two-variable basis give Dimension
            // mismatch, as a single such point does below.
            Polynomial<double>::gramSchmidt(
                basis, {make<double>({1, 2, 3}), make<double>({4, 5, 6})}, out);
        },
        kGramSchmidt, "Dimension mismatch");
    expectError<SizeError>(
        [&] {
            Polynomial<double>::gramSchmidt(basis, {make<double>({1, 2, 3})}, out);
        },
        kGramSchmidt, "Dimension mismatch");
    expectError<SizeError>(
        [&] {
            // An empty basis and an empty point list each raise their own SizeError.
            Polynomial<double>::gramSchmidt({}, {make<double>({1, 2})}, out);
        },
        kGramSchmidt, "The basis is empty");
    expectError<SizeError>([&] { Polynomial<double>::gramSchmidt(basis, {}, out); }, kGramSchmidt,
                           "There are no sample points");
    unchanged();

    // One point: only its number of coordinates is checked; two of three are discarded.
    ::testing::internal::CaptureStderr();
    // With a single point, x1 and x0 are constants on the samples, so both vanish after projection
    // and only 1 survives; the output still holds all three entries.
    Polynomial<double>::gramSchmidt(basis, {make<double>({1, 2})}, out);
    EXPECT_EQ(
        ::testing::internal::GetCapturedStderr(),
        "Polynomial<T>::gramSchmidt(...): warning: 2 polynomial(s) discarded.\nepsilon = 3e-15\n");
    EXPECT_EQ(out.size(), 3u);
}

TEST(PolynomialApproximation, ApproximateChecks)
{
    std::vector<Polynomial<double>> basis;
    Polynomial<double>::monomialBasis(1, 1, basis);
    // p carries 7 on x0 as a sentinel, and the two rejected calls below must leave it untouched.
    Polynomial<double> p(1, 1);
    p.setCoefficient("1", 7.0);
    expectError<SizeError>(
        [&] {
            // Four points against three values.
            p.approximate(basis, points1<double>({0, 1, 2, 3}), make<double>({1, 2, 3}));
        },
        kApproximate, "Sizes of input vectors x and y differ.");
    expectError<SizeError>([&] { p.approximate({}, points1<double>({0}), make<double>({1})); },
                           kApproximate, "The basis is empty");
    EXPECT_EQ(p.getCoefficient("1"), 7.0);
    EXPECT_EQ(p.getCoefficient("0"), 0.0);

    // A basis entry of another degree that passes the threshold fails in the sum.
    std::vector<Polynomial<double>> mixed = basis;
    mixed[1] = Polynomial<double>(2, 1);
    mixed[1].setCoefficient("2", 1.0);
    expectError<SizeError>(
        [&] {
            // The expected origin is operator+=, so this failure comes from accumulating the
            // result and not from approximate's own argument checks.
            p.approximate(mixed, points1<double>({1, 2}), make<double>({1, 2}));
        },
        "void Polynomial<T>::operator+=(const Polynomial&)", "Degree mismatch");

    // fit checks for sample points itself and reports the error under its own name.
    expectError<SizeError>([&] { p.fit({}, Vector<double>(), 1); }, "void Polynomial<T>::fit(...)",
                           "There are no sample points");
}

TEST(PolynomialApproximation, LongDoubleThresholdIsPrintedInFull)
{
    Polynomial<long double> p;
    ::testing::internal::CaptureStderr();
    // The expected text streams the same long double product into a fresh stream with default
    // formatting, so it matches the digits the warning writes for a long double.
    p.fit(points1<long double>({0, 1}), make<long double>({1, 3}), 2);
    std::ostringstream expected;
    expected << "Polynomial<T>::gramSchmidt(...): warning: 1 polynomial(s) discarded.\nepsilon = "
             << 3 * static_cast<long double>(1e-18) << "\n";
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), expected.str());
    // Values 1 and 3 at 0 and 1 again give slope 2.
    EXPECT_NEAR(static_cast<double>(p.getCoefficient("1")), 2.0, 1e-14);
}
