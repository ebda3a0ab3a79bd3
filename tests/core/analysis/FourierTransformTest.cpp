/*
 * Checks FourierTransform<T> for each floating type in FloatTypes, with separate real and
 * imaginary arrays transformed in place. Vectors and matrices are compared with direct sums in
 * long double: computeForward uses kernel sign -1 and computeBackward +1, neither divides by the
 * count, and matrices are transformed over both axes in row-major order. Further tests cover empty
 * inputs, powerSpectrum and phaseAngle with resizing of their output, shift and ishift, refusal of
 * mismatched sizes with every argument left unchanged, concurrent use from several threads, and
 * bitwise agreement with a freshly planned FFTW transform, including on -0, NaN and infinities.
 */
#include "core/analysis/FourierTransform.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <latch>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/core/linalg/MatrixTestSupport.h"
#include "tests/support/ElementTypes.h"
#include "tests/support/ExpectError.h"
#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::elements;
using voxira::testing::expectError;

namespace {

template <class T> class FourierTransformTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FourierTransformTest, voxira::testing::FloatTypes);

// The SizeError text every size mismatch below expects.
const char* const kDifferentSizes = "Real and imaginary parts have different sizes";

using Complex = std::vector<std::pair<long double, long double>>;

// Values uniform in [-1, 1] from a fixed seed.
template <class T> Vector<T> randomVector(int n, std::uint32_t seed)
{
    // Each call starts its own engine from seed, so a given n and seed always give the same
    // vector, in any thread.
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    Vector<T> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = static_cast<T>(uniform(engine));
    return v;
}

// The plain sum over j of x[j] e^(sign 2 pi i jk / n), in long double.
template <class T> Complex naiveTransform(const Vector<T>& re, const Vector<T>& im, int sign)
{
    const int n = re.getSize();
    // Cosine and sine are tabulated once at the n angles 2 pi m / n, with the sign folded into the
    // sine.
    std::vector<long double> c(n), s(n);
    for (int m = 0; m < n; ++m) {
        const long double angle = 2 * std::numbers::pi_v<long double> * m / n;
        c[m] = std::cos(angle);
        s[m] = sign * std::sin(angle);
    }
    Complex r(n);
    for (int k = 0; k < n; ++k) {
        long double a = 0, b = 0;
        for (int j = 0; j < n; ++j) {
            // Reducing j k modulo n keeps the angle within one turn; the product is formed in long
            // long so it cannot overflow int for large n.
            const int m = static_cast<int>((static_cast<long long>(j) * k) % n);
            // Multiplies (re + i im) by (c + i s) and accumulates the real and imaginary parts.
            a += re[j] * c[m] - im[j] * s[m];
            b += re[j] * s[m] + im[j] * c[m];
        }
        r[k] = {a, b};
    }
    return r;
}

// Rounding of a transform of n values of magnitude up to 1, with room for the reference's own.
template <class T> long double tolerance(int n)
{
    // Grows with log2 n for the stages and sqrt n for accumulated rounding: for double and n =
    // 1024, 8 * 2.2e-16 * 11 * 32 is about 6.3e-13.
    const long double eps = std::numeric_limits<T>::epsilon();
    return 8 * eps * (1 + std::log2(static_cast<long double>(n))) *
           std::sqrt(static_cast<long double>(n));
}

// |got - want| <= tol in long double (EXPECT_NEAR compares in double).
#define EXPECT_WITHIN(got, want, tol)                                                              \
    EXPECT_LE(std::fabs(static_cast<long double>(got) - static_cast<long double>(want)), (tol))    \
        << "got " << static_cast<long double>(got) << ", want " << static_cast<long double>(want)

template <class T>
void expectValues(const Vector<T>& re, const Vector<T>& im, const Complex& want, long double tol)
{
    // Sizes are asserted first so the element loop never reads past either array.
    ASSERT_EQ(re.getSize(), static_cast<int>(want.size()));
    ASSERT_EQ(im.getSize(), static_cast<int>(want.size()));
    for (int k = 0; k < re.getSize(); ++k) {
        EXPECT_WITHIN(re[k], want[k].first, tol) << " real part " << k;
        EXPECT_WITHIN(im[k], want[k].second, tol) << " imaginary part " << k;
    }
}

