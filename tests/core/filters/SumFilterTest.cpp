/*
 * Checks SumFilter against reference sums written out in this file. In square mode each line,
 * along rows, then columns and, for volumes, then planes, becomes its window sum of half-width r.
 * An element with fewer than r neighbours on either side instead becomes (2r + 1) times itself.
 * referenceLine and referenceCube spell that rule out in long double. In ball mode each element
 * becomes the sum of the in-image elements within Euclidean distance r, added in a fixed offset
 * order in T, which referenceBall and referenceDisc repeat; further tests cover radii below one,
 * integer wraparound, progress, calibration and equal results at every thread count.
 */
#include "core/filters/SumFilter.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/core/filters/FilterTestSupport.h"
#include "tests/core/imaging/VoxelTestSupport.h"

using namespace voxira;
using namespace voxira::filtertest;

namespace {

// Typed fixture: each TYPED_TEST below runs once for every type in FilterTypes.
template <class T> class SumFilterTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(SumFilterTyped, FilterTypes);

// The line rule written out element by element: (2r + 1) v at the ends, the window sum inside.
template <class T> std::vector<T> referenceLine(const std::vector<T>& v, int r)
{
    const int n = static_cast<int>(v.size());
    std::vector<T> w(v.size());
    for (int i = 0; i < n; ++i) {
        // The sum is kept in long double and rounded to T once; integers pass through long long
        // first, since converting an out-of-range long double straight to an integer type is
        // undefined.
        long double s = 0;
        // With n <= 2r every element is an end element, e.g. n = 4, r = 2 gives 5 v for each of
        // the four.
        if (i < r || i >= n - r) {
            s = (2.0L * r + 1) * static_cast<long double>(v[i]);
        } else {
            // Here i - r >= 0 and i + r < n, so the window never leaves the line.
            for (int k = i - r; k <= i + r; ++k)
                s += static_cast<long double>(v[k]);
        }
        if constexpr (std::is_floating_point_v<T>)
            w[i] = static_cast<T>(s);
        else
            w[i] = static_cast<T>(static_cast<long long>(s));
    }
    return w;
}

// Rows, then columns, then planes through the reference line rule.
template <class T> VoxelMatrix<T> referenceCube(const VoxelMatrix<T>& source, int r, bool planes)
{
    // Works on a copy, and each pass reads the output of the one before, so the column sums are
    // sums of row sums.
    VoxelMatrix<T> v(source);
    const int R = v.getRows(), C = v.getCols(), P = v.getPlanes();
    for (int k = 0; k < P; ++k) {
        for (int i = 0; i < R; ++i) {
            std::vector<T> line;
            for (int j = 0; j < C; ++j)
                line.push_back(v(i, j, k));
            line = referenceLine(line, r);
            for (int j = 0; j < C; ++j)
                v(i, j, k) = line[j];
        }
        for (int j = 0; j < C; ++j) {
            std::vector<T> line;
            for (int i = 0; i < R; ++i)
                line.push_back(v(i, j, k));
            line = referenceLine(line, r);
            for (int i = 0; i < R; ++i)
                v(i, j, k) = line[i];
        }
    }
    // With planes false only rows and columns are summed, the two-dimensional rule for a single
    // plane.
    if (planes)
        for (int i = 0; i < R; ++i)
            for (int j = 0; j < C; ++j) {
                std::vector<T> line;
                for (int k = 0; k < P; ++k)
                    line.push_back(v(i, j, k));
                line = referenceLine(line, r);
                for (int k = 0; k < P; ++k)
                    v(i, j, k) = line[k];
            }
    return v;
}

// Sums over the ball offsets of radius r in list order, in the arithmetic of T.
template <class T> VoxelMatrix<T> referenceBall(const VoxelMatrix<T>& v, int r)
{
    VoxelMatrix<T> out(v.getRows(), v.getCols(), v.getPlanes());
    for (int k = 0; k < v.getPlanes(); ++k)
        for (int i = 0; i < v.getRows(); ++i)
            for (int j = 0; j < v.getCols(); ++j) {
                // Unlike the line reference this accumulates in T and casts after every addition,
                // so integer wrap and float rounding happen in the same order the ball results are
                // compared against.
                T s = 0;
                // With r = -1 these loops run from 1 to -1, never execute, and every output is 0;
                // with r = 0 only the offset (0, 0, 0) is taken.
                for (int dr = -r; dr <= r; ++dr)
                    for (int dc = -r; dc <= r; ++dc)
                        for (int dp = -r; dp <= r; ++dp)
                            if (dr * dr + dc * dc + dp * dp <= r * r &&
                                v.isInside(i + dr, j + dc, k + dp))
                                s = static_cast<T>(s + v(i + dr, j + dc, k + dp));
                out(i, j, k) = s;
            }
    return out;
}

template <class T> PixelMatrix<T> referenceDisc(const PixelMatrix<T>& m, int r)
{
    PixelMatrix<T> out(m.getRows(), m.getCols());
    for (int i = 0; i < m.getRows(); ++i)
        for (int j = 0; j < m.getCols(); ++j) {
            T s = 0;
            for (int dr = -r; dr <= r; ++dr)
                for (int dc = -r; dc <= r; ++dc)
                    if (dr * dr + dc * dc <= r * r && m.isInside(i + dr, j + dc))
                        s = static_cast<T>(s + m(i + dr, j + dc));
            out(i, j) = s;
        }
    return out;
}

// Builds a filter with the given half-width and mode; all other settings stay at the defaults
// checked in Defaults.
template <class T> SumFilter<T> sumFilter(int r, bool ball = false)
{
    SumFilter<T> f;
    f.setRadius(r);
    f.setBallMode(ball);
    return f;
}

template <class T> PixelMatrix<T> planeOf(const VoxelMatrix<T>& v, int k)
{
    return v[k];
}

} // namespace

