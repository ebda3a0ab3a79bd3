#include "core/filters/MatrixResize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "FilterTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::filtertest;
using voxira::testing::make;
using voxira::testing::throwsWith;

namespace {

const char* applyWhere = "void MatrixResize<T>::apply(PixelMatrix<T>&)";

template <class T>
void resize(PixelMatrix<T>& m, int rows, int cols, int mode, bool prefilter = false,
            ProgressRecorder* recorder = nullptr)
{
    MatrixResize<T> op;
    op.setSize(make<int>({rows, cols}));
    op.setMode(mode);
    op.setPrefilter(prefilter);
    if (recorder) op.attach(recorder);
    op.apply(m);
}

// Values by row, for comparing with hand-computed tables.
template <class T> std::vector<std::vector<double>> valuesOf(const PixelMatrix<T>& m)
{
    std::vector<std::vector<double>> v(static_cast<std::size_t>(m.getRows()));
    for (int i = 0; i < m.getRows(); ++i)
        for (int j = 0; j < m.getCols(); ++j)
            v[i].push_back(static_cast<double>(m(i, j)));
    return v;
}

void expectNear(const std::vector<std::vector<double>>& got,
                const std::vector<std::vector<double>>& want, double tolerance)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].size(), want[i].size()) << "row " << i;
        for (std::size_t j = 0; j < got[i].size(); ++j)
            EXPECT_NEAR(got[i][j], want[i][j], tolerance) << "(" << i << ", " << j << ")";
    }
}

// One resize worked out by hand: the input, the target and the expected values.
struct ResizeCase {
    const char* name;
    std::vector<std::vector<double>> input;
    int rows, cols, mode;
    std::vector<std::vector<double>> expected;
};

std::vector<std::vector<double>> column(std::vector<double> values)
{
    std::vector<std::vector<double>> c;
    for (double v : values)
        c.push_back({v});
    return c;
}

const std::vector<ResizeCase> resizeCases = {
    // Positions 0 and 2: the linear weights are 0.
    {"row of 4 to 2, nearest", {{0, 10, 20, 30}}, 1, 2, 0, {{0, 20}}},
    {"row of 4 to 2, linear", {{0, 10, 20, 30}}, 1, 2, 1, {{0, 20}}},
    // Factor 4/3 in single precision: positions 0, 1.33, 2.67.
    {"row of 4 to 3, nearest", {{0, 10, 20, 30}}, 1, 3, 0, {{0, 10, 20}}},
    {"row of 4 to 3, linear", {{0, 10, 20, 30}}, 1, 3, 1, {{0, 40.0 / 3, 80.0 / 3}}},
    // Corner-aligned: positions 0, 1/3, 2/3, 1; nearest takes the sample at or before.
    {"row of 2 to 4, nearest", {{0, 30}}, 1, 4, 0, {{0, 0, 0, 30}}},
    {"row of 2 to 4, linear", {{0, 30}}, 1, 4, 1, {{0, 10, 20, 30}}},
    // A single column stays single; rows sampled at i / 2.
    {"column of 5 to 9, nearest", column({0, 10, 20, 30, 40}), 9, 1, 0,
     column({0, 0, 10, 10, 20, 20, 30, 30, 40})},
    {"column of 5 to 9, linear", column({0, 10, 20, 30, 40}), 9, 1, 1,
     column({0, 5, 10, 15, 20, 25, 30, 35, 40})},
    // Rows 0 and 2 of 4 (factor 2), columns at 0 and 1.5 of 3 (factor 1.5).
    {"4 x 3 to 2 x 2, linear",
     {{0, 1, 2}, {10, 11, 12}, {20, 21, 22}, {30, 31, 32}},
     2,
     2,
     1,
     {{0, 1.5}, {20, 21.5}}},
    {"4 x 3 to 2 x 2, nearest",
     {{0, 1, 2}, {10, 11, 12}, {20, 21, 22}, {30, 31, 32}},
     2,
     2,
     0,
     {{0, 1}, {20, 21}}},
    // Both axes enlarged, corner to corner: positions 0, 0.5, 1 on each.
    {"2 x 2 to 3 x 3, linear",
     {{0, 10}, {20, 30}},
     3,
     3,
     1,
     {{0, 5, 10}, {10, 15, 20}, {20, 25, 30}}},
    {"2 x 2 to 3 x 3, nearest",
     {{0, 10}, {20, 30}},
     3,
     3,
     0,
     {{0, 0, 10}, {0, 0, 10}, {20, 20, 30}}},
    // Mixed: columns shrink to 1 (sample 0), then rows grow corner to corner.
    {"2 x 2 to 3 x 1, linear", {{0, 10}, {20, 30}}, 3, 1, 1, column({0, 10, 20})},
};

} // namespace