// Whole values from start upward, exact in every floating T for these sizes, so shifted results
// can be compared with EXPECT_EQ.
template <class T> Vector<T> ramp(int n, T start)
{
    Vector<T> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = start + static_cast<T>(i);
    return v;
}

} // namespace

TYPED_TEST(FourierTransformTest, VectorsMatchTheDefiningSums)
{
    using T = TypeParam;
    const FourierTransform<T> ft;
    // Lengths 1, small primes, a composite and a power of two, each with its own seeds 10 n + 1
    // and 10 n + 2.
    for (int n : {1, 2, 3, 5, 8, 17, 100, 1024}) {
        for (int sign : {-1, 1}) {
            SCOPED_TRACE("n = " + std::to_string(n) + ", sign " + std::to_string(sign));
            Vector<T> re = randomVector<T>(n, 10 * n + 1);
            Vector<T> im = randomVector<T>(n, 10 * n + 2);
            const Complex want = naiveTransform(re, im, sign);
            if (sign < 0)
                ft.computeForward(re, im);
            else
                ft.computeBackward(re, im);
            // The tolerance grows with n, since larger transforms accumulate more rounding.
            expectValues(re, im, want, tolerance<T>(n));
        }
    }
}

TYPED_TEST(FourierTransformTest, SmallKnownTransforms)
{
    using T = TypeParam;
    const FourierTransform<T> ft;
    const long double tol = tolerance<T>(4);

    // Length 1 is the identity in both directions.
    Vector<T> re = makeVector<T>({0.75});
    Vector<T> im = makeVector<T>({-2});
    ft.computeForward(re, im);
    ft.computeBackward(re, im);
    // Tolerance 0: a length-1 transform must return the exact values in both directions.
    expectValues(re, im, {{0.75L, -2.0L}}, 0);

    // A constant gives n at frequency 0; back again, n at every index.
    re = makeVector<T>({1, 1, 1, 1});
    im = makeVector<T>({0, 0, 0, 0});
    ft.computeForward(re, im);
    // Four ones go forward to 4 at index 0 and back to 4 at every index: no scaling by 1/n in
    // either direction.
    expectValues(re, im, {{4, 0}, {0, 0}, {0, 0}, {0, 0}}, tol);
    ft.computeBackward(re, im);
    expectValues(re, im, {{4, 0}, {4, 0}, {4, 0}, {4, 0}}, tol);

    // An impulse at index 1: e^(-+2 pi i k / 4).
    for (auto [sign, want] : {std::pair{-1, Complex{{1, 0}, {0, -1}, {-1, 0}, {0, 1}}},
                              std::pair{1, Complex{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}}}) {
        re = makeVector<T>({0, 1, 0, 0});
        im = makeVector<T>({0, 0, 0, 0});
        if (sign < 0)
            ft.computeForward(re, im);
        else
            ft.computeBackward(re, im);
        expectValues(re, im, want, tol);
    }
}

TYPED_TEST(FourierTransformTest, ForwardThenBackwardScalesByTheCount)
{
    using T = TypeParam;
    const FourierTransform<T> ft;
    const int n = 12;
    const Vector<T> re0 = randomVector<T>(n, 5);
    const Vector<T> im0 = randomVector<T>(n, 6);
    // Forward then backward multiplies each value by n = 12, so the tolerance is scaled by n too.
    Vector<T> re = re0, im = im0;
    ft.computeForward(re, im);
    ft.computeBackward(re, im);
    for (int k = 0; k < n; ++k) {
        EXPECT_WITHIN(re[k], n * re0[k], n * tolerance<T>(n));
        EXPECT_WITHIN(im[k], n * im0[k], n * tolerance<T>(n));
    }

    // The same 12 values as a 3 x 4 matrix, entry (r, c) taken from index 4 r + c.
    Matrix<T> mre(3, 4), mim(3, 4);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            mre(r, c) = re0[4 * r + c];
            mim(r, c) = im0[4 * r + c];
        }
    ft.computeForward(mre, mim);
    ft.computeBackward(mre, mim);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_WITHIN(mre(r, c), n * re0[4 * r + c], n * tolerance<T>(n));
            EXPECT_WITHIN(mim(r, c), n * im0[4 * r + c], n * tolerance<T>(n));
        }
}

