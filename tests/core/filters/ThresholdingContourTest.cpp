/*
 * Checks two Thresholding operations on images drawn as strings of '#' (255) and '.' (0).
 * removeInterior sets to the low value each pixel off the image border whose whole 3 × 3
 * neighbourhood exactly equals the high value, a rule boundaryOf restates for random comparison.
 * traceContour walks the edge of the high region from a start pixel and appends the corners of the
 * closed walk to a curve with two coordinates; a larger tolerance merges nearly straight bends. It
 * throws ValueError for a start outside the image or a walk that never meets its start, and
 * UsageError for an unsuitable curve.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/filters/Thresholding.h"
#include "core/geometry/Curve.h"
#include "tests/core/filters/FilterTestSupport.h"
#include "tests/core/filters/OperatorTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using voxira::filtertest::matrixFrom;
using voxira::optest::ThresholdingTypes;
using voxira::testing::expectError;

namespace {

template <class T> class ThresholdingContourTest : public ::testing::Test {
};
TYPED_TEST_SUITE(ThresholdingContourTest, ThresholdingTypes);

// Location and message that the thrown errors must carry.
const char* const kTraceWhere =
    "void Thresholding<T>::traceContour(Curve<int>&,int,int,const PixelMatrix<T>&,int) const";
const char* const kNoContour = "No closed contour found";

// An image from rows of '#' (the high value, 255) and '.' (0).
template <class T> PixelMatrix<T> picture(const std::vector<std::string>& rows)
{
    // An empty list gives a 0 × 0 image; all rows are read with the length of the first.
    const int cols = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    return matrixFrom<T>(static_cast<int>(rows.size()), cols,
                         [&](int i, int j) { return rows[i][j] == '#' ? 255 : 0; });
}

template <class T> std::vector<std::string> rowsOf(const PixelMatrix<T>& m)
{
    std::vector<std::string> rows;
    for (int i = 0; i < m.getRows(); ++i) {
        std::string row;
        for (int j = 0; j < m.getCols(); ++j)
            row += m(i, j) == T(255) ? '#' : m(i, j) == T(0) ? '.' : '?';
        rows.push_back(row);
    }
    return rows;
}

using Path = std::vector<std::pair<int, int>>;

Path pathOf(const Curve<int>& c)
{
    Path p;
    // Keeps the first two coordinates of each vertex as (row, column).
    for (int k = 0; k < c.size(); ++k)
        p.emplace_back(c.vertex(k)[0], c.vertex(k)[1]);
    return p;
}

// The traced contour on a new closed curve, as the slice view makes it.
template <class T> Path trace(const PixelMatrix<T>& image, int row, int col, int tolerance)
{
    Thresholding<T> t;
    Curve<int> c(2, 0, 100, 100, false);
    // The start is given as row, then column.
    t.traceContour(c, row, col, image, tolerance);
    return pathOf(c);
}

// The boundary by definition, from a copy of the image.
template <class T> PixelMatrix<T> boundaryOf(const PixelMatrix<T>& in, T high, T low)
{
    PixelMatrix<T> out(in);
    // Image-border pixels are never interior, since their 3 × 3 neighbourhood would leave the
    // image.
    for (int i = 1; i + 1 < in.getRows(); ++i)
        for (int j = 1; j + 1 < in.getCols(); ++j) {
            bool all = true;
            for (int di = -1; di <= 1; ++di)
                for (int dj = -1; dj <= 1; ++dj)
                    all = all && in(i + di, j + dj) == high;
            // Reads only in and writes only out, so a cleared pixel does not change its
            // neighbours' outcome.
            if (all) out(i, j) = low;
        }
    return out;
}

} // namespace

TYPED_TEST(ThresholdingContourTest, RemoveInterior)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        std::vector<std::string> in, out;
    };
    // With fewer than three rows or columns no pixel has a full neighbourhood, so nothing changes.
    const std::vector<Case> cases = {
        {"two rows", {"####", "####"}, {"####", "####"}},
        {"two columns", {"##", "##", "##"}, {"##", "##", "##"}},
        {"3 x 3 high", {"###", "###", "###"}, {"###", "#.#", "###"}},
        {"5 x 5 high",
         {"#####", "#####", "#####", "#####", "#####"},
         {"#####", "#...#", "#...#", "#...#", "#####"}},
        {"a block in a low image",
         {".........", ".........", "..#####..", "..#####..", "..#####..", "..#####..", "..#####..",
          ".........", "........."},
         {".........", ".........", "..#####..", "..#...#..", "..#...#..", "..#...#..", "..#####..",
          ".........", "........."}},
        {"a region on the top row",
         {"#####", "#####", "#####", "....."},
         {"#####", "#...#", "#####", "....."}},
        {"a low pixel in a high area",
         {"#####", "#####", "##.##", "#####", "#####"},
         {"#####", "#####", "##.##", "#####", "#####"}},
    };
    const Thresholding<T> t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelMatrix<T> image = picture<T>(c.in);
        t.removeInterior(image);
        EXPECT_EQ(rowsOf(image), c.out);
    }
    EXPECT_TRUE(t.getPolarity());
    PixelMatrix<T> none;
    // An empty image is accepted and stays empty.
    t.removeInterior(none);
    EXPECT_EQ(none.getRows(), 0);

    // Other output values: interior pixels take the low value.
    Thresholding<T> ones;
    ones.setHighValue(T(1));
    ones.setLowValue(T(7));
    ones.setHighAbove(false);
    EXPECT_FALSE(ones.getPolarity());
    PixelMatrix<T> m = matrixFrom<T>(3, 4, [](int, int) { return 1; });
    ones.removeInterior(m);
    // In 3 × 4 only (1, 1) and (1, 2) have full neighbourhoods; both become 7, and polarity false
    // does not alter the rule.
    EXPECT_EQ(optest::elements(m), (std::vector<long double>{1, 1, 1, 1, 1, 7, 7, 1, 1, 1, 1, 1}));
}

TEST(ThresholdingContourDoubleTest, ExactEquality)
{
    PixelMatrix<double> m = matrixFrom<double>(3, 3, [](int, int) { return 255; });
    // 255 + 1e-13 is a different double from 255, so the centre's neighbourhood is not all high
    // and it is kept.
    m(0, 0) = 255 + 1e-13;
    Thresholding<double>().removeInterior(m);
    EXPECT_EQ(m(1, 1), 255);
}

TYPED_TEST(ThresholdingContourTest, RemoveInteriorMatchesItsDefinition)
{
    using T = TypeParam;
    std::mt19937 engine(11);
    const Thresholding<T> t;
    for (int trial = 0; trial < 40; ++trial) {
        // The share of high pixels cycles from 0.3 to 0.9 over five trials, so both sparse and
        // solid images occur.
        std::bernoulli_distribution high(0.3 + 0.6 * (trial % 5) / 4.0);
        const int rows = 3 + trial % 7;
        const int cols = 3 + (trial * 3) % 8;
        const PixelMatrix<T> in =
            matrixFrom<T>(rows, cols, [&](int, int) { return high(engine) ? 255 : 0; });
        PixelMatrix<T> out(in);
        t.removeInterior(out);
        EXPECT_EQ(rowsOf(out), rowsOf(boundaryOf(in, T(255), T(0)))) << "trial " << trial;
    }
}

TYPED_TEST(ThresholdingContourTest, KnownContours)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        std::vector<std::string> image;
        int row, col, tolerance;
        Path contour;
    };
    // Worked: the ring of eight from (2, 1) goes down to (3, 1), right to (3, 3), up to (1, 3) and
    // left to (1, 1); only corners are listed, and the walk closes at its start.
    const std::vector<Case> cases = {
        {"a ring of eight pixels",
         {".....", ".###.", ".#.#.", ".###.", "....."},
         2,
         1,
         0,
         {{2, 1}, {3, 1}, {3, 3}, {1, 3}, {1, 1}}},
        {"an isolated pixel", {"...", ".#.", "..."}, 1, 1, 0, {{1, 1}}},
        {"a filled square, traced along its boundary",
         {"......", ".####.", ".####.", ".####.", ".####.", "......"},
         2,
         1,
         0,
         {{2, 1}, {4, 1}, {4, 4}, {1, 4}, {1, 1}}},
        {"a region on the image border",
         {"###", "###", "###"},
         1,
         0,
         0,
         {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {"a one-pixel line, walked out and back",
         {"......", ".####.", "......"},
         1,
         1,
         0,
         {{1, 1}, {1, 4}, {1, 1}}},
        {"a diagonal band",
         {"........", "##......", ".##.....", "..##....", "...##...", "....##..", ".....##.",
          "........"},
         3,
         2,
         0,
         {{3, 2}, {6, 5}, {6, 6}, {1, 1}, {1, 0}, {3, 2}}},
        {"a diagonal band, nearly straight bends merged",
         {"........", "##......", ".##.....", "..##....", "...##...", "....##..", ".....##.",
          "........"},
         3,
         2,
         10,
         {{3, 2}, {6, 6}, {1, 0}, {3, 2}}},
        {"two blobs touching at a corner",
         {"......", ".##...", ".##...", "...##.", "...##.", "......"},
         2,
         1,
         0,
         {{2, 1}, {2, 2}, {3, 3}, {4, 3}, {4, 4}, {3, 4}, {3, 3}, {2, 2}, {1, 2}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trace(picture<T>(c.image), c.row, c.col, c.tolerance), c.contour);
    }

    // A ring two pixels thick, reduced to its boundary first as the slice view does: the outer
    // contour, the region on the walker's left.
    PixelMatrix<T> ring = picture<T>({"........", ".######.", ".######.", ".##..##.", ".##..##.",
                                      ".######.", ".######.", "........"});
    const Thresholding<T> t;
    t.removeInterior(ring);
    // Start (3, 1) is on the outer edge; the walk goes down, right, up and left around the outside
    // and lists (3, 1) again at the end.
    EXPECT_EQ(trace(ring, 3, 1, 0), (Path{{3, 1}, {6, 1}, {6, 6}, {1, 6}, {1, 1}, {3, 1}}));
}

TYPED_TEST(ThresholdingContourTest, AppendsToTheCurve)
{
    using T = TypeParam;
    const PixelMatrix<T> image = picture<T>({".....", ".###.", ".#.#.", ".###.", "....."});
    Curve<int> c(3, 0, 0, 0, false);
    // A vertex already in the curve, with 9 as its third coordinate; the trace must append after
    // it and leave it alone.
    c.appendVertex(Vector<int>(3));
    c.vertex(0).setZeros();
    c.vertex(0)[2] = 9;
    Thresholding<T>().traceContour(c, 2, 1, image, 0);
    // One existing vertex plus the five of the ring contour.
    ASSERT_EQ(c.size(), 6);
    EXPECT_EQ(c.vertex(0)[2], 9);
    EXPECT_EQ(pathOf(c)[1], (std::pair<int, int>{2, 1}));
    // Appended vertices carry 0 in the third coordinate.
    EXPECT_EQ(c.vertex(1)[2], 0);
    EXPECT_FALSE(c.isOpen());
}

TYPED_TEST(ThresholdingContourTest, RefusedStarts)
{
    using T = TypeParam;
    const PixelMatrix<T> image = picture<T>({".....", ".###.", ".#.#.", ".###.", "....."});
    const Thresholding<T> t;
    Curve<int> c(2, 0, 0, 0, false);
    // (2, 2) is the low pixel in the ring's hole, so no contour starts there.
    expectError<ValueError>([&] { t.traceContour(c, 2, 2, image, 0); }, kTraceWhere, kNoContour);
    // Each start is one step outside the 5 × 5 image.
    for (auto [r, col] : {std::pair{-1, 0}, std::pair{5, 0}, std::pair{0, -1}, std::pair{0, 5}})
        expectError<ValueError>([&, r = r, col = col] { t.traceContour(c, r, col, image, 0); },
                                kTraceWhere, "Start pixel outside the image");
    Curve<int> none;
    // A default curve and a one-coordinate curve are both refused.
    Curve<int> flat(1, 0, 0, 0, false);
    for (Curve<int>* bad : {&none, &flat})
        expectError<UsageError>([&] { t.traceContour(*bad, 2, 1, image, 0); }, kTraceWhere,
                                "The curve needs a vertex server with two coordinates");
    // None of the refused calls on c appended anything.
    EXPECT_EQ(c.size(), 0);
}

TYPED_TEST(ThresholdingContourTest, WalksThatNeverReturnAreStopped)
{
    using T = TypeParam;
    // From (1, 1), which has a region pixel on its left, the walk goes round the region
    // through (1, 0) and (2, 1) again and again without meeting its start.
    const PixelMatrix<T> image = picture<T>({".##", "###", ".##", "..."});
    Curve<int> c(2, 0, 0, 0, false);
    expectError<ValueError>([&] { Thresholding<T>().traceContour(c, 1, 1, image, 0); }, kTraceWhere,
                            kNoContour);
    // From its leftmost pixel the same region closes.
    EXPECT_EQ(trace(image, 1, 0, 0), (Path{{1, 0}, {2, 1}, {2, 2}, {0, 2}, {0, 1}}));
    // The refused walk left no vertices behind.
    EXPECT_EQ(c.size(), 0);
}

TYPED_TEST(ThresholdingContourTest, RandomImagesAlwaysReturn)
{
    using T = TypeParam;
    std::mt19937 engine(5);
    const Thresholding<T> t;
    int closed = 0;
    int refused = 0;
    for (int trial = 0; trial < 300; ++trial) {
        std::bernoulli_distribution high(0.2 + 0.7 * (trial % 4) / 3.0);
        // Sizes start at 1 × 1, so single pixels and single lines are traced too.
        const int rows = 1 + trial % 9;
        const int cols = 1 + (trial * 5) % 11;
        PixelMatrix<T> image =
            matrixFrom<T>(rows, cols, [&](int, int) { return high(engine) ? 255 : 0; });
        // Odd trials first reduce the image to its boundary.
        if (trial % 2) t.removeInterior(image);
        std::uniform_int_distribution<int> pickRow(0, rows - 1), pickCol(0, cols - 1);
        const int r = pickRow(engine);
        const int col = pickCol(engine);
        const int tolerance = trial % 3;
        Curve<int> c(2, 0, 0, 0, false);
        try {
            // Each call must end, either with a closed contour or with the no-contour ValueError.
            t.traceContour(c, r, col, image, tolerance);
        } catch (const ValueError& e) {
            EXPECT_EQ(e.getWhat(), kNoContour);
            EXPECT_EQ(c.size(), 0);
            ++refused;
            continue;
        }
        ++closed;
        ASSERT_GE(c.size(), 1);
        // A closed contour begins at the start pixel and visits only high pixels inside the image.
        EXPECT_EQ(pathOf(c)[0], (std::pair<int, int>{r, col}));
        for (const auto& [vr, vc] : pathOf(c)) {
            ASSERT_TRUE(vr >= 0 && vr < rows && vc >= 0 && vc < cols);
            EXPECT_EQ(image(vr, vc), T(255));
        }
    }
    // Both outcomes must occur over the 300 trials, so neither branch goes unchecked.
    EXPECT_GT(closed, 0);
    EXPECT_GT(refused, 0);
}
