#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/analysis/SnakeDriver.h"
#include "tests/core/analysis/SnakeTestSupport.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using snaketest::blackImage;
using snaketest::circle;
using snaketest::polygon;
using snaketest::StatusRecorder;
using testing::throwsWith;

using SnakeTypes = ::testing::Types<double, float>;
using Events = std::vector<std::string>;

const std::string kStarted = "startedStarting snake";
const std::string kConverged = "finishedThe snake has converged";
const std::string kNotConverged = "finishedThe snake has not converged";
const std::string kUpdating = "statusUpdating gradient image";
const std::string kUpdated = "statusGradient image updated";

// "started", the progress steps 1/total .. last/total, then the closing event if any.
Events run(int last, int total, const std::string& closing)
{
    Events e{kStarted};
    for (int i = 1; i <= last; ++i)
        e.push_back(std::to_string(i) + "/" + std::to_string(total));
    if (!closing.empty()) e.push_back(closing);
    return e;
}

// A snake prepared on its image with the given contour and configuration.
template <class T> struct Prepared {
    Prepared(PixelMatrix<T> picture, const Curve<T>& contour, const SnakeConfig& config)
        : image(std::move(picture))
    {
        snake.setImage(&image);
        snake.setConfig(config, true);
        snake.setCurve(contour);
        snake.init();
    }
    PixelMatrix<T> image;
    Snake<T> snake;
};

// On a black image without regularisation a square of side 10 stays as it is: its vertex
// count never changes.
template <class T> SnakeConfig stationaryConfig()
{
    SnakeConfig config;
    config.setRegMax(0.0f);
    config.setRegMin(0.0f);
    return config;
}

