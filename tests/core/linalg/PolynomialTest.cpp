/*
 * Tests Polynomial's term layout, coefficient access, evaluation, derivatives, arithmetic and
 * printing. Local helpers regenerate the term order on their own: appendTuples enumerates exponent
 * tuples, and withCoefficients and coefficientsOf map a flat list to and from a polynomial through
 * the exponent lookup. bruteForce evaluates term by term in long double. Each test compares
 * Polynomial's results with these helpers or with hand-worked numbers. Error tests check the
 * reported origin and message, and that failed operations leave the object unchanged.
 */
#include "core/linalg/Polynomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::testing;

namespace {

using Exponents = std::vector<int>;

// Every exponent tuple of total degree <= degree in descending lexicographic order.
void appendTuples(int degree, int dimension, Exponents& prefix, std::vector<Exponents>& out)
{
    // A full tuple has one exponent per variable; with dimension 0 the empty tuple is emitted
    // once.
    if (static_cast<int>(prefix.size()) == dimension) {
        out.push_back(prefix);
        return;
    }
    int used = 0;
    for (int e : prefix) used += e;
    // Each level tries the exponents left in the degree budget, from largest to smallest, which
    // yields descending lexicographic order. For degree 2 in two variables this gives [2,0], then
    // [1,1], [1,0], then [0,2], [0,1], [0,0].
    for (int e = degree - used; e >= 0; --e) {
        prefix.push_back(e);
        appendTuples(degree, dimension, prefix, out);
        prefix.pop_back();
    }
}

std::vector<Exponents> termOrder(int degree, int dimension)
{
    std::vector<Exponents> out;
    Exponents prefix;
    appendTuples(degree, dimension, prefix, out);
    return out;
}

std::string asText(const Exponents& e)
{
    std::string s;
    // Joins the exponents with commas, the text form getTermIndex accepts; for example {1,0}
    // becomes "1,0".
    for (std::size_t i = 0; i < e.size(); ++i) s += (i ? "," : "") + std::to_string(e[i]);
    return s;
}

// The polynomial with coefficient i = values[i].
template <class T> Polynomial<T> withCoefficients(int degree, int dimension, const std::vector<T>& values)
{
    Polynomial<T> p(degree, dimension);
    const std::vector<Exponents> order = termOrder(degree, dimension);
    // values needs at least as many entries as there are terms, and entry i goes to the i-th tuple
    // of termOrder.
    for (std::size_t i = 0; i < order.size(); ++i) p.setCoefficient(order[i].data(), values[i]);
    return p;
}

// The coefficients in term order, read through the exponent lookup.
template <class T> std::vector<T> coefficientsOf(const Polynomial<T>& p)
{
    std::vector<T> r;
    // Reading through getCoefficient rather than the storage makes these tests exercise the
    // exponent lookup as well.
    for (const Exponents& e : termOrder(p.getDegree(), p.getDimension())) r.push_back(p.getCoefficient(e.data()));
    return r;
}

// Sum of c * x0^e0 * x1^e1 * ... over the terms, term by term.
template <class T> long double bruteForce(const Polynomial<T>& p, const Vector<T>& x)
{
    long double sum = 0;
    for (const Exponents& e : termOrder(p.getDegree(), p.getDimension())) {
        long double m = p.getCoefficient(e.data());
        // Only the first dimension coordinates are used, so extra coordinates in x play no part.
        for (std::size_t k = 0; k < e.size(); ++k) m *= std::pow(static_cast<long double>(x[k]), e[k]);
        sum += m;
    }
    return sum;
}

template <class T> class PolynomialTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(PolynomialTyped, FloatTypes);

} // namespace