TYPED_TEST(FourierTransformTest, MatricesAreRowMajorWithRowsFirst)
{
    using T = TypeParam;
    const FourierTransform<T> ft;
    const long double pi = std::numbers::pi_v<long double>;

    // An impulse at row 1, column 2 of 2 x 3: e^(-2 pi i (r / 2 + 2c / 3)).
    Matrix<T> re = makeMatrix<T>({{0, 0, 0}, {0, 0, 1}});
    Matrix<T> im = makeMatrix<T>({{0, 0, 0}, {0, 0, 0}});
    ft.computeForward(re, im);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            const long double angle = -2 * pi * (r / 2.0L + 2.0L * c / 3.0L);
            EXPECT_WITHIN(re(r, c), std::cos(angle), tolerance<T>(6)) << r << ", " << c;
            EXPECT_WITHIN(im(r, c), std::sin(angle), tolerance<T>(6)) << r << ", " << c;
        }

    // Random 3 x 5 data against the double sum.
    const int rows = 3, columns = 5;
    const Vector<T> a = randomVector<T>(rows * columns, 7);
    const Vector<T> b = randomVector<T>(rows * columns, 8);
    Matrix<T> mre(rows, columns), mim(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            mre(r, c) = a[columns * r + c];
            mim(r, c) = b[columns * r + c];
        }
    ft.computeBackward(mre, mim);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            long double x = 0, y = 0;
            for (int j = 0; j < rows; ++j)
                for (int k = 0; k < columns; ++k) {
                    // Both products are reduced modulo their axis length before dividing, keeping
                    // each angle below one turn per axis.
                    const long double angle = 2 * pi *
                                              (static_cast<long double>(r * j % rows) / rows +
                                               static_cast<long double>(c * k % columns) / columns);
                    const long double u = a[columns * j + k], v = b[columns * j + k];
                    x += u * std::cos(angle) - v * std::sin(angle);
                    y += u * std::sin(angle) + v * std::cos(angle);
                }
            EXPECT_WITHIN(mre(r, c), x, tolerance<T>(rows * columns)) << r << ", " << c;
            EXPECT_WITHIN(mim(r, c), y, tolerance<T>(rows * columns)) << r << ", " << c;
        }
}

TYPED_TEST(FourierTransformTest, PairsWithoutValuesAreLeftAlone)
{
    using T = TypeParam;
    const FourierTransform<T> ft;
    // Default vectors and matrices with a zero dimension pass through both directions without
    // error and keep their shapes.
    Vector<T> re, im;
    ft.computeForward(re, im);
    ft.computeBackward(re, im);
    EXPECT_EQ(re.getSize(), 0);
    EXPECT_EQ(im.getSize(), 0);
    for (auto [rows, columns] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{0, 0}}) {
        Matrix<T> mre(rows, columns), mim(rows, columns);
        ft.computeForward(mre, mim);
        ft.computeBackward(mre, mim);
        EXPECT_EQ(mre.getRows(), rows);
        EXPECT_EQ(mre.getCols(), columns);
        EXPECT_EQ(mim.getRows(), rows);
        EXPECT_EQ(mim.getCols(), columns);
    }
}