TEST(SumFilter, Defaults)
{
    const SumFilter<int> f;
    EXPECT_EQ(f.getRadius(), 1);
    EXPECT_TRUE(f.isBallModeAllowed());
    EXPECT_FALSE(f.getBallMode());
}

TYPED_TEST(SumFilterTyped, SmallSquareCases)
{
    using T = TypeParam;
    // Rows 3, 6, 9, 12; the columns have one element each, border elements only.
    PixelMatrix<T> m = matrixOf<T>({{1, 2, 3, 4}});
    sumFilter<T>(1).apply(m);
    EXPECT_TRUE(sameMatrix(m, matrixOf<T>({{9, 18, 27, 36}})));
    // Half-width 2 on four elements: every element is a border element.
    m = matrixOf<T>({{1, 2, 3, 4}});
    // The row pass gives 5, 10, 15, 20 and the one-element columns multiply by 5 again.
    sumFilter<T>(2).apply(m);
    EXPECT_TRUE(sameMatrix(m, matrixOf<T>({{25, 50, 75, 100}})));

    PixelMatrix<T> ones = matrixFrom<T>(3, 3, [](int, int) { return 1; });
    PixelMatrix<T> square = ones;
    // Rows of ones give 3 everywhere (ends 3 × 1, middle 1 + 1 + 1), so the column pass gives 9.
    sumFilter<T>(1).apply(square);
    EXPECT_TRUE(sameMatrix(square, matrixFrom<T>(3, 3, [](int, int) { return 9; })));
    // A disc of radius 1 is the centre plus its four edge neighbours inside the matrix: 5 in the
    // middle, 4 on an edge, 3 at a corner.
    sumFilter<T>(1, true).apply(ones);
    EXPECT_TRUE(sameMatrix(ones, matrixOf<T>({{3, 4, 3}, {4, 5, 4}, {3, 4, 3}})));
}

TYPED_TEST(SumFilterTyped, ConstantInputGivesTheWindowSizeTimesTheValue)
{
    using T = TypeParam;
    for (int r : {1, 2, 4}) {
        PixelMatrix<T> m = matrixFrom<T>(5, 7, [](int, int) { return 2; });
        sumFilter<T>(r).apply(m);
        // Ends and windows both give (2r + 1) v on constant data, so each pass multiplies by 2r +
        // 1 even when r exceeds the size; r = 4 gives 2 × 81 = 162.
        const T area = static_cast<T>(2 * (2 * r + 1) * (2 * r + 1));
        EXPECT_TRUE(sameMatrix(m, matrixFrom<T>(5, 7, [&](int, int) { return area; })));

        VoxelMatrix<T> v = makeVolume<T>(4, 3, 6, [](int, int, int) { return 2; });
        sumFilter<T>(r).apply(v);
        // A volume has three passes, so r = 1 gives 2 × 27 = 54.
        const T cube = static_cast<T>(2 * (2 * r + 1) * (2 * r + 1) * (2 * r + 1));
        EXPECT_TRUE(sameVolume(v, makeVolume<T>(4, 3, 6, [&](int, int, int) { return cube; })));
    }
}