TEST(Polynomial, TermOrderIsDescendingLexicographic)
{
    const struct {
        int degree, dimension;
        std::vector<Exponents> terms;
    } cases[] = {
        {3, 1, {{3}, {2}, {1}, {0}}},
        {1, 3, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}}},
        {2, 2, {{2, 0}, {1, 1}, {1, 0}, {0, 2}, {0, 1}, {0, 0}}},
        {2, 3,
         {{2, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 2, 0}, {0, 1, 1}, {0, 1, 0}, {0, 0, 2}, {0, 0, 1},
          {0, 0, 0}}},
    };
    for (const auto& c : cases) {
        Polynomial<double> p(c.degree, c.dimension);
        ASSERT_EQ(p.getNumTerms(), static_cast<int>(c.terms.size()));
        for (std::size_t i = 0; i < c.terms.size(); ++i) {
            // The int-array lookup and the text lookup must both agree with the listed position.
            EXPECT_EQ(p.getTermIndex(c.terms[i].data()), static_cast<int>(i)) << asText(c.terms[i]);
            EXPECT_EQ(p.getTermIndex(asText(c.terms[i])), static_cast<int>(i)) << asText(c.terms[i]);
        }
    }
    // Larger trees agree with the order generated independently.
    for (int dimension = 1; dimension <= 4; ++dimension)
        for (int degree = 0; degree <= 5; ++degree) {
            Polynomial<float> p(degree, dimension);
            const std::vector<Exponents> order = termOrder(degree, dimension);
            ASSERT_EQ(p.getNumTerms(), static_cast<int>(order.size()));
            for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(p.getTermIndex(order[i].data()), static_cast<int>(i));
        }
}

TEST(Polynomial, TermIndexOfTextAndArray)
{
    Polynomial<double> p(2, 2);
    EXPECT_EQ(p.getTermIndex("1,1"), 1);
    const int oneOne[] = {1, 1}, zeros[] = {0, 0};
    EXPECT_EQ(p.getTermIndex(oneOne), 1);
    EXPECT_EQ(p.getTermIndex(zeros), 5);
    // Empty pieces are skipped; a piece without a number reads 0.
    EXPECT_EQ(p.getTermIndex(",1,,1,"), 1);
    EXPECT_EQ(p.getTermIndex("x,2"), 3);
    EXPECT_EQ(p.getTermIndex("1 ,0"), 2);
    EXPECT_EQ(Polynomial<double>(3, 0).getTermIndex("2"), 0);
}

TEST(Polynomial, TermIndexRejectsExponentsOfNoTerm)
{
    Polynomial<double> p(2, 2);
    const std::string where = "int Polynomial<T>::getTermIndex(const int*) const";
    const std::string whereText = "int Polynomial<T>::getTermIndex(const string&) const";
    const std::string what = "The exponents name no term of this polynomial";
    // {3,0}, {2,1} and {1,2} exceed total degree 2, and the other two hold a negative exponent.
    for (const Exponents& e : std::vector<Exponents>{{3, 0}, {2, 1}, {-1, 0}, {0, -1}, {1, 2}}) {
        expectError<RangeError>([&] { p.getTermIndex(e.data()); }, where, what);
        expectError<RangeError>([&] { p.getTermIndex(asText(e)); }, whereText, what);
    }
    // A single piece names no term of a two-variable polynomial.
    expectError<RangeError>([&] { p.getTermIndex("1"); }, whereText, what);
    // setCoefficient resolves its text through getTermIndex, so its error carries that origin.
    expectError<RangeError>([&] { p.setCoefficient("5", 1.0); }, whereText, what);

    Polynomial<double> empty;
    // A default polynomial has no terms, and both accessors report that under their own names.
    expectError<RangeError>([&] { empty.getCoefficient("0"); }, "T Polynomial<T>::getCoefficient(...) const",
                            "This polynomial has no terms");
    expectError<RangeError>([&] { empty.setCoefficient("0", 1.0); }, "void Polynomial<T>::setCoefficient(...)",
                            "This polynomial has no terms");
}

TEST(Polynomial, NumberOfTerms)
{
    const struct {
        int degree, dimension, terms;
    } cases[] = {{3, 1, 4}, {0, 3, 1}, {0, 0, 0}, {4, 0, 0}, {2, 3, 10}, {4, 3, 35}, {10, 3, 286}, {6, 6, 924}};
    for (const auto& c : cases) EXPECT_EQ(Polynomial<double>(c.degree, c.dimension).getNumTerms(), c.terms);
}