TYPED_TEST(FourierTransformTest, PowerSpectrumAndPhaseAngle)
{
    using T = TypeParam;
    const FourierTransform<T> ft;
    const T pi = std::numbers::pi_v<T>;
    // power starts as three 9s and is overwritten with re^2 + im^2: 3^2 + 4^2 = 25, (-1)^2 = 1 and
    // (-1)^2 = 1.
    Vector<T> power = makeVector<T>({9, 9, 9});
    ft.powerSpectrum(power, makeVector<T>({3, -1, 0}), makeVector<T>({4, 0, -1}));
    EXPECT_EQ(elements(power), (std::vector<T>{25, 1, 1}));
    // The arctangent of T's own precision.
    const T eps = 4 * std::numeric_limits<T>::epsilon();
    Vector<T> phase;
    // Each angle is atan2 of im over re: (1, 1) gives pi / 4, (-1, 0) gives pi and (0, -1) gives
    // -pi / 2.
    ft.phaseAngle(phase, makeVector<T>({1, -1, 0}), makeVector<T>({1, 0, -1}));
    ASSERT_EQ(phase.getSize(), 3);
    EXPECT_WITHIN(phase[0], pi / 4, eps);
    EXPECT_WITHIN(phase[1], pi, eps);
    EXPECT_WITHIN(phase[2], -pi / 2, eps);

    // mpower starts empty and mphase as 5 x 5; both must come out 2 x 2.
    Matrix<T> mpower, mphase(5, 5);
    const Matrix<T> re = makeMatrix<T>({{3, -1}, {0, 1}});
    const Matrix<T> im = makeMatrix<T>({{4, 0}, {-1, 1}});
    ft.powerSpectrum(mpower, re, im);
    EXPECT_TRUE(sameMatrix(mpower, makeMatrix<T>({{25, 1}, {1, 2}})));
    ft.phaseAngle(mphase, re, im);
    ASSERT_EQ(mphase.getRows(), 2);
    ASSERT_EQ(mphase.getCols(), 2);
    EXPECT_WITHIN(mphase(0, 1), pi, eps);
    EXPECT_WITHIN(mphase(1, 0), -pi / 2, eps);
    EXPECT_WITHIN(mphase(1, 1), pi / 4, eps);

    // A shallow result of another size cannot be resized.
    T storage[3] = {7, 7, 7};
    // A shallow vector over storage has its size fixed at 3; results of another size need a
    // resize, which it refuses with UsageError, and storage keeps its 7.
    Vector<T> shallow(ShallowView{}, storage, 3);
    expectError<UsageError>([&] { ft.powerSpectrum(shallow, re[0], im[0]); },
                            "void Vector<T>::setSize(const int)",
                            "This is a shallow vector (cannot be resized)");
    expectError<UsageError>([&] { ft.phaseAngle(shallow, makeVector<T>({1}), makeVector<T>({1})); },
                            "void Vector<T>::setSize(const int)",
                            "This is a shallow vector (cannot be resized)");
    EXPECT_EQ(storage[0], T(7));
}

TYPED_TEST(FourierTransformTest, ShiftCentresTheZeroFrequency)
{
    using T = TypeParam;
    const FourierTransform<T> ft;
    for (int n = 0; n <= 9; ++n) {
        SCOPED_TRACE("n = " + std::to_string(n));
        const Vector<T> re0 = ramp<T>(n, 0);
        const Vector<T> im0 = ramp<T>(n, 100);
        Vector<T> re = re0, im = im0;
        ft.shift(re, im);
        // shift moves element (k + c) mod n to k with c = n - h, so index 0 lands at h = n / 2:
        // for n = 5, c = 3 and the ramp becomes 3, 4, 0, 1, 2.
        const int h = n / 2, c = n - h;
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(re[k], re0[(k + c) % n]);
            EXPECT_EQ(im[k], im0[(k + c) % n]);
        }
        if (n > 0) {
            // The zero frequency, ramp value 0, sits at index h after shift.
            EXPECT_EQ(re[h], T(0));
        }
        // ishift rotates back by h, so shift then ishift is the identity for odd and even n.
        ft.ishift(re, im);
        EXPECT_EQ(elements(re), elements(re0));
        EXPECT_EQ(elements(im), elements(im0));

        // ishift alone moves element (k + h) mod n to k; for n = 5 that gives 2, 3, 4, 0, 1. For
        // even n, shift and ishift are the same rotation, and n = 2 swaps the pair.
        ft.ishift(re, im);
        for (int k = 0; k < n; ++k)
            EXPECT_EQ(re[k], re0[(k + h) % n]);
        ft.shift(re, im);
        EXPECT_EQ(elements(re), elements(re0));
    }

    struct Example {
        int n;
        std::vector<T> shifted;
        std::vector<T> ishifted;
    };
    for (const Example& e : {Example{5, {3, 4, 0, 1, 2}, {2, 3, 4, 0, 1}},
                             Example{7, {4, 5, 6, 0, 1, 2, 3}, {3, 4, 5, 6, 0, 1, 2}},
                             Example{2, {1, 0}, {1, 0}}, Example{1, {0}, {0}}}) {
        Vector<T> re = ramp<T>(e.n, 0), im = ramp<T>(e.n, 0);
        ft.shift(re, im);
        EXPECT_EQ(elements(re), e.shifted);
        re = ramp<T>(e.n, 0);
        ft.ishift(re, im);
        EXPECT_EQ(elements(re), e.ishifted);
    }
}