template <class T> Curve<T> square()
{
    return polygon<T>({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
}

template <class T> class SnakeDriverTest : public ::testing::Test {
};
TYPED_TEST_SUITE(SnakeDriverTest, SnakeTypes);

TYPED_TEST(SnakeDriverTest, StationarySnakeConvergesAfterTwoWindows)
{
    using T = TypeParam;
    // The first window against the initial zeros has an infinite ratio; the second sees
    // no difference at all. Below 50 iterations nothing is tested.
    const struct {
        int maximum;
        bool converged;
        int steps;
    } cases[] = {{100, true, 100}, {99, false, 99}, {500, true, 100}, {30, false, 30}};
    for (const auto& c : cases) {
        Prepared<T> p(blackImage<T>(30, 30), square<T>(), stationaryConfig<T>());
        ASSERT_EQ(p.snake.getCurve().size(), 40);
        StatusRecorder recorder;
        SnakeDriver<T, T> driver;
        driver.attach(&recorder);
        EXPECT_EQ(driver.run(p.snake, c.maximum), c.converged) << c.maximum;
        EXPECT_EQ(recorder.events,
                  run(c.steps, c.maximum, c.converged ? kConverged : kNotConverged));
        EXPECT_EQ(p.snake.getCurve().size(), 40);
    }
}

TYPED_TEST(SnakeDriverTest, MaximumZeroTakesNoStep)
{
    using T = TypeParam;
    Prepared<T> p(blackImage<T>(30, 30), circle<T>(15, 15, 8, 20), SnakeConfig());
    const Curve<T> before = p.snake.getCurve();
    StatusRecorder recorder;
    SnakeDriver<T, T> driver;
    driver.attach(&recorder);
    EXPECT_FALSE(driver.run(p.snake, 0));
    EXPECT_EQ(recorder.events, (Events{kStarted, kNotConverged}));
    // The same vertices on the same storage: nothing moved.
    EXPECT_EQ(&p.snake.getCurve().vertex(0), &before.vertex(0));
}

TYPED_TEST(SnakeDriverTest, NegativeMaximumIsRowsPlusColumns)
{
    using T = TypeParam;
    Prepared<T> p(blackImage<T>(100, 80), circle<T>(40, 50, 25, 80), SnakeConfig());
    StatusRecorder recorder;
    SnakeDriver<T, T> driver;
    driver.attach(&recorder);
    const bool converged = driver.run(p.snake, -1);
    ASSERT_GE(recorder.events.size(), 3u);
    const int steps = static_cast<int>(recorder.events.size()) - 2;
    EXPECT_LE(steps, 180);
    EXPECT_EQ(recorder.events, run(steps, 180, converged ? kConverged : kNotConverged));

    Snake<T> bare;
    EXPECT_TRUE(throwsWith<UsageError>([&] { driver.run(bare, -1); },
                                       "bool SnakeDriver<T,T>::run(Snake<T>&,int)",
                                       "The snake has no image."));
}

// Cancels its subject when step `at` is reported.
class CancelAt : public StatusRecorder {
public:
    explicit CancelAt(unsigned int at) : at_(at) {}
    using StatusRecorder::subjectProgressed;
    void subjectProgressed(unsigned int done, unsigned int total) override
    {
        StatusRecorder::subjectProgressed(done, total);
        if (done == at_) getCurrentSubject()->cancel();
    }

private:
    unsigned int at_;
};

TYPED_TEST(SnakeDriverTest, CancelStopsRightAfterTheProgressNotification)
{
    using T = TypeParam;
    Prepared<T> p(blackImage<T>(30, 30), square<T>(), stationaryConfig<T>());
    CancelAt monitor(7);
    SnakeDriver<T, T> driver;
    driver.attach(&monitor);
    EXPECT_FALSE(driver.run(p.snake, 20));
    EXPECT_EQ(monitor.events, run(7, 20, ""));
    EXPECT_TRUE(driver.isCanceled());

    // The flag is not cleared by a run: the next one stops after its first step.
    StatusRecorder second;
    driver.attach(&second);
    EXPECT_FALSE(driver.run(p.snake, 20));
    EXPECT_EQ(second.events, run(1, 20, ""));
}

// Keeps the contour away from the edges: at every progress report and after every rebuild
// the edge map becomes the outside of a circle about the image centre whose radius grows by
// one pixel per iteration, faster than the snake follows, so the mean edge distance grows.
template <class T> class RecedingEdges : public StatusRecorder {
public:
    RecedingEdges(Snake<T>& snake, double centre, double radius)
        : snake_(snake), centre_(centre), radius_(radius)
    {
        paint(0);
    }
    void subjectProgressed(unsigned int done, unsigned int total) override
    {
        StatusRecorder::subjectProgressed(done, total);
        done_ = done;
        paint(done);
    }
    void subjectProgressed(const std::string& status) override
    {
        StatusRecorder::subjectProgressed(status);
        if (status == "Gradient image updated") {
            rebuildAlphas.push_back(snake_.getConfig()->getAlpha());
            paint(done_);
        }
    }
    std::vector<float> rebuildAlphas;

private:
    void paint(unsigned int done)
    {
        PixelMatrix<T>& edges = *snake_.getGradientImage();
        const double r = radius_ + done;
        edges.fill(T(100));
        // Per row, the columns inside the circle become 0.
        for (int i = 0; i < edges.getRows(); ++i) {
            const double dy = i - centre_;
            if (dy * dy >= r * r) continue;
            const double half = std::sqrt(r * r - dy * dy);
            const int first = std::max(0, static_cast<int>(std::floor(centre_ - half)));
            const int last = std::min(edges.getCols() - 1, static_cast<int>(centre_ + half) + 1);
            T* row = edges[i].getData();
            for (int j = first; j <= last; ++j) {
                const double dx = j - centre_;
                if (dx * dx + dy * dy < r * r) row[j] = T(0);
            }
        }
    }
    Snake<T>& snake_;
    double centre_;
    double radius_;
    unsigned int done_ = 0;
};

TYPED_TEST(SnakeDriverTest, AdaptationRelaxesAndRebuildsTheEdgeMap)
{
    using T = TypeParam;
    for (bool adaptive : {true, false}) {
        SnakeConfig config;
        config.setAdaptive(adaptive);
        const int size = 300;
        Prepared<T> p(blackImage<T>(size, size), circle<T>(size / 2, size / 2, 5, 40), config);
        RecedingEdges<T> monitor(p.snake, size / 2, 10);
        SnakeDriver<T, T> driver;
        driver.attach(&monitor);
        EXPECT_FALSE(driver.run(p.snake, 145));
        const SnakeConfig& held = *p.snake.getConfig();
        if (!adaptive) {
            EXPECT_EQ(monitor.count(kUpdating), 0);
            EXPECT_EQ(held.getAlpha(), 1.0f);
            EXPECT_EQ(held.getRegMax(), 1.0f);
            EXPECT_EQ(held.getRegMin(), 0.5f);
            continue;
        }
        // Alpha stops just below 2 after 138 adaptations, with a rebuild whenever it has
        // moved 0.1: the first at the 20th adaptation, nine in all.
        EXPECT_EQ(monitor.count(kUpdating), 9);
        EXPECT_EQ(monitor.count(kUpdated), 9);
        ASSERT_EQ(monitor.rebuildAlphas.size(), 9u);
        EXPECT_NEAR(monitor.rebuildAlphas[0], 1.105, 1e-3);
        EXPECT_NEAR(held.getAlpha(), 1.997, 1e-3);
        EXPECT_NEAR(held.getRegMax(), 0.5008, 1e-4);
        EXPECT_NEAR(held.getRegMin(), 0.2504, 1e-4);
        // Every rebuild is announced before and after, between two progress reports.
        for (std::size_t k = 0; k + 1 < monitor.events.size(); ++k)
            if (monitor.events[k] == kUpdating) {
                EXPECT_EQ(monitor.events[k + 1], kUpdated);
            }
    }
}

TEST(SnakeDriverAdaptation, AdaptConfigSteps)
{
    const struct {
        float regMin, regMax, alpha;
        float wantMin, wantMax, wantAlpha;
    } cases[] = {
        {0.5f, 1.0f, 1.0f, 0.4975f, 0.995f, 1.0050251f},
        {0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 1.0050251f},
        {0.3f, 0.5025f, 1.995f, 0.3f, 0.5025f, 1.995f},
        {0.2f, 0.6f, 1.98f, 0.199f, 0.597f, 1.98995f},
    };
    for (const auto& c : cases) {
        SnakeConfig config;
        config.setRegMin(c.regMin);
        config.setRegMax(c.regMax);
        config.setAlpha(c.alpha);
        SnakeDriver<float, float>::adaptConfig(config);
        EXPECT_FLOAT_EQ(config.getRegMin(), c.wantMin) << c.regMax;
        EXPECT_FLOAT_EQ(config.getRegMax(), c.wantMax) << c.regMax;
        EXPECT_FLOAT_EQ(config.getAlpha(), c.wantAlpha) << c.alpha;
        // Only the three adapted fields change.
        EXPECT_EQ(config.getThreshold(), 20.0f);
        EXPECT_EQ(config.getSearchRange(), 100);
    }
}

} // namespace
} // namespace voxira
