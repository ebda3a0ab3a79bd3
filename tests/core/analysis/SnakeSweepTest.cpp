/*
 * Exercises SnakeSweep piece by piece. It covers the order in which run visits slices for a
 * source, count and range, and how the start contour passes between visits with and without
 * propagation. It also covers a visitor that stops the sweep, the configuration helpers, the
 * scaling of contours and images, and finally a propagated fit of a disc. The order tests check
 * getOrder against the visits run actually makes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/analysis/Snake.h"
#include "core/analysis/SnakeDriver.h"
#include "core/analysis/SnakeSweep.h"
#include "core/imaging/Image.h"
#include "core/stack/SnakeConfig.h"
#include "tests/core/analysis/SnakeTestSupport.h"

namespace voxira {
namespace {

// source and count go to setSlices and range to setRange; order is both getOrder's expected result
// and the sequence of slices run must visit.
struct SweepCase {
    const char* name;
    int source;
    int count;
    int range;
    std::vector<int> order;
};

// The source first, down to the first slice of the range, then up from the source.
const SweepCase sweepCases[] = {
    {"whole stack from the middle", 2, 5, 0, {2, 1, 0, 3, 4}},
    {"whole stack from the first", 0, 4, 0, {0, 1, 2, 3}},
    {"whole stack from the last", 3, 4, 0, {3, 2, 1, 0}},
    {"one slice either side", 2, 5, 1, {2, 1, 3}},
    {"range past both ends", 1, 3, 10, {1, 0, 2}},
    {"range past the lower end", 1, 6, 2, {1, 0, 2, 3}},
    {"a single slice", 0, 1, 0, {0}},
    {"a negative range is the whole stack", 1, 3, -4, {1, 0, 2}},
};

TEST(SnakeSweep, VisitsTheSourceThenDownwardThenUpward)
{
    for (const SweepCase& c : sweepCases) {
        SCOPED_TRACE(c.name);
        SnakeSweep sweep;
        sweep.setSlices(c.source, c.count);
        sweep.setRange(c.range);
        EXPECT_EQ(sweep.getOrder(), c.order);
        std::vector<int> visited;
        sweep.run(snaketest::circle<float>(0, 0, 1, 4),
                  [&](std::size_t k, int slice, Curve<float>&) {
                      // k is the visit's position, 0, 1, 2 and so on, not the slice index.
                      EXPECT_EQ(k, visited.size());
                      visited.push_back(slice);
                      return true;
                  });
        EXPECT_EQ(visited, c.order);
    }
}

// Each visit marks its result with the slice's index; the start of the next visit shows
// where it came from (-1: the source contour).
std::vector<float> sweepStarts(bool propagation, int source, int count)
{
    SnakeSweep sweep;
    sweep.setSlices(source, count);
    sweep.setPropagation(propagation);
    Curve<float> contour = snaketest::circle<float>(0, 0, 1, 4);
    contour.vertex(0)[0] = -1;
    std::vector<float> starts;
    // The visitor writes into start as a fit would, and these writes are what propagation carries
    // to a later visit.
    sweep.run(contour, [&](std::size_t, int slice, Curve<float>& start) {
        starts.push_back(start.vertex(0)[0]);
        start.vertex(0)[0] = static_cast<float>(slice);
        return true;
    });
    // The source contour itself is never written.
    EXPECT_EQ(contour.vertex(0)[0], -1);
    return starts;
}

// With propagation the walk down from slice 2 carries results: 2 feeds 1, and 1 feeds 0. The first
// upward visit, slice 3, starts again from the source, and only then does slice 4 take slice 3's
// result.
TEST(SnakeSweep, PropagatesEachResultAndRestartsFromTheSourceUpward)
{
    // Order 2, 1, 0, 3, 4.
    EXPECT_EQ(sweepStarts(true, 2, 5), (std::vector<float>{-1, 2, 1, -1, 3}));
    EXPECT_EQ(sweepStarts(false, 2, 5), (std::vector<float>{-1, -1, -1, -1, -1}));
    // From the first slice there is no downward walk beyond the source.
    EXPECT_EQ(sweepStarts(true, 0, 3), (std::vector<float>{-1, -1, 1}));
}

TEST(SnakeSweep, AVisitThatDeclinesEndsTheSweep)
{
    SnakeSweep sweep;
    sweep.setSlices(1, 4);
    std::vector<int> visited;
    sweep.run(snaketest::circle<float>(0, 0, 1, 4), [&](std::size_t k, int slice, Curve<float>&) {
        // The order is 1, 0, 2, 3; declining at k = 2 (slice 2) means neither slice 2 nor slice 3
        // is recorded.
        if (k == 2) return false;
        visited.push_back(slice);
        return true;
    });
    EXPECT_EQ(visited, (std::vector<int>{1, 0}));
}

TEST(SnakeSweep, DefaultsAndCompletionSetOnlyTheirParameters)
{
    SnakeConfig config;
    config.setAdaptive(true);
    config.setSearchRange(7);
    config.setRegMin(0.25f);
    // setDefaults writes alpha, threshold, regMax and scale, but leaves adaptive, search range and
    // regMin as the caller set them.
    SnakeSweep::setDefaults(config);
    EXPECT_EQ(config.getAlpha(), 1.0f);
    EXPECT_EQ(config.getThreshold(), 7.0f);
    EXPECT_EQ(config.getRegMax(), 2.5f);
    EXPECT_EQ(config.getScale(), 1);
    EXPECT_TRUE(config.isAdaptive());
    EXPECT_EQ(config.getSearchRange(), 7);
    EXPECT_EQ(config.getRegMin(), 0.25f);

    config.setRegMax(3.0f);
    // completeConfig overwrites the search range (7 becomes 50) and regMin (0.25 becomes 1.5).
    // regMax, set to 3.0 after the defaults, stays.
    SnakeSweep::completeConfig(config);
    EXPECT_EQ(config.getSearchRange(), 50);
    EXPECT_EQ(config.getRegMin(), 1.5f);
    EXPECT_EQ(config.getRegMax(), 3.0f);
}

TEST(SnakeSweep, ContoursGoDownByTheScaleAndComeBackRoundedHalfUp)
{
    Vertices<int> drawn(2, 3, 3, 10);
    const int points[3][2] = {{5, 7}, {0, -3}, {-5, 10}};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 2; ++c)
            drawn.vertex(i)[c] = points[i][c];
    // startContour divides by the scale: (5, 7) becomes (2.5, 3.5) and (-5, 10) becomes (-2.5, 5).
    const Curve<float> start = SnakeSweep::startContour(drawn, 2);
    ASSERT_EQ(start.size(), 3);
    EXPECT_EQ(start.vertex(0)[0], 2.5f);
    EXPECT_EQ(start.vertex(1)[1], -1.5f);
    EXPECT_EQ(start.vertex(2)[0], -2.5f);
    // 2.5 * 2 = 5 back exactly; x.5 steps round up, also below zero.
    const Vertices<int> back = SnakeSweep::itemVertices(start, 2);
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(back.vertex(i)[c], points[i][c]);
    // With scale 1 the halves round towards positive infinity: 2.5 gives 3, -1.5 gives -1 and -2.5
    // gives -2.
    const Vertices<int> halves = SnakeSweep::itemVertices(start, 1);
    EXPECT_EQ(halves.vertex(0)[0], 3);  // 2.5
    EXPECT_EQ(halves.vertex(1)[1], -1); // -1.5
    EXPECT_EQ(halves.vertex(2)[0], -2); // -2.5
    EXPECT_EQ(SnakeSweep::startContour(Vertices<int>(2, 0, 1, 10), 1).size(), 0);
}

TEST(SnakeSweep, TheImageIsReducedByTheScaleAndKeepsItsOneColour)
{
    // Green only, 5 x 3: the green channel, reduced to 2 x 1.
    Image green(5, 3, 24);
    // Each pixel takes three bytes, so byte 3 * c + 1 is column c's green. The values 10 * r + c +
    // 1 run from 1 to 25, so none is zero.
    green.clear();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            green.getLines()[r][3 * c + 1] = static_cast<unsigned char>(10 * r + c + 1);
    PixelMatrix<float> out;
    // Scale 2 halves each size and drops the remainder: 5 columns give 2 and 3 rows give 1.
    SnakeSweep::snakeImage(green, 2, out);
    EXPECT_EQ(out.getRows(), 1);
    EXPECT_EQ(out.getCols(), 2);
    for (int c = 0; c < 2; ++c)
        EXPECT_GT(out(0, c), 0.0f);
    // Never below one pixel.
    SnakeSweep::snakeImage(green, 8, out);
    EXPECT_EQ(out.getRows(), 1);
    EXPECT_EQ(out.getCols(), 1);
    // Mixed colours: the 8-bit mean.
    Image mixed(1, 1, 24);
    mixed.getLines()[0][0] = 30;
    mixed.getLines()[0][1] = 60;
    mixed.getLines()[0][2] = 90;
    SnakeSweep::snakeImage(mixed, 1, out);
    // (30 + 60 + 90) / 3 = 60.
    EXPECT_EQ(out(0, 0), 60.0f);
    // Black is grey as much as it is any colour: channel 0.
    Image black(2, 2, 24);
    black.clear();
    SnakeSweep::snakeImage(black, 1, out);
    EXPECT_EQ(out.getCols(), 2);
    EXPECT_EQ(out(1, 1), 0.0f);
}

// A run over three disc slices with propagation: every slice fits the disc.
TEST(SnakeSweep, FitsTheDiscOnEverySliceOfAPropagatedSweep)
{
    PixelMatrix<float> image = snaketest::discImage<float>(96, 96, 48, 48, 25, 220);
    SnakeConfig config;
    SnakeSweep::setDefaults(config);
    SnakeSweep::completeConfig(config);
    SnakeSweep sweep;
    // The order is 1, 0, 2. With propagation, slice 0 starts from slice 1's fit, while slice 2
    // starts from the source circle of radius 35. Every slice reads the same image, so each fit
    // must land near the radius of 25.
    sweep.setSlices(1, 3);
    sweep.setPropagation(true);
    Snake<float> snake;
    SnakeDriver<float, float> driver;
    std::vector<std::pair<double, double>> ranges;
    sweep.run(snaketest::circle<float>(48, 48, 35, 24),
              [&](std::size_t, int, Curve<float>& contour) {
                  // prepare is called on every visit with that visit's start contour, so one snake
                  // and one driver serve all three slices.
                  SnakeSweep::prepare(snake, image, config, contour);
                  driver.run(snake, SnakeSweep::maxIterations);
                  contour = snake.getCurve();
                  contour.detach();
                  ranges.push_back(snaketest::radialRange(contour, 48, 48));
                  return true;
              });
    ASSERT_EQ(ranges.size(), 3u);
    for (const auto& [low, high] : ranges) {
        // The bounds allow 4 pixels either side of the disc's radius of 25.
        EXPECT_GT(low, 21.0);
        EXPECT_LT(high, 29.0);
    }
}

} // namespace
} // namespace voxira