TYPED_TEST(PolynomialTyped, StartsAtZeroAndResizes)
{
    using T = TypeParam;
    Polynomial<T> p(2, 2);
    EXPECT_EQ(p.getDegree(), 2);
    EXPECT_EQ(p.getDimension(), 2);
    for (T c : coefficientsOf(p)) EXPECT_EQ(c, T(0));

    p = withCoefficients<T>(2, 2, {1, 2, 3, 4, 5, 6});
    // setSize to the same size still zeroes every coefficient.
    p.setSize(2, 2);
    for (T c : coefficientsOf(p)) EXPECT_EQ(c, T(0));
    p.setCoefficient("0,1", T(3));
    // Only 3 x1 is set, so at (5, 2) the value is 3 * 2 = 6.
    EXPECT_EQ(p.evaluate(make<T>({5, 2})), T(6));

    // Changing the degree rebuilds the terms, again all zero; degree 3 in two variables has 10 of
    // them.
    p.setDegree(3);
    EXPECT_EQ(p.getDegree(), 3);
    EXPECT_EQ(p.getNumTerms(), 10);
    for (T c : coefficientsOf(p)) EXPECT_EQ(c, T(0));
    p.setCoefficient("3,0", T(1));
    // x0^3 at x0 = 2 gives 8, and the coordinate 7 does not enter.
    EXPECT_EQ(p.evaluate(make<T>({2, 7})), T(8));

    p.setDimension(1);
    EXPECT_EQ(p.getNumTerms(), 4);
    p.clear();
    EXPECT_EQ(p.getDegree(), 0);
    EXPECT_EQ(p.getDimension(), 0);
    EXPECT_EQ(p.getNumTerms(), 0);
    // The constructor's negative-size error is reported from setSize.
    expectError<SizeError>([] { Polynomial<T>(-1, 2); }, "void Polynomial<T>::setSize(int,int)",
                           "Negative degree or dimension");
}

TYPED_TEST(PolynomialTyped, EvaluatesByNestedHorner)
{
    using T = TypeParam;
    // Term order x0^2, x0, 1 gives 1*4 + 2*2 + 3 = 11 at x0 = 2.
    EXPECT_EQ(withCoefficients<T>(2, 1, {1, 2, 3}).evaluate(make<T>({2})), T(11));

    // Every coefficient distinct, checked against a term-by-term sum.
    for (int dimension = 1; dimension <= 3; ++dimension)
        for (int degree = 0; degree <= 4; ++degree) {
            const int n = Polynomial<T>(degree, dimension).getNumTerms();
            std::vector<T> c;
            // The coefficients 0.25, -0.5, 0.75, ... are all distinct, so a term read from the
            // wrong slot changes the sum.
            for (int i = 0; i < n; ++i) c.push_back(T(0.25) * T(i + 1) * (i % 2 ? T(-1) : T(1)));
            const Polynomial<T> p = withCoefficients(degree, dimension, c);
            // The extra coordinate is ignored.
            const Vector<T> x = make<T>({T(0.5), T(-1.25), T(2), T(99)});
            const long double expected = bruteForce(p, x);
            // The relative bound 1e-4 leaves room for float rounding.
            EXPECT_NEAR(static_cast<long double>(p.evaluate(x)), expected, 1e-4L * (1 + std::fabs(expected)))
                << degree << "," << dimension;
        }

    // A polynomial with no terms evaluates to 0.
    EXPECT_EQ(Polynomial<T>().evaluate(make<T>({1})), T(0));
    expectError<SizeError>(
        [] {
            Polynomial<T>(1, 3).evaluate(make<T>({1, 2}));
        },
        "T Polynomial<T>::evaluate(const Vector<T>&) const",
        "The point has fewer coordinates than the polynomial has variables");
}

TYPED_TEST(PolynomialTyped, InnerProductOverPoints)
{
    using T = TypeParam;
    const Polynomial<T> p = withCoefficients<T>(1, 1, {2, 1}); // 2 x0 + 1
    const Polynomial<T> q = withCoefficients<T>(1, 1, {1, 0}); // x0
    const std::vector<Vector<T>> points = {make<T>({0}), make<T>({1}), make<T>({2})};
    // At the points, p takes 1, 3, 5 and q takes 0, 1, 2, so the sums are 0 + 3 + 10 and 1 + 9 +
    // 25; an empty point list gives 0.
    EXPECT_EQ(p.innerProduct(q, points), T(0 + 3 + 10));
    EXPECT_EQ(p.innerProduct(p, points), T(1 + 9 + 25));
    EXPECT_EQ(p.innerProduct(q, {}), T(0));
}