TYPED_TEST(SumFilterTyped, OnePlaneVolumeIsThreeTimesItsPlane)
{
    using T = TypeParam;
    const VoxelMatrix<T> source = randomVolume<T>(4, 5, 1, lowSample<T>(9), 9, 3);
    VoxelMatrix<T> v = source;
    // With one plane every element is an end element of its plane line, so the plane pass only
    // triples the two-dimensional result.
    sumFilter<T>(1).apply(v);
    PixelMatrix<T> plane = planeOf(source, 0);
    sumFilter<T>(1).apply(plane);
    plane *= T(3);
    EXPECT_TRUE(sameMatrix(planeOf(v, 0), plane));
}

TYPED_TEST(SumFilterTyped, RadiusBelowOne)
{
    using T = TypeParam;
    const PixelMatrix<T> m0 = randomMatrix<T>(3, 4, lowSample<T>(9), 9, 1);
    const VoxelMatrix<T> v0 = randomVolume<T>(3, 4, 2, lowSample<T>(9), 9, 2);
    // A square half-width of 0 or -1 leaves both shapes unchanged and reports no progress.
    for (int r : {0, -1}) {
        ProgressRecorder recorder;
        SumFilter<T> f = sumFilter<T>(r);
        f.attach(&recorder);
        PixelMatrix<T> m = m0;
        f.apply(m);
        VoxelMatrix<T> v = v0;
        f.apply(v);
        EXPECT_TRUE(sameMatrix(m, m0));
        EXPECT_TRUE(sameVolume(v, v0));
        EXPECT_TRUE(recorder.events.empty());
    }
    // Ball mode: radius 0 sums each element alone, radius -1 sums nothing.
    PixelMatrix<T> m = m0;
    VoxelMatrix<T> v = v0;
    sumFilter<T>(0, true).apply(m);
    sumFilter<T>(0, true).apply(v);
    EXPECT_TRUE(sameMatrix(m, m0));
    EXPECT_TRUE(sameVolume(v, v0));
    sumFilter<T>(-1, true).apply(m);
    sumFilter<T>(-1, true).apply(v);
    EXPECT_TRUE(sameMatrix(m, matrixFrom<T>(3, 4, [](int, int) { return 0; })));
    EXPECT_TRUE(sameVolume(v, makeVolume<T>(3, 4, 2, [](int, int, int) { return 0; })));
}

TEST(SumFilter, SixteenBitSumsWrap)
{
    // Rows give 30000, still in range; columns give 90000, which leaves 90000 - 65536 = 24464 in
    // both 16-bit types.
    PixelMatrix<short> s = matrixFrom<short>(3, 3, [](int, int) { return 10000; });
    sumFilter<short>(1).apply(s);
    EXPECT_TRUE(sameMatrix(s, matrixFrom<short>(3, 3, [](int, int) { return 24464; })));
    PixelMatrix<unsigned short> u =
        matrixFrom<unsigned short>(3, 3, [](int, int) { return 10000; });
    sumFilter<unsigned short>(1).apply(u);
    EXPECT_TRUE(sameMatrix(u, matrixFrom<unsigned short>(3, 3, [](int, int) { return 24464; })));
    PixelMatrix<unsigned int> big = matrixFrom<unsigned int>(1, 1, [](int, int) { return 0; });
    // A 1 × 1 matrix is all ends, so two passes multiply by 9; the expected value wraps the same
    // way in unsigned arithmetic.
    big(0, 0) = 4000000000u;
    sumFilter<unsigned int>(1).apply(big);
    EXPECT_EQ(big(0, 0), 4000000000u * 9u);
}

TEST(SumFilter, FloatingLinesRoundOnceFromLongDouble)
{
    // 1 + 2^-30 + 2^-30 is 1 + 2^-29 in long double, then exactly a float; summed in float it
    // would stay 1.
    const float tiny = 1.0f / (1 << 30);
    PixelMatrix<float> m = matrixOf<float>({{1, 0, 0}});
    m(0, 1) = tiny;
    m(0, 2) = tiny;
    SumFilter<float> f = sumFilter<float>(1);
    f.apply(m);
    // The column pass sees one element, so it multiplies the row result by three.
    EXPECT_EQ(m(0, 1), 3.0f * (1.0f + 2 * tiny));
}