TYPED_TEST(FourierTransformTest, ShiftReordersMatrixRowsAndColumns)
{
    using T = TypeParam;
    const FourierTransform<T> ft;
    // Shapes include a single row, a single column, odd and even axes and an empty matrix.
    for (auto [rows, columns] : {std::pair{1, 5}, std::pair{5, 1}, std::pair{3, 4}, std::pair{4, 3},
                                 std::pair{2, 2}, std::pair{0, 0}}) {
        SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(columns));
        Matrix<T> re0(rows, columns), im0(rows, columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                re0(r, c) = static_cast<T>(10 * r + c);
                im0(r, c) = static_cast<T>(-10 * r - c);
            }
        for (bool centre : {true, false}) {
            Matrix<T> re = re0, im = im0;
            if (centre)
                ft.shift(re, im);
            else
                ft.ishift(re, im);
            // Each axis rotates independently by the vector rule, shift by the axis length minus
            // half of it and ishift by half; for 3 x 4, shift uses dr = 2 and dc = 2.
            const int dr = centre ? rows - rows / 2 : rows / 2;
            const int dc = centre ? columns - columns / 2 : columns / 2;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < columns; ++c) {
                    EXPECT_EQ(re(r, c), re0((r + dr) % rows, (c + dc) % columns));
                    EXPECT_EQ(im(r, c), im0((r + dr) % rows, (c + dc) % columns));
                }
            if (centre)
                ft.ishift(re, im);
            else
                ft.shift(re, im);
            EXPECT_TRUE(sameMatrix(re, re0));
            EXPECT_TRUE(sameMatrix(im, im0));
        }
    }
}

TYPED_TEST(FourierTransformTest, DifferentSizesChangeNothing)
{
    using T = TypeParam;
    const FourierTransform<T> ft;
    const std::string prefix = "void FourierTransform<T>::";
    // re has 4 entries against im's 5, mre is 2 x 3 against mim's 3 x 2 with the same six entries,
    // and mout is 1 x 1: shape, not only count, must match.
    Vector<T> re = ramp<T>(4, 1), im = ramp<T>(5, 1), out = ramp<T>(2, 9);
    Matrix<T> mre = makeMatrix<T>({{1, 2, 3}, {4, 5, 6}});
    Matrix<T> mim = makeMatrix<T>({{1, 2}, {3, 4}, {5, 6}});
    Matrix<T> mout = makeMatrix<T>({{9}});
    const Vector<T> re0 = re, im0 = im, out0 = out;
    const Matrix<T> mre0 = mre, mim0 = mim, mout0 = mout;
    // Each call must throw a SizeError naming its method, and every call, outputs included, must
    // leave all six arrays as they were.
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"computeForward", [&] { ft.computeForward(re, im); }},
        {"computeForward", [&] { ft.computeForward(mre, mim); }},
        {"computeForward", [&] { ft.computeForward(mre, mout); }},
        {"computeBackward", [&] { ft.computeBackward(re, im); }},
        {"computeBackward", [&] { ft.computeBackward(mre, mim); }},
        {"powerSpectrum", [&] { ft.powerSpectrum(out, re, im); }},
        {"powerSpectrum", [&] { ft.powerSpectrum(mout, mre, mim); }},
        {"phaseAngle", [&] { ft.phaseAngle(out, re, im); }},
        {"phaseAngle", [&] { ft.phaseAngle(mout, mre, mim); }},
        {"shift", [&] { ft.shift(re, im); }},
        {"shift", [&] { ft.shift(mre, mim); }},
        {"ishift", [&] { ft.ishift(re, im); }},
        {"ishift", [&] { ft.ishift(mre, mim); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        expectError<SizeError>(call, prefix + name + "(...) const", kDifferentSizes);
        EXPECT_EQ(elements(re), elements(re0));
        EXPECT_EQ(elements(im), elements(im0));
        EXPECT_EQ(elements(out), elements(out0));
        EXPECT_TRUE(sameMatrix(mre, mre0));
        EXPECT_TRUE(sameMatrix(mim, mim0));
        EXPECT_TRUE(sameMatrix(mout, mout0));
    }
}