TYPED_TEST(PolynomialTyped, DerivativesOfTheTwoVariableQuadratic)
{
    using T = TypeParam;
    const T a = 1, b = 2, c = 3, d = 5, e = 7, f = 11;
    // In term order, p = a x0^2 + b x0 x1 + c x0 + d x1^2 + e x1 + f.
    const Polynomial<T> p = withCoefficients<T>(2, 2, {a, b, c, d, e, f});
    const Polynomial<T> dx0 = p.derivative(0);
    EXPECT_EQ(dx0.getDegree(), 1);
    EXPECT_EQ(dx0.getDimension(), 2);
    // d/dx0 = 2a x0 + b x1 + c, read in the degree-1 order x0, x1, 1; likewise d/dx1 = b x0 + 2d
    // x1 + e.
    EXPECT_EQ(coefficientsOf(dx0), (std::vector<T>{2 * a, b, c}));
    EXPECT_EQ(coefficientsOf(p.derivative(1)), (std::vector<T>{b, 2 * d, e}));

    const Polynomial<T> constant = withCoefficients<T>(0, 3, {4});
    // The derivative of a constant keeps degree 0 rather than dropping to -1, and its single
    // coefficient is 0.
    const Polynomial<T> dc = constant.derivative(2);
    EXPECT_EQ(dc.getDegree(), 0);
    EXPECT_EQ(dc.getDimension(), 3);
    EXPECT_EQ(coefficientsOf(dc), std::vector<T>{0});

    // Valid indices run from 0 to dimension - 1, so -1 and 2 are both out of range for two
    // variables.
    for (int i : {-1, 2})
        expectError<RangeError>([&] { p.derivative(i); }, "Polynomial<T> Polynomial<T>::derivative(const int) const",
                                "Index of derivation out of range");
}

TEST(Polynomial, DerivativeMapsEveryTerm)
{
    // Coefficient of m in d/dx(i) is (f + 1) times the coefficient of m * x(i).
    for (int dimension = 1; dimension <= 4; ++dimension)
        for (int degree = 1; degree <= 4; ++degree) {
            const int n = Polynomial<double>(degree, dimension).getNumTerms();
            std::vector<double> c;
            // The coefficients 1 to n are distinct, so each result coefficient identifies the term
            // it came from.
            for (int k = 0; k < n; ++k) c.push_back(k + 1);
            const Polynomial<double> p = withCoefficients(degree, dimension, c);
            for (int i = 0; i < dimension; ++i) {
                const Polynomial<double> r = p.derivative(i);
                ASSERT_EQ(r.getDegree(), degree - 1);
                // m is taken by value so it can be raised along i. Adding one x(i) keeps the total
                // degree at most degree, so it always names a term of p. For example, with degree
                // 1 and dimension 2 along 0, m = (0,0) maps to (1,0) with factor 1.
                for (Exponents m : termOrder(degree - 1, dimension)) {
                    const double got = r.getCoefficient(m.data());
                    const int f = m[i];
                    ++m[i];
                    EXPECT_EQ(got, (f + 1) * p.getCoefficient(m.data())) << degree << "," << dimension << " along " << i;
                }
            }
        }
}