TEST(SumFilter, Progress)
{
    ProgressRecorder matrixRecorder;
    SumFilter<int> f = sumFilter<int>(1);
    f.attach(&matrixRecorder);
    PixelMatrix<int> m = randomMatrix<int>(4, 5, -5, 5, 4);
    f.apply(m);
    // Matrix progress counts elements: each of the 4 rows adds its 5, then each of the 5 columns
    // adds its 4, for a total of 40.
    EXPECT_EQ(matrixRecorder.events, progressEvents({5, 10, 15, 20, 24, 28, 32, 36, 40}, 40));

    ProgressRecorder volumeRecorder;
    SumFilter<int> g = sumFilter<int>(1);
    g.attach(&volumeRecorder);
    VoxelMatrix<int> v = randomVolume<int>(4, 5, 3, -5, 5, 5);
    g.apply(v);
    // Volume progress: each of the 3 planes adds 2 once its rows and columns are done, then each
    // of the 4 rows along the planes adds 1, total 3 × 2 + 4 = 10.
    EXPECT_EQ(volumeRecorder.events, progressEvents({2, 4, 6, 7, 8, 9, 10}, 10));

    ProgressRecorder emptyRecorder;
    SumFilter<int> h = sumFilter<int>(1);
    h.attach(&emptyRecorder);
    PixelMatrix<int> empty(0, 0);
    // An empty matrix stays empty and reports a total of 0 with no steps.
    h.apply(empty);
    EXPECT_EQ(empty.getRows(), 0);
    EXPECT_EQ(emptyRecorder.events, progressEvents({}, 0));

    ProgressRecorder ballRecorder;
    SumFilter<int> b = sumFilter<int>(1, true);
    b.attach(&ballRecorder);
    b.apply(m);
    b.apply(v);
    // Ball mode reports no progress for either shape.
    EXPECT_TRUE(ballRecorder.events.empty());
}

TEST(SumFilter, BallKeepsTheCalibration)
{
    VoxelMatrix<double> v = randomVolume<double>(3, 3, 3, 0, 9, 6);
    v.setVoxelCalibration(voxeltest::calibration(-6, 0.5f, 0.25f, 2.0f));
    // The calibration set before the call must still be there after it.
    sumFilter<double>(1, true).apply(v);
    EXPECT_TRUE(voxeltest::sameCalibration(v.getVoxelCalibration(),
                                           voxeltest::calibration(-6, 0.5f, 0.25f, 2.0f)));
}

// Random matrices and volumes, every radius up to beyond their sizes, against the rule applied
// element by element (integer values keep the floating sums exact).
TYPED_TEST(SumFilterTyped, MatchesTheReferenceOnRandomData)
{
    using T = TypeParam;
    // Each case takes the next seed, so the data are the same from run to run.
    unsigned seed = 20;
    for (int rows : {1, 2, 6, 9})
        for (int cols : {1, 3, 8})
            for (int planes : {1, 4, 7})
                for (int r : {1, 2, 3, 5}) {
                    const VoxelMatrix<T> source =
                        randomVolume<T>(rows, cols, planes, lowSample<T>(40), 40, ++seed);
                    VoxelMatrix<T> v = source;
                    sumFilter<T>(r).apply(v);
                    ASSERT_TRUE(sameVolume(v, referenceCube(source, r, true)))
                        << rows << " x " << cols << " x " << planes << ", radius " << r;

                    PixelMatrix<T> m = planeOf(source, 0);
                    sumFilter<T>(r).apply(m);
                    // The matrix is compared with the rows-then-columns result for the same plane.
                    ASSERT_TRUE(sameMatrix(m, planeOf(referenceCube(source, r, false), 0)));
                }
}

TYPED_TEST(SumFilterTyped, DiscAndBallMatchTheReferenceOnRandomData)
{
    using T = TypeParam;
    std::mt19937 engine(3);
    std::uniform_real_distribution<double> d(-100, 100);
    for (int r : {1, 2, 3}) {
        // Fractional values: the sums must follow the list order exactly.
        const VoxelMatrix<T> source = makeVolume<T>(6, 7, 5, [&](int, int, int) {
            const double x = d(engine);
            // Floats take fractions in (-100, 100), signed integers values up to about ±10000,
            // unsigned integers a square in [0, 10000) that is never negative.
            return std::is_floating_point_v<T> ? x : std::is_signed_v<T> ? x * 100 : x * x;
        });
        VoxelMatrix<T> v = source;
        sumFilter<T>(r, true).apply(v);
        ASSERT_TRUE(sameVolume(v, referenceBall(source, r))) << "radius " << r;

        PixelMatrix<T> m = planeOf(source, 2);
        sumFilter<T>(r, true).apply(m);
        ASSERT_TRUE(sameMatrix(m, referenceDisc(planeOf(source, 2), r))) << "radius " << r;
    }
}