template <class T> class MatrixResizeTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixResizeTyped, voxira::testing::FloatTypes);

TYPED_TEST(MatrixResizeTyped, MatchesHandComputedResamplings)
{
    using T = TypeParam;
    for (const ResizeCase& c : resizeCases) {
        SCOPED_TRACE(c.name);
        PixelMatrix<T> m =
            matrixFrom<T>(static_cast<int>(c.input.size()), static_cast<int>(c.input[0].size()),
                          [&](int i, int j) { return c.input[i][j]; });
        resize(m, c.rows, c.cols, c.mode);
        expectNear(valuesOf(m), c.expected, 1e-4);
    }
}

TYPED_TEST(MatrixResizeTyped, NearestFloorsPositionsRoundedToSinglePrecision)
{
    using T = TypeParam;
    // The factor 1/41 rounds down in single precision: the last position is 0.99999994, so all
    // 42 outputs take the first sample.
    PixelMatrix<T> m = matrixOf<T>({{0, 30}});
    resize(m, 1, 42, 0);
    ASSERT_EQ(m.getCols(), 42);
    for (int j = 0; j < 42; ++j)
        EXPECT_EQ(m(0, j), T(0)) << j;

    // Linear enlargement copies the last sample to the last output.
    PixelMatrix<T> l = matrixOf<T>({{0, 30}});
    resize(l, 1, 42, 1);
    EXPECT_EQ(l(0, 41), T(30));
}

// A sample that falls exactly on an old one takes it alone, whatever its neighbour holds.
TYPED_TEST(MatrixResizeTyped, ExactHitsIgnoreNonFiniteNeighbours)
{
    using T = TypeParam;
    const T inf = std::numeric_limits<T>::infinity();
    // Positions 0, 0.5 and 1.
    PixelMatrix<T> grown = matrixOf<T>({{2, 4}});
    grown(0, 1) = inf;
    resize(grown, 1, 3, 1);
    EXPECT_EQ(grown(0, 0), T(2));
    EXPECT_EQ(grown(0, 1), inf);
    EXPECT_EQ(grown(0, 2), inf);
    // Positions 0 and 2.
    PixelMatrix<T> shrunk = matrixOf<T>({{2, 4, 6, 8}, {1, 3, 5, 7}});
    shrunk(0, 1) = inf;
    shrunk(1, 0) = -inf;
    resize(shrunk, 1, 2, 1);
    EXPECT_EQ(shrunk(0, 0), T(2));
    EXPECT_EQ(shrunk(0, 1), T(6));
}

TYPED_TEST(MatrixResizeTyped, PrefilterTakesTheBoxMeanOfTheLargerRatio)
{
    using T = TypeParam;
    // 6 x 6 to 4 x 4: ratio 1.5, radius 1, divisor 9. One spike of 9 at (1, 1) spreads into
    // the 2 x 2 block of interior window sums at (1..2, 1..2); rows and columns 0, 1, 3, 4 are
    // sampled, so only (1, 1) sees it, as 9 / 9.
    PixelMatrix<T> spike =
        matrixFrom<T>(6, 6, [](int i, int j) { return i == 1 && j == 1 ? 9 : 0; });
    resize(spike, 4, 4, 0, true);
    std::vector<std::vector<double>> expected(4, std::vector<double>(4, 0.0));
    expected[1][1] = 1;
    expectNear(valuesOf(spike), expected, 1e-6);

    // 6 x 6 to 2 x 2: radius 3 and a window of 7 x 7. Lines of 6 values are all within 3 of
    // an end, so the sums are 49 times the values and the divisor gives them back.
    PixelMatrix<T> ramp = matrixFrom<T>(6, 6, [](int i, int j) { return 10 * i + j; });
    resize(ramp, 2, 2, 0, true);
    expectNear(valuesOf(ramp), {{0, 3}, {30, 33}}, 1e-4);

    // An axis shorter than the window (20 x 3 to 2 x 3, radius 10) is left unfiltered.
    PixelMatrix<T> tall = matrixFrom<T>(20, 3, [](int i, int j) { return 10 * i + j; });
    resize(tall, 2, 3, 1, true);
    expectNear(valuesOf(tall), {{0, 1, 2}, {100, 101, 102}}, 1e-3);
}

