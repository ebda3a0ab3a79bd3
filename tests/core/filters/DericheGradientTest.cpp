/*
 * Checks the Deriche gradient filter through a probe subclass that exposes its protected
 * coefficients, line filter and work vectors. Every test runs once for each type in
 * optest::FloatTypes. The tests cover the coefficients at alpha one, the refusal of bad alpha
 * values, single-line responses of the derivative and smoothing sets, the two-dimensional
 * gradients and the apply result, and the refusal of volume derivatives. Expected numbers follow b
 * = e^-alpha: at alpha one b ≈ 0.367879 and (1 - b)^2 ≈ 0.399576.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/filters/DericheGradient.h"
#include "tests/core/filters/OperatorTestSupport.h"

namespace voxira {
namespace {

using optest::elements;
using optest::makeVector;
using optest::pixels;
using testing::throwsWith;

// Reaches the coefficients and the line filter.
template <class T> class DericheProbe : public DericheGradient<T> {
public:
    using DericheGradient<T>::DericheGradient;
    using DericheGradient<T>::filterLine;
    using DericheGradient<T>::derivativeA1_;
    using DericheGradient<T>::derivativeA2_;
    using DericheGradient<T>::derivativeA3_;
    using DericheGradient<T>::derivativeA4_;
    using DericheGradient<T>::smoothingA1_;
    using DericheGradient<T>::smoothingA2_;
    using DericheGradient<T>::smoothingA3_;
    using DericheGradient<T>::smoothingA4_;
    using DericheGradient<T>::b1_;
    using DericheGradient<T>::b2_;
    using DericheGradient<T>::derivativeC_;
    using DericheGradient<T>::smoothingC_;
    using DericheGradient<T>::causal_;
    using DericheGradient<T>::antiCausal_;

    // Runs filterLine in place with the derivative numerator set. Both sets share b1_ and b2_, so
    // only a1 to a4 and the final constant differ between them.
    void derivative(Vector<T>& x)
    {
        filterLine(x, derivativeA1_, derivativeA2_, derivativeA3_, derivativeA4_, b1_, b2_,
                   derivativeC_);
    }
    // Runs the same line filter with the smoothing set. Its constant smoothingC_ is 1 at alpha
    // one, so its gain comes from the numerators and b1_, b2_ alone.
    void smoothing(Vector<T>& x)
    {
        filterLine(x, smoothingA1_, smoothingA2_, smoothingA3_, smoothingA4_, b1_, b2_,
                   smoothingC_);
    }
};

template <class T> Vector<T> constantLine(int n, double v)
{
    Vector<T> x(n);
    x.fill(static_cast<T>(v));
    return x;
}

// An n x n image whose value is 1 from column `edge` on (or, transposed, from row `edge` on).
template <class T> PixelMatrix<T> stepImage(int n, int edge, bool alongColumns)
{
    PixelMatrix<T> m(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m(i, j) = T((alongColumns ? j : i) >= edge ? 1 : 0);
    return m;
}

template <class T> class DericheGradientTest : public ::testing::Test {
};
// Every typed test below runs once per floating type in optest::FloatTypes.
TYPED_TEST_SUITE(DericheGradientTest, optest::FloatTypes);

TYPED_TEST(DericheGradientTest, CoefficientsAtAlphaOne)
{
    using T = TypeParam;
    // Alpha one makes b = e^-1, so b1 = 2b ≈ 0.735759 and b2 = -b^2 ≈ -0.135335. cD ≈ -0.399576
    // equals -(1 - b)^2.
    DericheProbe<T> d(T(1));
    const struct {
        const char* name;
        T value;
        double expected;
    } cases[] = {
        {"b", d.b1_ / T(2), 0.367879},
        {"b1", d.b1_, 0.735759},
        {"b2", d.b2_, -0.135335},
        {"cD", d.derivativeC_, -0.399576},
        {"cS", d.smoothingC_, 1.0},
        {"derivative a1", d.derivativeA1_, 0.0},
        {"derivative a2", d.derivativeA2_, 1.0},
        {"derivative a3", d.derivativeA3_, -1.0},
        {"derivative a4", d.derivativeA4_, 0.0},
        {"k", d.smoothingA1_, 0.099762},
        {"smoothing a2", d.smoothingA2_, 0.0},
        {"smoothing a3", d.smoothingA3_, 0.073401},
        {"smoothing a4", d.smoothingA4_, -0.013501},
    };
    // Each coefficient is checked to six decimals, and the streamed name tells which one failed.
    for (const auto& c : cases)
        EXPECT_NEAR(static_cast<double>(c.value), c.expected, 1e-6) << c.name;
}

TYPED_TEST(DericheGradientTest, RefusesAlphaThatIsNotPositiveAndFinite)
{
    using T = TypeParam;
    // Zero, a negative value, NaN and infinity must each throw ValueError naming the constructor.
    // The offending alpha is streamed on failure.
    for (T alpha :
         {T(0), T(-1), std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity()})
        EXPECT_TRUE(throwsWith<ValueError>([&] { DericheGradient<T> d(alpha); },
                                           "DericheGradient<T>::DericheGradient(const T)",
                                           "Alpha must be positive and finite"))
            << alpha;
}

TYPED_TEST(DericheGradientTest, DerivativeOfAStepPeaksAtTheStep)
{
    using T = TypeParam;
    DericheProbe<T> d(T(1));
    const int n = 60;
    // The unit step lies between samples 29 and 30 of 60, which leaves room on both sides for the
    // response to decay before the ends.
    const int p = 30;
    Vector<T> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = T(i >= p ? 1 : 0);
    d.derivative(x);
    // The response is symmetric about the step: 29 and 30 both reach 1, and 28 and 31 both reach
    // 0.600424, which equals 1 - (1 - b)^2.
    EXPECT_NEAR(x[p - 1], 1.0, 1e-5);
    EXPECT_NEAR(x[p], 1.0, 1e-5);
    EXPECT_NEAR(x[p - 2], 0.600424, 1e-5);
    EXPECT_NEAR(x[p + 1], 0.600424, 1e-5);
    // It decays on both sides.
    for (int k = 2; k < 10; ++k) {
        EXPECT_LT(std::fabs(x[p + k]), std::fabs(x[p + k - 1])) << k;
        EXPECT_LT(std::fabs(x[p - 1 - k]), std::fabs(x[p - k])) << k;
    }
}

TYPED_TEST(DericheGradientTest, ConstantLinesShowTheZeroOutside)
{
    using T = TypeParam;
    DericheProbe<T> d(T(1));
    const double v = 3;
    const int n = 40;

    Vector<T> x = constantLine<T>(n, v);
    d.derivative(x);
    // Against the zero outside, a constant line has a rising step at its start and a falling one
    // at its end. The causal pass settles to a2/(1 - b1 - b2) = 1/0.399576, and cD ≈ -0.399576
    // turns that into -v at the last sample and +v at the first, while the interior cancels to 0.
    EXPECT_NEAR(x[0], v, 1e-5);
    EXPECT_NEAR(x[n - 1], -v, 1e-5);
    EXPECT_NEAR(x[1], 0.600424 * v, 1e-5);
    EXPECT_NEAR(x[n - 2], -0.600424 * v, 1e-5);
    EXPECT_NEAR(x[n / 2], 0.0, 1e-5);

    // The smoothing gain is (1 - b)^2, not 1.
    Vector<T> s = constantLine<T>(n, v);
    d.smoothing(s);
    // Mid-line, the four smoothing numerators sum to about 0.159662, and 0.159662/(1 - b1 - b2) ≈
    // 0.159662/0.399576 ≈ 0.399576.
    EXPECT_NEAR(s[n / 2], 0.399576 * v, 1e-5);
    // At the last sample only the causal pass contributes, settled at (k + a2)/0.399576 ≈
    // 0.249669. At index 0 the causal pass gives only k·v and the anti-causal pass supplies the
    // rest of the same total.
    EXPECT_NEAR(s[0], 0.249669 * v, 1e-5);
    EXPECT_NEAR(s[n - 1], 0.249669 * v, 1e-5);
}

TYPED_TEST(DericheGradientTest, NarrowestSmoothingIsTheIdentity)
{
    using T = TypeParam;
    // e^-alpha underflows to 0: the smoothing set is (1, 0, 0, 0), whose zero a4 must not
    // take the derivative shortcut.
    DericheProbe<T> d(T(12000));
    // ASSERT stops here if e^-12000 did not reach zero for this T, because the identity check
    // depends on it.
    ASSERT_EQ(d.b1_, T(0));
    Vector<T> x = makeVector<T>({1, 4, 2, 8, 5});
    const std::vector<long double> before = elements(x);
    d.smoothing(x);
    // The comparison is exact, not within a tolerance, so every sample must come back untouched.
    EXPECT_EQ(elements(x), before);
}

TYPED_TEST(DericheGradientTest, ShortLinesReadNothingOutside)
{
    using T = TypeParam;
    DericheProbe<T> d(T(1));
    const T k = d.smoothingA1_;
    const T a2 = d.smoothingA2_;
    const T a3 = d.smoothingA3_;

    // With two samples, the expected values below spell out each term. The anti-causal pass adds
    // only a3·5 at index 0 and nothing at index 1, so any term read from beyond the line would
    // show as a difference.
    Vector<T> two = makeVector<T>({2, 5});
    d.smoothing(two);
    const T yp0 = k * T(2);
    const T yp1 = k * T(5) + a2 * T(2) + d.b1_ * yp0;
    EXPECT_NEAR(two[0], yp0 + a3 * T(5), 1e-6);
    EXPECT_NEAR(two[1], yp1, 1e-6);

    Vector<T> one = makeVector<T>({4});
    d.smoothing(one);
    // A single sample smooths to k times itself.
    EXPECT_NEAR(one[0], k * T(4), 1e-6);
    Vector<T> derivativeOfOne = makeVector<T>({4});
    d.derivative(derivativeOfOne);
    // The derivative set has a1 = 0, and a3 multiplies a neighbour that does not exist, so one
    // sample gives exactly 0.
    EXPECT_EQ(derivativeOfOne[0], T(0));

    Vector<T> none;
    // An empty line must pass through without reading a sample and stay empty.
    d.derivative(none);
    EXPECT_EQ(none.getSize(), 0);
}

TYPED_TEST(DericheGradientTest, DerivativesArePositiveWhereTheIntensityGrows)
{
    using T = TypeParam;
    DericheProbe<T> d(T(1));
    const int n = 12;
    PixelMatrix<T> columnRamp(n, n);
    PixelMatrix<T> rowRamp(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            columnRamp(i, j) = T(j);
            rowRamp(i, j) = T(i);
        }
    PixelMatrix<T> gx = columnRamp;
    PixelMatrix<T> gy = rowRamp;
    d.gradient1(gx);
    d.gradient2(gy);
    // Only samples two or more from each border are checked, because near the border the zero
    // outside changes the response, as the constant-line test shows.
    for (int i = 2; i < n - 2; ++i)
        for (int j = 2; j < n - 2; ++j) {
            EXPECT_GT(gx(i, j), T(0)) << i << "," << j;
            EXPECT_GT(gy(i, j), T(0)) << i << "," << j;
            // Transposed inputs give transposed results.
            EXPECT_NEAR(gx(i, j), gy(j, i), 1e-4) << i << "," << j;
        }

    PixelMatrix<T> alongRows = columnRamp;
    PixelMatrix<T> alongColumns = rowRamp;
    d.gradientAlongRows(alongRows);
    d.gradientAlongColumns(alongColumns);
    // gradientAlongRows and gradientAlongColumns must match gradient1 and gradient2 exactly, not
    // just within a tolerance.
    EXPECT_EQ(elements(alongRows), elements(gx));
    EXPECT_EQ(elements(alongColumns), elements(gy));
}

TYPED_TEST(DericheGradientTest, MagnitudeOfAStepEdge)
{
    using T = TypeParam;
    DericheProbe<T> d(T(1));
    // The edge lies between columns 19 and 20 of a 41 x 41 image. Row 20 is checked, far from the
    // top and bottom borders.
    PixelMatrix<T> m = stepImage<T>(41, 20, true);
    d.apply(m);
    ASSERT_EQ(m.getRows(), 41);
    ASSERT_EQ(m.getCols(), 41);
    const struct {
        int column;
        double value;
    } cases[] = {{19, 0.399576}, {20, 0.399576}, {18, 0.239915},
                 {21, 0.239915}, {17, 0.122443}, {22, 0.122443}};
    // Each expected value equals the line-derivative response times the interior smoothing gain,
    // for example 1 × 0.399576 at the step and 0.600424 × 0.399576 ≈ 0.239915 beside it.
    for (const auto& c : cases)
        EXPECT_NEAR(m(20, c.column), c.value, 1e-6) << c.column;
    for (long double v : elements(m))
        EXPECT_GE(v, 0.0L);
    // The work vectors are released after every pass.
    EXPECT_EQ(d.causal_.getSize(), 0);
    EXPECT_EQ(d.antiCausal_.getSize(), 0);

    PixelMatrix<T> empty;
    // An empty matrix must pass through apply and stay 0 x 0.
    d.apply(empty);
    EXPECT_EQ(empty.getRows(), 0);
    EXPECT_EQ(empty.getCols(), 0);
}

TYPED_TEST(DericheGradientTest, SingleRowsAndColumnsAreFilteredWithoutFault)
{
    using T = TypeParam;
    DericheProbe<T> d(T(1));
    // One row: the column pass multiplies each sample by k.
    PixelMatrix<T> row = pixels<T>({{0, 0, 1, 1, 1}});
    // A copy of the row, run through the derivative alone, gives the row pass that the one-sample
    // column pass then scales by k.
    Vector<T> line = row[0];
    d.derivative(line);
    d.gradient1(row);
    for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(row(0, j), d.smoothingA1_ * line[j], 1e-6) << j;

    PixelMatrix<T> column = pixels<T>({{1}, {2}, {3}});
    // With three rows of one column, each row pass sees a single sample, and every result must
    // still be finite.
    d.apply(column);
    EXPECT_EQ(column.getRows(), 3);
    for (long double v : elements(column))
        EXPECT_TRUE(std::isfinite(v));
}

TYPED_TEST(DericheGradientTest, VolumeDerivativesAreNotAvailable)
{
    using T = TypeParam;
    // None of the volume derivatives exist: each throws ProgramError and must leave the volume as
    // it was.
    DericheGradient<T> d(T(1));
    VoxelMatrix<T> v(3, 4, 2);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 4; ++j)
                v(i, j, k) = T(i + 2 * j + 5 * k);
    const std::vector<long double> before = elements(v);
    const std::string what = "Method not available yet";
    EXPECT_TRUE(throwsWith<ProgramError>(
        [&] { d.gradient1(v); }, "void DericheGradient<T>::gradient1(VolumeMatrix<T>&)", what));
    EXPECT_TRUE(throwsWith<ProgramError>(
        [&] { d.gradient2(v); }, "void DericheGradient<T>::gradient2(VolumeMatrix<T>&)", what));
    EXPECT_TRUE(throwsWith<ProgramError>(
        [&] { d.gradient3(v); }, "void DericheGradient<T>::gradient3(VolumeMatrix<T>&)", what));
    GradientOperator<T>& op = d;
    // apply through the GradientOperator base reports gradient1's signature, so the volume apply
    // reaches gradient1 first.
    EXPECT_TRUE(throwsWith<ProgramError>(
        [&] { op.apply(v); }, "void DericheGradient<T>::gradient1(VolumeMatrix<T>&)", what));
    EXPECT_EQ(elements(v), before);
}

} // namespace
} // namespace voxira