TEST(FourierTransformThreads, ConcurrentTransformsGiveTheSerialResults)
{
    // Each job transforms its own size and precision; run alone first, then four at once.
    struct Job {
        // Runs one job and flattens its result to long double, so every precision fits one type.
        std::function<std::vector<long double>()> run;
        // The result of a single run made before any thread starts.
        std::vector<long double> serial;
    };
    // The element type comes from the zero argument; the returned lambda captures only n, so each
    // run makes its own data and transform object.
    auto vectorJob = [](auto zero, int n) {
        using T = decltype(zero);
        return [n] {
            Vector<T> re = randomVector<T>(n, n), im = randomVector<T>(n, n + 1);
            FourierTransform<T>().computeForward(re, im);
            // Real parts followed by imaginary parts.
            std::vector<long double> r(re.getData(), re.getData() + n);
            r.insert(r.end(), im.getData(), im.getData() + n);
            return r;
        };
    };
    std::vector<Job> jobs = {{vectorJob(0.0, 1000), {}},
                             {vectorJob(0.0f, 1024), {}},
                             {vectorJob(0.0L, 777), {}},
                             {[] {
                                  Matrix<double> re(24, 40), im(24, 40);
                                  re.fill(0.5);
                                  im.fill(-1);
                                  re(3, 7) = 2;
                                  FourierTransform<double>().computeBackward(re, im);
                                  std::vector<long double> r;
                                  for (int i = 0; i < 24; ++i)
                                      for (int j = 0; j < 40; ++j)
                                          r.insert(r.end(), {re(i, j), im(i, j)});
                                  return r;
                              },
                              {}}};
    // Serial results are computed on this thread before any other thread exists.
    for (Job& job : jobs)
        job.serial = job.run();

    const int rounds = 20;
    std::vector<int> mismatches(jobs.size(), 0);
    // Every thread waits on the latch until all have arrived, so all start together instead of one
    // after another.
    std::latch start(static_cast<std::ptrdiff_t>(jobs.size()));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < jobs.size(); ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int round = 0; round < rounds; ++round)
                if (jobs[t].run() != jobs[t].serial) ++mismatches[t];
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(jobs.size(), 0));
}

namespace {

// The transform as a fresh FFTW plan made on the data's own array gives it: the cached plans
// executed on other arrays must give the same bits.
template <class T> struct FreshPlan;
// One specialization per FFTW precision, built from its name prefix. run takes interleaved (re,
// im) pairs; rows == 0 asks for a 1-D plan of length columns, otherwise a 2-D plan of rows by
// columns. The plan is made in place on a newly allocated FFTW array with FFTW_ESTIMATE before the
// data is copied in, then executed and copied back to interleaved form, and plan and array are
// freed.
#define VOXIRA_FRESH_PLAN(T, prefix)                                                               \
    template <> struct FreshPlan<T> {                                                              \
        static std::vector<T> run(int rows, int columns, const std::vector<T>& in, int sign)       \
        {                                                                                          \
            const std::size_t n = in.size() / 2;                                                   \
            auto* data = static_cast<prefix##_complex*>(prefix##_malloc(n * sizeof(prefix##_complex)));  \
            prefix##_plan plan =                                                                   \
                rows == 0                                                                          \
                    ? prefix##_plan_dft_1d(columns, data, data, sign, FFTW_ESTIMATE)               \
                    : prefix##_plan_dft_2d(rows, columns, data, data, sign, FFTW_ESTIMATE);        \
            for (std::size_t k = 0; k < n; ++k) {                                                  \
                data[k][0] = in[2 * k];                                                            \
                data[k][1] = in[2 * k + 1];                                                        \
            }                                                                                      \
            prefix##_execute(plan);                                                                \
            std::vector<T> out(in.size());                                                         \
            for (std::size_t k = 0; k < n; ++k) {                                                  \
                out[2 * k] = data[k][0];                                                           \
                out[2 * k + 1] = data[k][1];                                                       \
            }                                                                                      \
            prefix##_destroy_plan(plan);                                                           \
            prefix##_free(data);                                                                   \
            return out;                                                                            \
        }                                                                                          \
    };
// fftwf, fftw and fftwl are FFTW's float, double and long double interfaces.
VOXIRA_FRESH_PLAN(float, fftwf)
VOXIRA_FRESH_PLAN(double, fftw)
VOXIRA_FRESH_PLAN(long double, fftwl)
#undef VOXIRA_FRESH_PLAN

template <class T> std::vector<T> interleaved(const Vector<T>& re, const Vector<T>& im)
{
    // Pairs in the layout FreshPlan::run reads: re[0], im[0], re[1], im[1] and so on.
    std::vector<T> v;
    for (int k = 0; k < re.getSize(); ++k)
        v.insert(v.end(), {re[k], im[k]});
    return v;
}

template <class T> std::vector<T> interleaved(const Matrix<T>& re, const Matrix<T>& im)
{
    // Row by row, matching the row-major order of the 2-D plan in FreshPlan.
    std::vector<T> v;
    for (int r = 0; r < re.getRows(); ++r)
        for (int c = 0; c < re.getCols(); ++c)
            v.insert(v.end(), {re(r, c), im(r, c)});
    return v;
}

// Bitwise, so that -0 and NaN payloads count too; an x87 long double has 10 bytes of value in
// its 16 bytes of storage.
template <class T> bool sameBits(const std::vector<T>& a, const std::vector<T>& b)
{
    // digits == 64 marks the x87 extended format; any other type compares all its bytes, and
    // arrays of different length never match.
    const std::size_t bytes = std::numeric_limits<T>::digits == 64 ? 10 : sizeof(T);
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::memcmp(&a[k], &b[k], bytes) != 0) return false;
    return true;
}

} // namespace