TYPED_TEST(PolynomialTyped, ArithmeticAndCopies)
{
    using T = TypeParam;
    Polynomial<T> p = withCoefficients<T>(1, 2, {1, 2, 3});
    const Polynomial<T> q = withCoefficients<T>(1, 2, {10, 20, 30});
    EXPECT_EQ(coefficientsOf(p + q), (std::vector<T>{11, 22, 33}));
    EXPECT_EQ(coefficientsOf(q - p), (std::vector<T>{9, 18, 27}));
    EXPECT_EQ(coefficientsOf(p * T(2)), (std::vector<T>{2, 4, 6}));
    EXPECT_EQ(coefficientsOf(q / T(10)), (std::vector<T>{1, 2, 3}));
    p += q;
    EXPECT_EQ(coefficientsOf(p), (std::vector<T>{11, 22, 33}));
    // Undoing the sum and then tripling gives {3, 6, 9}.
    p -= q;
    p *= T(3);
    EXPECT_EQ(coefficientsOf(p), (std::vector<T>{3, 6, 9}));
    p /= T(3);
    EXPECT_EQ(coefficientsOf(p), (std::vector<T>{1, 2, 3}));

    // Copies are deep.
    Polynomial<T> copy(p);
    copy.setCoefficient("0,0", T(-1));
    EXPECT_EQ(p.getCoefficient("0,0"), T(3));
    // The degree-4, one-variable target takes p's size on assignment.
    Polynomial<T> assigned(4, 1);
    assigned = p;
    EXPECT_EQ(assigned.getDegree(), 1);
    EXPECT_EQ(assigned.getDimension(), 2);
    EXPECT_EQ(coefficientsOf(assigned), (std::vector<T>{1, 2, 3}));
    EXPECT_EQ(assigned.evaluate(make<T>({1, 1})), T(6));
    // Self-assignment must keep the coefficients.
    assigned = assigned;
    EXPECT_EQ(coefficientsOf(assigned), (std::vector<T>{1, 2, 3}));
}

TEST(Polynomial, ArithmeticMismatches)
{
    Polynomial<double> p(1, 2);
    p.setCoefficient("1,0", 1.0);
    const Polynomial<double> otherDegree(2, 2), otherDimension(1, 3), otherBoth(3, 1);
    const struct {
        const Polynomial<double>* other;
        const char* what;
    } cases[] = {{&otherDegree, "Degree mismatch"}, {&otherDimension, "Dimension mismatch"}, {&otherBoth, "Degree mismatch"}};
    for (const auto& c : cases) {
        expectError<SizeError>([&] { p += *c.other; }, "void Polynomial<T>::operator+=(const Polynomial&)", c.what);
        expectError<SizeError>([&] { p -= *c.other; }, "void Polynomial<T>::operator-=(const Polynomial&)", c.what);
        expectError<SizeError>([&] { (void)(p + *c.other); },
                               "Polynomial<T> Polynomial<T>::operator+(const Polynomial&) const", c.what);
        expectError<SizeError>([&] { (void)(p - *c.other); },
                               "Polynomial<T> Polynomial<T>::operator-(const Polynomial&) const", c.what);
    }
    // None of the failed operations changed p.
    EXPECT_EQ(coefficientsOf(p), (std::vector<double>{1, 0, 0}));
}

TEST(Polynomial, PrintedForm)
{
    std::ostringstream os;
    withCoefficients<double>(1, 1, {2, 1}).print("", os);
    // An empty name prints the header "Polynomial ", and the coefficients follow in term order,
    // each with a trailing space.
    EXPECT_EQ(os.str(), "Polynomial \n  Dimension 1\n  Degree    1\n  Terms     2\n  Coeffs    2 1 \n");

    os.str("");
    // With no variables there are no terms, so the Coeffs line is empty.
    Polynomial<float>(5, 0).print("calibration", os);
    EXPECT_EQ(os.str(), "calibration\n  Dimension 0\n  Degree    5\n  Terms     0\n  Coeffs    \n");

    // float coefficients are written as double, long double ones in full.
    os.str("");
    // print follows the stream's current precision, so it is set before each call.
    os << std::setprecision(10);
    withCoefficients<float>(0, 1, {0.1f}).print("f", os);
    EXPECT_NE(os.str().find("  Coeffs    0.1000000015 \n"), std::string::npos) << os.str();
    os.str("");
    os << std::setprecision(20);
    withCoefficients<long double>(0, 1, {1.0L / 3}).print("l", os);
    std::ostringstream expected;
    // The expected digits come from streaming the same long double at the same precision.
    expected << std::setprecision(20) << 1.0L / 3;
    EXPECT_NE(os.str().find("  Coeffs    " + expected.str() + " \n"), std::string::npos) << os.str();
}
