/*
 * Checks that SnakeSweep::fitAll, at every thread count in testing::kThreadCounts, returns the
 * same fits as a reference sweep that visits the slices one at a time through run, prepare and a
 * SnakeDriver. Both paths take their images from sweepImage and their settings from sweepConfig.
 * Each fit is reduced to slice, convergence, failure and coordinates so that the two lists can be
 * matched with operator==. The second test also follows progress events, a cancel raised inside
 * the loader, and a loader exception that must come out of fitAll.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/analysis/Snake.h"
#include "core/analysis/SnakeDriver.h"
#include "core/analysis/SnakeSweep.h"
#include "core/foundation/Exception.h"
#include "core/foundation/ProgressSubject.h"
#include "core/stack/SnakeConfig.h"
#include "tests/core/analysis/SnakeTestSupport.h"
#include "tests/support/ProgressRecorder.h"
#include "tests/support/ThreadCounts.h"

namespace voxira {
namespace {

// A fit as compared: slice, convergence, failure and the contour's coordinates.
struct ComparedFit {
    int slice = -1;
    bool converged = false;
    bool failed = false;
    std::vector<float> xy;
    bool operator==(const ComparedFit& other) const
    {
        // The length check runs first, so testing::sameBits is only reached with two vectors of
        // equal size.
        return slice == other.slice && converged == other.converged && failed == other.failed &&
               xy.size() == other.xy.size() &&
               testing::sameBits(xy.data(), other.xy.data(), xy.size());
    }
};

ComparedFit comparedFit(int slice, bool converged, bool failed, const Curve<float>& curve)
{
    ComparedFit fit{slice, converged, failed, {}};
    // Only the first two coordinates of each vertex are kept, x then y, so a 20-vertex contour
    // gives 40 floats.
    for (int i = 0; i < curve.size(); ++i) {
        fit.xy.push_back(curve.vertex(i)[0]);
        fit.xy.push_back(curve.vertex(i)[1]);
    }
    return fit;
}

std::vector<ComparedFit> compared(const std::vector<SnakeSweep::SliceFit>& fits)
{
    std::vector<ComparedFit> out;
    for (const SnakeSweep::SliceFit& f : fits)
        out.push_back(comparedFit(f.slice, f.converged, f.error != nullptr, f.curve));
    return out;
}

// Slice s: a disc whose radius and centre move with s; slice 4 is black (nothing to find).
void sweepImage(int slice, PixelMatrix<float>& out)
{
    // For slice 2 this is a disc at column 46, row 40 with radius 18 + 10 % 9 = 19; slice 7 gives
    // column 45, row 39, radius 26.
    out = slice == 4 ? snaketest::blackImage<float>(80, 90)
                     : snaketest::discImage<float>(80, 90, 44 + slice % 3, 40 - slice % 2,
                                                   18 + (slice * 5) % 9, 200);
}

// The loader as fitAll takes it.
const auto loadSweepImage = [](int slice, PixelMatrix<float>& out) { sweepImage(slice, out); };

// Built afresh on each call, so the reference and every fitAll run start from equal settings.
SnakeConfig sweepConfig()
{
    SnakeConfig config;
    SnakeSweep::setDefaults(config);
    SnakeSweep::completeConfig(config);
    return config;
}

// The sweep one slice after another, as the slice editor runs it: a fit that throws leaves
// its slice without a contour and the next one starting where it started.
std::vector<ComparedFit> sweepInTurn(const SnakeSweep& sweep, const Curve<float>& source)
{
    const SnakeConfig config = sweepConfig();
    std::vector<ComparedFit> fits;
    // Writing the fitted contour back into the visitor's argument is what run hands on to a later
    // slice when propagation is on. On an exception the contour stays as it came in. Returning
    // true lets the sweep go on.
    sweep.run(source, [&](std::size_t, int slice, Curve<float>& contour) {
        PixelMatrix<float> image;
        sweepImage(slice, image);
        Snake<float> snake;
        SnakeSweep::prepare(snake, image, config, contour);
        SnakeDriver<float, float> driver;
        try {
            const bool converged = driver.run(snake, SnakeSweep::maxIterations);
            contour = snake.getCurve();
            contour.detach();
            fits.push_back(comparedFit(slice, converged, false, contour));
        } catch (const Exception&) {
            // A failed fit keeps its slice but has no coordinates, since its curve is empty.
            fits.push_back(comparedFit(slice, false, true, Curve<float>()));
        }
        return true;
    });
    return fits;
}

// source and count go to setSlices, range to setRange (0 meaning the whole stack) and propagation
// to setPropagation.
struct SnakeSweepCase {
    const char* name;
    int source;
    int count;
    int range;
    bool propagation;
};

// Three of the cases pass slice 4, the black image, so failed fits are compared too; the range
// about slice 0 stops at slice 3, and "one slice" visits only slice 0.
const SnakeSweepCase snakeSweepCases[] = {
    {"every slice from the middle", 5, 11, 0, false},
    {"propagated from the middle", 5, 11, 0, true},
    {"a range about the first slice", 0, 9, 3, false},
    {"propagated from the last slice", 6, 7, 0, true},
    {"one slice", 0, 1, 0, true},
};

TEST(SnakeSweepParallel, FitsEverySliceAsInTurnAtEveryThreadCount)
{
    const Curve<float> source = snaketest::circle<float>(45, 40, 30, 20);
    for (const SnakeSweepCase& c : snakeSweepCases) {
        SCOPED_TRACE(c.name);
        SnakeSweep sweep;
        sweep.setSlices(c.source, c.count);
        sweep.setRange(c.range);
        sweep.setPropagation(c.propagation);
        const std::vector<ComparedFit> expected = sweepInTurn(sweep, source);
        // One result comes back per entry of kThreadCounts, in that order, which the index t below
        // relies on.
        const auto runs = testing::atEveryThreadCount(
            [&] { return compared(sweep.fitAll(source, sweepConfig(), loadSweepImage, nullptr)); });
        for (std::size_t t = 0; t < runs.size(); ++t)
            EXPECT_TRUE(runs[t] == expected) << "differs at " << testing::kThreadCounts[t];
    }
}

// Progress counts the slices fitted and ends at the total; a cancel keeps the fits of the
// slices visited before it in order; a failing image reaches the caller.
TEST(SnakeSweepParallel, ProgressCancelAndFailureAtEveryThreadCount)
{
    const Curve<float> source = snaketest::circle<float>(45, 40, 30, 20);
    SnakeSweep sweep;
    sweep.setSlices(3, 12);
    // With source 3 and 12 slices the order is 3, 2, 1, 0, then 4 to 11, so full holds twelve fits
    // in that order.
    const std::vector<ComparedFit> full = sweepInTurn(sweep, source);
    for (const int threads : testing::kThreadCounts) {
        SCOPED_TRACE(threads);
        ThreadCountScope scope(threads);

        ProgressSubject subject;
        testing::ProgressRecorder recorder;
        subject.attach(&recorder);
        EXPECT_TRUE(compared(sweep.fitAll(source, sweepConfig(), loadSweepImage, &subject)) ==
                    full);
        ASSERT_FALSE(recorder.events.empty());
        EXPECT_EQ(recorder.events.back(), "12/12");
        unsigned int last = 0;
        for (const std::string& e : recorder.events) {
            // std::stoul stops at the first non-digit, so an event "7/12" reads as 7; the check is
            // that the done count never falls.
            const unsigned int done = static_cast<unsigned int>(std::stoul(e));
            EXPECT_GE(done, last);
            last = done;
        }

        // Cancelled while the image of the slice visited fourth (slice 0) loads.
        ProgressSubject canceled;
        const auto fits = compared(sweep.fitAll(
            source, sweepConfig(),
            [&](int slice, PixelMatrix<float>& out) {
                // Slice 0 is fourth in the order, so at most the fits of slices 3, 2, 1 and 0
                // survive. With one thread, slice 0's own fit is still kept.
                if (slice == 0) canceled.cancel();
                sweepImage(slice, out);
            },
            &canceled));
        EXPECT_LE(fits.size(), 4u);
        if (threads == 1) EXPECT_EQ(fits.size(), 4u);
        // Whatever their number, the kept fits must be a prefix of the full sweep.
        for (std::size_t k = 0; k < fits.size(); ++k)
            EXPECT_TRUE(fits[k] == full[k]) << k;

        std::string failed;
        try {
            sweep.fitAll(
                source, sweepConfig(),
                [](int slice, PixelMatrix<float>& out) {
                    // Slice 7 is eighth and slice 9 tenth in the order, and at every thread count
                    // the error of the earlier visit must be the one that reaches the caller.
                    if (slice == 7 || slice == 9)
                        throwFileError<FileReadError>("where", "slice" + std::to_string(slice),
                                                      "Cannot read");
                    sweepImage(slice, out);
                },
                nullptr);
        } catch (const FileReadError& e) {
            failed = e.getFileName();
        }
        // Slice 7 is visited before slice 9.
        EXPECT_EQ(failed, "slice7");
    }
}

} // namespace
} // namespace voxira