namespace {

// For the floating types zeros of either sign among eighths, whose sums are exact, or among
// sevenths and an occasional NaN, whose sums depend on their order.
template <class T> T sumSample(std::mt19937& engine, bool nan)
{
    std::uniform_int_distribution<int> pick(0, 999);
    const int p = pick(engine);
    if constexpr (std::is_floating_point_v<T>) {
        // About one draw in a thousand is NaN when asked, 2% are negative zeros and 1% positive
        // zeros; the rest are (p - 500) / 8 or / 7, e.g. p = 504 gives 0.5 in eighths.
        if (p == 0 && nan) return std::numeric_limits<T>::quiet_NaN();
        if (p < 20) return T(-0.0);
        if (p < 30) return T(0.0);
        return static_cast<T>((p - 500) / (nan ? 7.0 : 8.0));
    }
    // Integers take one of 1000 consecutive values starting at lowSample<T>(500).
    return static_cast<T>(lowSample<T>(500) + p);
}

} // namespace

// Bands of rows, then of columns, planes, then bands of rows along the planes, and bands of
// output rows for the disc and ball: the same bits at every thread count and, at one, the
// reference sums; sizes not a multiple of a band and half-widths beyond the data. The reference
// sums each window afresh, and a NaN stays in the running sum of the rest of its line: with
// NaN and sevenths the square and cube results are compared among the thread counts only.
TYPED_TEST(SumFilterTyped, PiecesGiveTheSameSumsAtEveryThreadCount)
{
    using T = TypeParam;
    for (const bool nan : {false, true}) {
        // Integer types have no NaN, so the second round only runs for floating types.
        if (nan && !std::is_floating_point_v<T>) continue;
        std::mt19937 engine(5);
        auto sample = [&](int, int, int) { return sumSample<T>(engine, nan); };
        const VoxelMatrix<T> flat = makeVolume<T>(257, 517, 1, sample);
        const PixelMatrix<T> m = planeOf(flat, 0);
        const VoxelMatrix<T> v = makeVolume<T>(150, 40, 12, sample);
        // Radius 300 exceeds every size, so all elements are end elements; the ball runs only for
        // radii 1 and 3.
        for (int r : {1, 3, 300})
            for (const bool ball : {false, true}) {
                if (ball && r > 3) continue;
                const auto planes = atEveryThreadCount([&] {
                    // Each run filters a fresh copy, so no run sees another's output.
                    PixelMatrix<T> out = m;
                    sumFilter<T>(r, ball).apply(out);
                    return out;
                });
                ASSERT_TRUE(allSame(planes)) << "radius " << r << (ball ? ", disc" : "");
                if (ball) {
                    ASSERT_TRUE(sameMatrix(planes[0], referenceDisc(m, r)));
                } else if (!nan) {
                    ASSERT_TRUE(sameMatrix(planes[0], planeOf(referenceCube(flat, r, false), 0)));
                }
                const auto volumes = atEveryThreadCount([&] {
                    VoxelMatrix<T> out = v;
                    sumFilter<T>(r, ball).apply(out);
                    return out;
                });
                ASSERT_TRUE(allSame(volumes)) << "radius " << r << (ball ? ", ball" : "");
                if (ball) {
                    ASSERT_TRUE(sameVolume(volumes[0], referenceBall(v, r)));
                } else if (!nan) {
                    ASSERT_TRUE(sameVolume(volumes[0], referenceCube(v, r, true)));
                }
            }
    }
}

// The steps of the rows, the columns and the planes rising through the pieces; at one thread
// every step.
TEST(SumFilter, ProgressRisesThroughThePiecesAtEveryThreadCount)
{
    for (const int threads : kThreadCounts) {
        ThreadCountScope scope(threads);
        ProgressRecorder matrixRecorder;
        SumFilter<int> f = sumFilter<int>(2);
        f.attach(&matrixRecorder);
        PixelMatrix<int> m = randomMatrix<int>(300, 400, -5, 5, 4);
        f.apply(m);
        // Radius 2 on 300 × 400: each row adds 400 and each column 300, 2 × 120000 = 240000 in
        // all.
        EXPECT_TRUE(risesTo(matrixRecorder.events, 240000, 240000)) << threads << " threads";
        if (threads == 1) {
            // At one thread there is one step per row and per column, plus two further events.
            EXPECT_EQ(matrixRecorder.events.size(), 2u + 300u + 400u);
        }

        ProgressRecorder volumeRecorder;
        SumFilter<int> g = sumFilter<int>(1);
        g.attach(&volumeRecorder);
        VoxelMatrix<int> v = randomVolume<int>(200, 300, 7, -5, 5, 5);
        g.apply(v);
        // The volume total is 7 planes × 2 + 200 rows = 214, the same scheme as the 3 × 2 + 4 in
        // Progress.
        EXPECT_TRUE(risesTo(volumeRecorder.events, 214, 214)) << threads << " threads";
        if (threads == 1) {
            EXPECT_EQ(volumeRecorder.events.size(), 2u + 7u + 200u);
        }
    }
}