TYPED_TEST(FourierTransformTest, ReusedPlansGiveTheBitsOfAFreshPlan)
{
    using T = TypeParam;
    const FourierTransform<T> ft;
    // More shapes than the plan cache keeps, each visited twice, with both directions; among
    // the values -0, NaN and infinities.
    std::vector<int> lengths;
    // Lengths 1 to 90 and five larger ones, among them the prime 257.
    for (int n = 1; n <= 90; ++n)
        lengths.push_back(n);
    for (int n : {128, 256, 257, 1000, 4096})
        lengths.push_back(n);
    for (int pass = 0; pass < 2; ++pass)
        for (int n : lengths) {
            SCOPED_TRACE("length " + std::to_string(n) + ", pass " + std::to_string(pass));
            Vector<T> re = randomVector<T>(n, 3 * n), im = randomVector<T>(n, 3 * n + 1);
            // Only from length 5 on, so indices 1 to 3 exist and the smallest lengths keep plain
            // data.
            if (n > 4) {
                re[1] = -0.0;
                im[2] = std::numeric_limits<T>::quiet_NaN();
                re[3] = std::numeric_limits<T>::infinity();
            }
            // The input is saved before the in-place transform overwrites re and im.
            const std::vector<T> in = interleaved(re, im);
            // The sign follows the parity of n + pass, so a length forward in one pass goes
            // backward in the other: length 4 forward in pass 0, backward in pass 1.
            const int sign = (n + pass) % 2 == 0 ? FFTW_FORWARD : FFTW_BACKWARD;
            if (sign == FFTW_FORWARD)
                ft.computeForward(re, im);
            else
                ft.computeBackward(re, im);
            // rows 0 makes FreshPlan use the 1-D plan of length n.
            EXPECT_TRUE(sameBits(interleaved(re, im), FreshPlan<T>::run(0, n, in, sign)));
        }
    // Matrix shapes include a single element, a single row, a single column and odd and square
    // sizes, all transformed backward.
    for (auto [rows, columns] : {std::pair{1, 1}, {1, 7}, {7, 1}, {24, 40}, {33, 17}, {64, 64}}) {
        SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(columns));
        Matrix<T> re(rows, columns), im(rows, columns);
        re.fill(0.5);
        im.fill(-0.25);
        // A larger value at the centre and a -0 at the end of row 0, on top of the constant fills.
        re(rows / 2, columns / 2) = 3;
        im(0, columns - 1) = -0.0;
        const std::vector<T> in = interleaved(re, im);
        ft.computeBackward(re, im);
        // FreshPlan gets the real row count, so even 1 x 1 and 1 x 7 go through the 2-D plan.
        EXPECT_TRUE(sameBits(interleaved(re, im), FreshPlan<T>::run(rows, columns, in, FFTW_BACKWARD)));
    }
}
