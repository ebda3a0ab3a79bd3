/*
 * Typed tests that run every case for both double and float snakes. They cover the full path of
 * setImage, setConfig, setCurve, init and a SnakeDriver run on a disc. They also cover the edge
 * search along a vertex normal, reached through SnakeProbe on a hand-made edge map, and the
 * collapse of contours shorter than about 3 pixels. The rest check the weights each step leaves,
 * when setConfig rebuilds the gradient image, and the usage errors for calls made out of order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <typeinfo>
#include <vector>

#include "core/analysis/Snake.h"
#include "core/analysis/SnakeDriver.h"
#include "tests/core/analysis/SnakeTestSupport.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using snaketest::blackImage;
using snaketest::circle;
using snaketest::discImage;
using snaketest::polygon;
using snaketest::radialRange;
using snaketest::SnakeProbe;
using testing::throwsWith;

using SnakeTypes = ::testing::Types<double, float>;

template <class T> class SnakeTest : public ::testing::Test {
};
TYPED_TEST_SUITE(SnakeTest, SnakeTypes);

TYPED_TEST(SnakeTest, ContoursSettleOnTheEdgeOfADisc)
{
    using T = TypeParam;
    PixelMatrix<T> image = discImage<T>(100, 100, 50, 50, 30, 255);
    // One start circle lies outside the disc's radius of 30 and one inside, so the contour must
    // settle from both sides.
    for (double start : {40.0, 20.0}) {
        Snake<T> snake;
        snake.setImage(&image);
        snake.setConfig(SnakeConfig(), true);
        const Curve<T> contour = circle<T>(50, 50, start, 60);
        snake.setCurve(contour);
        snake.init();
        SnakeDriver<T, T> driver;
        EXPECT_TRUE(driver.run(snake, 1000)) << start;
        // The edge search reads pixel (row, column) for positions in [row, row + 1) x
        // [column, column + 1), so the disc's centre lies at (50.5, 50.5) in contour
        // coordinates.
        const auto [low, high] = radialRange(snake.getCurve(), 50.5, 50.5);
        EXPECT_GE(low, 28.5) << start;
        EXPECT_LE(high, 31.5) << start;
        // The caller's contour never moves.
        EXPECT_EQ(contour.vertex(0)[0], T(50 + start));
    }
}

// edgeDisplacement looks for an edge pixel along the normal, forward and backward, up to the
// search range, and overwrites the normal with the step to take. The mean distance then holds how
// far the edge was, or the full range when none is found.
TYPED_TEST(SnakeTest, EdgeSearchAlongTheNormal)
{
    using T = TypeParam;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Vertex (x, y) and unit normal (nx, ny) on a 20 x 20 edge map holding 100 at the listed
    // (row, column) pixels; threshold 20.
    const struct {
        const char* name;
        double x, y, nx, ny;
        int range;
        std::vector<std::pair<int, int>> edges;
        double dx, dy;
        int distance;
    } cases[] = {
        {"on an edge", 5.5, 10.5, 1, 0, 10, {{10, 5}}, 0, 0, 0},
        {"none in range", 5.5, 10.5, 1, 0, 10, {{10, 17}}, 0, 0, 10},
        {"three forward", 5.5, 10.5, 1, 0, 10, {{10, 8}}, 0.5, 0, 3},
        {"three forward along y", 5.5, 10.5, 0, -1, 10, {{7, 5}}, 0, -0.5, 3},
        {"two both ways", 5.5, 10.5, 1, 0, 10, {{10, 7}, {10, 3}}, 0, 0, 2},
        {"four backward", 5.5, 10.5, 1, 0, 10, {{10, 1}}, -0.5, 0, 4},
        {"backward walk leaves the image", 1.5, 10.5, 1, 0, 10, {{10, 6}}, 0.5, 0, 5},
        {"forward walk leaves the image", 17.5, 10.5, 1, 0, 10, {{10, 13}}, -0.5, 0, 4},
        {"just left of column 0 is inside", -0.5, 10.5, 1, 0, 10, {{10, 0}}, 0, 0, 0},
        {"column -1 is outside", -1.0, 10.5, 1, 0, 10, {{10, 0}}, 0, 0, 10},
        {"not a number is outside", nan, 10.5, 1, 0, 10, {{10, 5}}, 0, 0, 10},
        {"search range 1", 5.5, 10.5, 1, 0, 1, {{10, 6}, {10, 4}}, 0, 0, 1},
    };
    // From x 5.5, an edge in column 8 is 3 away and gives a step of +0.5, while edges in columns 7
    // and 3 are both 2 away and cancel to 0. When the walk one way leaves the image, only the
    // other way counts, so from 1.5 the edge in column 6 is 5 ahead.
    for (const auto& c : cases) {
        SnakeProbe<T> snake;
        SnakeConfig config;
        config.setSearchRange(c.range);
        // Passing false keeps setConfig from rebuilding, so the edge map written next is the one
        // searched.
        snake.setConfig(config, false);
        // getGradientImage hands back the snake's own edge map, which the test replaces with a 20
        // x 20 black image plus its edges.
        PixelMatrix<T>& edges = *snake.getGradientImage();
        edges = blackImage<T>(20, 20);
        for (auto [row, col] : c.edges)
            edges(row, col) = T(100);
        // Positions from -0.5 upward still read column 0, but -1.0 and NaN are outside, leaving a
        // step of 0 and the distance at the full range.
        Vector<T> vertex(2);
        vertex[0] = T(c.x);
        vertex[1] = T(c.y);
        Vector<T> direction(2);
        direction[0] = T(c.nx);
        direction[1] = T(c.ny);
        snake.edgeDisplacement(vertex, direction);
        EXPECT_EQ(direction[0], T(c.dx)) << c.name;
        EXPECT_EQ(direction[1], T(c.dy)) << c.name;
        EXPECT_EQ(snake.getMeanDistance(), T(c.distance)) << c.name;
    }
}

TYPED_TEST(SnakeTest, ShortContoursCollapse)
{
    using T = TypeParam;
    PixelMatrix<T> image = blackImage<T>(10, 10);
    {
        Snake<T> snake;
        snake.setImage(&image);
        // Two points 1.45 apart make a closed contour of length 2.9, which init refuses as
        // collapsed; the curve keeps its two vertices.
        snake.setCurve(polygon<T>({{1, 1}, {2.45, 1}}));
        EXPECT_TRUE(throwsWith<SizeError>([&] { snake.init(); }, "void Snake::resampleCurve()",
                                          "The snake has collapsed."));
        EXPECT_EQ(snake.getCurve().size(), 2);
    }
    {
        Snake<T> snake;
        snake.setImage(&image);
        // This triangle's sides are 0.75, 1 and 1.25, a length of exactly 3, so init keeps it at
        // three vertices.
        snake.setCurve(polygon<T>({{1, 1}, {1.75, 1}, {1.75, 2}}));
        snake.init();
        EXPECT_EQ(snake.getCurve().size(), 3);
        EXPECT_TRUE(snake.getCurve().isClosed());
    }
    {
        // The membrane shrinks a small triangle on a black image below 3 pixels.
        Snake<T> snake;
        snake.setImage(&image);
        // A radius of 0.7 gives sides of about 1.21 and a length near 3.6, so init passes and only
        // the iterations shrink it below the limit.
        snake.setCurve(circle<T>(5, 5, 0.7, 3));
        snake.init();
        EXPECT_TRUE(throwsWith<SizeError>([&] { snake.iterate(10); }, "void Snake::resampleCurve()",
                                          "The snake has collapsed."));
    }
}

TYPED_TEST(SnakeTest, EveryStepSetsTheWeightsToRegMax)
{
    using T = TypeParam;
    PixelMatrix<T> image = discImage<T>(40, 40, 20, 20, 10, 255);
    SnakeProbe<T> snake;
    snake.setImage(&image);
    SnakeConfig config;
    // regMin is set below regMax, so weights that equal regMax show each step uses the maximum,
    // and their count must match the contour's vertices.
    config.setRegMin(0.2f);
    config.setRegMax(0.7f);
    snake.setConfig(config, true);
    snake.setCurve(circle<T>(20, 20, 14, 30));
    snake.init();
    for (int s = 0; s < 3; ++s) {
        snake.step();
        ASSERT_EQ(snake.weights_.getSize(), snake.getCurve().size());
        for (int k = 0; k < snake.weights_.getSize(); ++k)
            EXPECT_EQ(snake.weights_[k], T(0.7f)) << k;
    }
}

// A configuration of a derived class; the snake keeps a plain one.
class TaggedConfig : public SnakeConfig {};

TYPED_TEST(SnakeTest, SetConfigRebuildsOnlyForANewAlphaWithAnImage)
{
    using T = TypeParam;
    PixelMatrix<T> image = discImage<T>(12, 12, 6, 6, 3, 255);
    // A rebuild happens only with an image, rebuild true and an alpha that differs from the held
    // one. Alpha 1.0 gives no rebuild, so it matches the snake's starting alpha.
    const struct {
        bool withImage;
        bool rebuild;
        float alpha;
        bool rebuilt;
    } cases[] = {
        {true, true, 2.0f, true},
        {true, true, 1.0f, false},
        {true, false, 2.0f, false},
        {false, true, 2.0f, false},
        {true, true, std::numeric_limits<float>::quiet_NaN(), true},
    };
    for (const auto& c : cases) {
        Snake<T> snake;
        if (c.withImage) snake.setImage(&image);
        TaggedConfig config;
        config.setAlpha(c.alpha);
        config.setThreshold(7.0f);
        config.setSearchRange(9);
        config.setRegMin(0.1f);
        config.setRegMax(0.3f);
        config.setAdaptive(true);
        config.setScale(2);
        if (std::isnan(c.alpha)) {
            // A NaN alpha counts as changed; the gradient refuses it.
            EXPECT_TRUE(throwsWith<ValueError>([&] { snake.setConfig(config, c.rebuild); },
                                               "DericheGradient<T>::DericheGradient(const T)",
                                               "Alpha must be positive and finite"));
            continue;
        }
        snake.setConfig(config, c.rebuild);
        // A gradient image that was not rebuilt has 0 rows.
        EXPECT_EQ(snake.getGradientImage()->getRows(), c.rebuilt ? 12 : 0) << c.alpha;
        const SnakeConfig& held = *snake.getConfig();
        // The held configuration is a plain SnakeConfig even though a TaggedConfig was passed, and
        // it carries every value whether or not the gradient was rebuilt.
        EXPECT_TRUE(typeid(held) == typeid(SnakeConfig));
        EXPECT_EQ(held.getAlpha(), c.alpha);
        EXPECT_EQ(held.getThreshold(), 7.0f);
        EXPECT_EQ(held.getSearchRange(), 9);
        EXPECT_EQ(held.getRegMin(), 0.1f);
        EXPECT_EQ(held.getRegMax(), 0.3f);
        EXPECT_TRUE(held.isAdaptive());
        EXPECT_EQ(held.getScale(), 2);
    }
}

TYPED_TEST(SnakeTest, RefusesToRunUnprepared)
{
    using T = TypeParam;
    PixelMatrix<T> image = blackImage<T>(10, 10);
    const Curve<T> contour = circle<T>(5, 5, 3, 12);
    const char* const noImage = "The snake has no image.";
    {
        Snake<T> snake;
        snake.setCurve(contour);
        EXPECT_TRUE(throwsWith<UsageError>([&] { snake.init(); }, "void Snake::init()", noImage));
        EXPECT_TRUE(throwsWith<UsageError>([&] { snake.step(); }, "void Snake::step()", noImage));
        // iterate(1) without an image fails inside step, so iterate works through step.
        EXPECT_TRUE(
            throwsWith<UsageError>([&] { snake.iterate(1); }, "void Snake::step()", noImage));
    }
    {
        Snake<T> snake;
        snake.setImage(&image);
        EXPECT_TRUE(throwsWith<UsageError>([&] { snake.init(); }, "void Snake::init()",
                                           "The snake has no contour."));
        snake.setCurve(contour);
        EXPECT_TRUE(throwsWith<UsageError>([&] { snake.step(); }, "void Snake::step()",
                                           "The snake is not initialised."));
        snake.init();
        // A negative step count is refused, but zero steps is allowed and a single step after it
        // runs.
        EXPECT_TRUE(throwsWith<UsageError>([&] { snake.iterate(-1); }, "void Snake::iterate(int)",
                                           "The number of steps is negative."));
        snake.iterate(0);
        snake.step();
    }
    {
        Snake<T> snake;
        // polygon passes 2 as the first Curve argument for x and y. Here 1 gives a single
        // coordinate per vertex, which setCurve refuses.
        Curve<T> line(1, 4, 0, 0, false);
        EXPECT_TRUE(throwsWith<UsageError>([&] { snake.setCurve(line); },
                                           "void Snake::setCurve(const Curve<T>&)",
                                           "The contour needs at least two coordinates."));
    }
}

} // namespace
} // namespace voxira