TYPED_TEST(MatrixResizeTyped, MixedResizeIsAShrinkThenAnEnlargement)
{
    using T = TypeParam;
    auto source = [] { return matrixFrom<T>(4, 2, [](int i, int j) { return 7 * i + 3 * j; }); };
    for (int mode : {0, 1}) {
        PixelMatrix<T> mixed = source();
        ProgressRecorder recorder;
        resize(mixed, 2, 4, mode, false, &recorder);
        EXPECT_TRUE(recorder.events.empty());

        PixelMatrix<T> stepwise = source();
        resize(stepwise, 2, 2, mode);
        resize(stepwise, 2, 4, mode);
        EXPECT_TRUE(sameMatrix(mixed, stepwise)) << "mode " << mode;
    }
}

TEST(MatrixResize, OnlyEnlargingReportsProgress)
{
    // 2 x 3 to 4 x 6: two old rows, then six new columns, of 8.
    PixelMatrix<float> m = matrixFrom<float>(2, 3, [](int i, int j) { return i + j; });
    ProgressRecorder enlarging;
    resize(m, 4, 6, 1, false, &enlarging);
    EXPECT_EQ(enlarging.events, progressRange(1, 8, 1, 8));

    ProgressRecorder shrinking;
    resize(m, 2, 3, 0, true, &shrinking);
    EXPECT_TRUE(shrinking.events.empty());

    // The same size: untouched, no notification.
    PixelMatrix<float> same = matrixFrom<float>(2, 3, [](int i, int j) { return i * j; });
    const float* row0 = same[0].getData();
    ProgressRecorder unchanged;
    resize(same, 2, 3, 1, false, &unchanged);
    EXPECT_EQ(same[0].getData(), row0);
    EXPECT_TRUE(unchanged.events.empty());
}

TEST(MatrixResize, RefusesSettingsItCannotApply)
{
    MatrixResize<double> op;
    EXPECT_TRUE(throwsWith<ValueError>([&] { op.setMode(2); }, "void MatrixResize<T>::setMode(int)",
                                       "Invalid interpolation mode"));
    EXPECT_EQ(op.getMode(), 0);

    PixelMatrix<double> m = matrixFrom<double>(3, 3, [](int i, int j) { return i + j; });
    op.setSize(make<int>({2, 2, 2}));
    EXPECT_TRUE(throwsWith<SizeError>([&] { op.apply(m); }, applyWhere,
                                      "The target size must hold two values"));
    op.setSize(make<int>({-1, 2}));
    EXPECT_TRUE(throwsWith<SizeError>([&] { op.apply(m); }, applyWhere, "Invalid target size"));
    EXPECT_EQ(m.getRows(), 3);

    PixelMatrix<double> empty(0, 4);
    op.setSize(make<int>({2, 2}));
    EXPECT_TRUE(throwsWith<SizeError>([&] { op.apply(empty); }, applyWhere,
                                      "Cannot enlarge an empty matrix"));
}

TEST(MatrixResize, ZeroTargetGivesAnEmptyMatrix)
{
    for (bool prefilter : {false, true}) {
        PixelMatrix<float> m = matrixFrom<float>(4, 5, [](int i, int j) { return i + j; });
        resize(m, 0, 3, 1, prefilter);
        EXPECT_EQ(m.getRows(), 0);
        EXPECT_EQ(m.getCols(), 3);
    }
    // An empty matrix may be resized to another empty size.
    PixelMatrix<float> empty(0, 4);
    resize(empty, 0, 7, 0);
    EXPECT_EQ(empty.getCols(), 7);
}

namespace {

PixelMatrix<unsigned char> bytes(int rows, int cols, int (*f)(int, int))
{
    return matrixFrom<unsigned char>(rows, cols, f);
}

} // namespace

TEST(MatrixResizeHalve, AveragesBlocksRoundingDownAndDropsOddEdges)
{
    // 5 x 4: the fifth row is ignored; the block 1, 2, 3, 4 sums to 10 and gives 2.
    PixelMatrix<unsigned char> m =
        bytes(5, 4, [](int i, int j) { return i < 2 && j < 2 ? 1 + 2 * i + j : 100 + 10 * i + j; });
    ProgressRecorder recorder;
    MatrixResize<float> op;
    op.attach(&recorder);
    op.halve(m);
    ASSERT_EQ(m.getRows(), 2);
    ASSERT_EQ(m.getCols(), 2);
    EXPECT_EQ(m(0, 0), 2);
    EXPECT_EQ(m(0, 1), (102 + 103 + 112 + 113) >> 2);
    EXPECT_EQ(m(1, 0), (120 + 121 + 130 + 131) >> 2);
    EXPECT_EQ(m(1, 1), (122 + 123 + 132 + 133) >> 2);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "finished"}));

    // Odd columns: 3 x 5 gives 1 x 2 and the last column is not read.
    PixelMatrix<unsigned char> odd =
        bytes(3, 5, [](int i, int j) { return j == 4 ? 255 : 40 * i + 10 * j; });
    MatrixResize<double>().halve(odd);
    ASSERT_EQ(odd.getRows(), 1);
    ASSERT_EQ(odd.getCols(), 2);
    EXPECT_EQ(odd(0, 0), (0 + 10 + 40 + 50) >> 2);
    EXPECT_EQ(odd(0, 1), (20 + 30 + 60 + 70) >> 2);

    // Sums up to 4 x 255 stay exact.
    PixelMatrix<unsigned char> white = bytes(2, 2, [](int, int) { return 255; });
    MatrixResize<long double>().halve(white);
    EXPECT_EQ(white(0, 0), 255);

    PixelMatrix<unsigned char> oneRow = bytes(1, 6, [](int, int j) { return j; });
    MatrixResize<float>().halve(oneRow);
    EXPECT_EQ(oneRow.getRows(), 0);
    EXPECT_EQ(oneRow.getCols(), 3);
}

TEST(MatrixResizeHalve, CancelledReductionStillHalvesTheSize)
{
    PixelMatrix<unsigned char> m = bytes(4, 6, [](int i, int j) { return 10 * i + j; });
    ProgressRecorder recorder;
    recorder.cancelOnStart = true;
    MatrixResize<float> op;
    op.attach(&recorder);
    op.halve(m);
    ASSERT_EQ(m.getRows(), 2);
    ASSERT_EQ(m.getCols(), 3);
    // No row was reduced: the top-left quarter keeps its values.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(m(i, j), 10 * i + j);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "canceled"}));
}

TEST(MatrixResize, CopiesCarrySettingsButNoMonitors)
{
    MatrixResize<float> op;
    op.setSize(make<int>({3, 4}));
    op.setMode(1);
    op.setPrefilter(true);
    ProgressRecorder recorder;
    op.attach(&recorder);
    op.cancel();
    MatrixResize<float> copy(op);
    EXPECT_EQ(voxira::testing::elements(copy.getSize()), (std::vector<int>{3, 4}));
    EXPECT_EQ(copy.getMode(), 1);
    EXPECT_TRUE(copy.getPrefilter());
    EXPECT_FALSE(copy.isCanceled());
    PixelMatrix<float> m = matrixFrom<float>(2, 2, [](int i, int j) { return i + j; });
    copy.apply(m);
    EXPECT_TRUE(recorder.events.empty());
}
