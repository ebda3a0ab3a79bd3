/*
 * Tests the spot-extraction run, from its small building blocks up to the menu command. The piece
 * tests call the static helpers and a single filter of VxSpotExtractionProcess directly. The
 * threshold fixture attaches the process to a canvas showing slice 1 of a test stack and answers
 * the threshold prompt, either as a real QInputDialog through SpotDialogScript or through a
 * ScriptedPrompter, checking the live preview and the thresholded volume. The run fixture drives
 * process.run end to end: settings dialog, filters in fixed order, threshold prompt, and labelling
 * that turns kept blobs into stack models. Cancellation, unusable stacks, read errors and low
 * memory must leave the stack untouched; the tests set the shared default record each run starts
 * from.
 */
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QInputDialog>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/filters/GaussianFilter.h"
#include "core/filters/MedianFilter.h"
#include "core/filters/SumFilter.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/SliceTransform.h"
#include "gui/editing/VxChannelEditor.h"
#include "gui/root/VxRootMediator.h"
#include "gui/root/VxRootWindow.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"
#include "gui/windows/spots/VxSpotExtractionConfigDialog.h"
#include "gui/windows/spots/VxSpotExtractionProcess.h"
#include "tests/gui/windows/SpotExtractionTestSupport.h"
#include "tests/support/RootWindowFixture.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

using testing::SpotConfigGuard;
using testing::SpotDialogScript;
using testing::SpotStack;

// The (x, y) of the pixels of a plane that are at least t, row by row.
std::vector<int> spotKeptPixels(const VoxelMatrix<double>& v, int plane, double t)
{
    // The x, y pairs are pushed row by row, the same order in which the preview item's vertices
    // are expected to come.
    std::vector<int> xy;
    for (int r = 0; r < v.getRows(); ++r)
        for (int c = 0; c < v.getCols(); ++c)
            if (v(r, c, plane) >= t) {
                xy.push_back(c);
                xy.push_back(r);
            }
    return xy;
}

// Flattens an item's vertices into x, y pairs in the layout spotKeptPixels uses, so a preview can
// be compared with the expected pixels in one assertion.
std::vector<int> spotItemPixels(const ModelItem* item)
{
    std::vector<int> xy;
    for (int i = 0; i < item->getNumVertices(); ++i) {
        xy.push_back(item->getVertices().vertex(i)[0]);
        xy.push_back(item->getVertices().vertex(i)[1]);
    }
    return xy;
}

// Filters off: the volume reaches the threshold as the images hold it.
void spotFiltersOff()
{
    // Changes the shared default record in place, so it affects every later run in the same test;
    // the settings dialog opened by run starts from these flags and Run accepts them.
    VxSpotExtractionConfig& config = VxSpotExtractionConfig::defaultConfig();
    config.setSmoothingFlag(false);
    config.setTopHatFlag(false);
    config.setIsotropyFlag(false);
}

void spotPressRun(VxSpotExtractionConfigDialog* d)
{
    // Clicks every push button labelled "&Run"; used as the script handler for the settings
    // dialog.
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == "&Run") b->click();
}

TEST(VxSpotExtractionPieces, BuildsGreyLevelBalls)
{
    const struct {
        int radius;
        std::vector<double> byDistance; // by d², then 0
    } cases[] = {
        {1, {200.0, 173.205}},
        {2, {200.0, 188.562, 176.383, 163.299, 149.071}},
    };
    // The tabled values equal 200·√(1 − d²/(r+1)²) for d² ≤ r². For example, r = 1 and d² = 1 give
    // 200·√0.75 ≈ 173.205, and every voxel further out is 0. The 5e-4 tolerance covers the
    // three-decimal rounding of the table.
    for (const auto& c : cases) {
        const VoxelMatrix<double> e = VxSpotExtractionProcess::makeSphericalElement(c.radius);
        const int side = 2 * c.radius + 1;
        ASSERT_EQ(e.getRows(), side);
        ASSERT_EQ(e.getCols(), side);
        ASSERT_EQ(e.getPlanes(), side);
        for (int p = 0; p < side; ++p)
            for (int r = 0; r < side; ++r)
                for (int col = 0; col < side; ++col) {
                    const int dp = p - c.radius, dr = r - c.radius, dc = col - c.radius;
                    const std::size_t d2 = static_cast<std::size_t>(dp * dp + dr * dr + dc * dc);
                    const double expected = d2 < c.byDistance.size() ? c.byDistance[d2] : 0.0;
                    EXPECT_NEAR(e(r, col, p), expected, 5e-4) << c.radius << " d2 " << d2;
                }
    }
}

// The start threshold is the first index whose count is greater than the one before: in {100, 50,
// 20, 25, 10} it is 3 because 25 > 20. Equal or falling counts never qualify, so a histogram with
// no rise, one bin or none gives 0.
TEST(VxSpotExtractionPieces, StartsTheThresholdWhereTheHistogramRises)
{
    const struct {
        std::vector<unsigned int> histogram;
        int threshold;
    } cases[] = {
        {{100, 50, 20, 25, 10}, 3},
        {{9, 7, 7, 3}, 0},
        {{4, 4, 4}, 0},
        {{0, 5}, 1},
        {{7}, 0},
        {{}, 0},
    };
    for (const auto& c : cases) {
        Vector<unsigned int> h(static_cast<int>(c.histogram.size()));
        for (std::size_t i = 0; i < c.histogram.size(); ++i)
            h[static_cast<int>(i)] = c.histogram[i];
        EXPECT_EQ(VxSpotExtractionProcess::initialThreshold(h), c.threshold);
    }
}

// A single 27 among zeros, summed over the 3×3×3 cube of radius 1 and divided by 27, leaves
// exactly 1.0 in each voxel of that cube. The attached monitor also records the one status the
// filter reports.
TEST(VxSpotExtractionPieces, AveragesOverTheCubeOfTheRadius)
{
    VxSpotExtractionProcess process;
    VoxelMatrix<double> v(5, 5, 5);
    v.setZeros();
    v(2, 2, 2) = 27.0;
    process.setVolume(v);
    SumFilter<double> sum;
    sum.setRadius(1);
    testing::SpotCancelMonitor monitor;
    process.attach(&monitor);
    process.averageFilter(sum);
    process.detach(&monitor);
    EXPECT_EQ(monitor.statuses, std::vector<std::string>{"Running: average filter..."});
    for (int p = 1; p <= 3; ++p)
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c)
                EXPECT_DOUBLE_EQ(process.getVolume()(r, c, p), 1.0);
}

// Fixture showing slice 1 of the test stack on a canvas that the process draws its threshold
// preview on.
class VxSpotThreshold : public ::testing::Test {
protected:
    VxSpotThreshold()
    {
        canvas.setSlice(spots.stack->getSlice(1));
        process.setCanvas(&canvas);
    }

    SpotConfigGuard guard;
    SpotStack spots;
    VxSliceEditWidgetCanvas canvas;
    VxSpotExtractionProcess process;
};

TEST_F(VxSpotThreshold, OpensAtTheFirstRiseAndKeepsVoxelsAtTheThreshold)
{
    // The histogram [100, 50, 20, 25, 10] over values 0 to 4, with values just below 3 and 4.
    VoxelMatrix<double> v(205, 1, 1);
    // Rows are filled value by value with these counts, so the histogram first rises at 3; the
    // dialog must open there, over a range from 0 to the maximum 4.
    const int counts[] = {100, 50, 20, 25, 10};
    int row = 0;
    for (int value = 0; value < 5; ++value)
        for (int i = 0; i < counts[value]; ++i)
            v(row++, 0, 0) = value;
    // Row 0 becomes 2.999, just under 3, so a threshold of 3 must keep only voxels at or above it
    // and zero this one.
    v(0, 0, 0) = 2.999;
    const struct {
        bool accept;
        int value;
    } cases[] = {{true, 3}, {true, 4}, {false, 3}};
    for (const auto& c : cases) {
        process.setVolume(v);
        SpotDialogScript script;
        script.on<QInputDialog>([&](QInputDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Spot extraction");
            EXPECT_EQ(d->inputMode(), QInputDialog::IntInput);
            EXPECT_EQ(d->intMinimum(), 0);
            EXPECT_EQ(d->intMaximum(), 4);
            EXPECT_EQ(d->intValue(), 3);
            EXPECT_EQ(d->labelText(), "Minimum: 0\nMaximum: 4\n\nThreshold:");
            d->setIntValue(c.value);
            c.accept ? d->accept() : d->reject();
        });
        // Accepting replaces the volume with 255 where a voxel reaches the chosen value and 0
        // elsewhere. Cancelling leaves the volume as set. Either way the preview is gone
        // afterwards.
        EXPECT_EQ(process.selectThreshold(), c.accept);
        const VoxelMatrix<double>& out = process.getVolume();
        for (int r = 0; r < 205; ++r) {
            const double expected = c.accept ? (v(r, 0, 0) >= c.value ? 255.0 : 0.0) : v(r, 0, 0);
            ASSERT_EQ(out(r, 0, 0), expected) << r;
        }
        EXPECT_EQ(process.getPreviewItem(), nullptr);
        EXPECT_EQ(canvas.getEditedItem(), nullptr);
    }
}

// With no scripted dialog the request goes to the prompter, which records it. Values 0 to 3 with
// the answer 2 keep rows 2 and 3.
TEST_F(VxSpotThreshold, AsksThroughThePrompter)
{
    VoxelMatrix<double> v(4, 1, 1);
    for (int r = 0; r < 4; ++r)
        v(r, 0, 0) = r;
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        process.setVolume(v);
        testing::ScriptedPrompter prompter;
        // An empty VxPromptAnswer counts as a cancel: selectThreshold returns false and the volume
        // keeps its values.
        accept ? prompter.answerInt(2) : prompter.answer(VxPromptAnswer());
        EXPECT_EQ(process.selectThreshold(), accept);
        ASSERT_EQ(prompter.requests().size(), 1u);
        const VxPromptRequest& r = prompter.last();
        EXPECT_EQ(r.kind, VxPromptRequest::Kind::Integer);
        EXPECT_EQ(r.title, "Spot extraction");
        EXPECT_EQ(r.text, "Minimum: 0\nMaximum: 3\n\nThreshold:");
        EXPECT_EQ(r.intMinimum, 0);
        EXPECT_EQ(r.intMaximum, 3);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(process.getVolume()(row, 0, 0), accept ? (row >= 2 ? 255.0 : 0.0) : row);
        EXPECT_EQ(process.getPreviewItem(), nullptr);
    }
}

// Every voxel is 0.3, so the maximum rounds to 0 and the spin range collapses to 0..0 with start
// value 0; rejecting makes selectThreshold return false.
TEST_F(VxSpotThreshold, OpensAtZeroWhenTheMaximumRoundsToZero)
{
    VoxelMatrix<double> v(3, 3, 2);
    v.fill(0.3);
    process.setVolume(v);
    SpotDialogScript script;
    script.on<QInputDialog>([](QInputDialog* d) {
        EXPECT_EQ(d->intMinimum(), 0);
        EXPECT_EQ(d->intMaximum(), 0);
        EXPECT_EQ(d->intValue(), 0);
        d->reject();
    });
    EXPECT_FALSE(process.selectThreshold());
}

TEST_F(VxSpotThreshold, PreviewsTheKeptPixelsOfTheShownSlice)
{
    const VoxelMatrix<double> v = spots.stack->getVoxelMatrix<double>(0);
    process.setVolume(v);
    // The preview model carries fixed display settings: primitive 2, transparency 192, point size
    // 1, vertex symbol 1, filled in, colour (255, 255, 0).
    const Model* model = process.getPreviewModel();
    EXPECT_EQ(model->getProperties().getPrimitive(), 2);
    EXPECT_FLOAT_EQ(model->getProperties().getTransparency(), 192.0f);
    EXPECT_FLOAT_EQ(model->getItemProperties().getPointSize(), 1.0f);
    EXPECT_EQ(model->getItemProperties().getVertexSymbol(), 1);
    EXPECT_TRUE(model->getItemProperties().getFilledIn());
    EXPECT_EQ(model->getItemProperties().getColor()[0], 255);
    EXPECT_EQ(model->getItemProperties().getColor()[1], 255);
    EXPECT_EQ(model->getItemProperties().getColor()[2], 0);

    const struct {
        int slice;
        int threshold;
        int pixels;
    } cases[] = {
        {1, 100, 9}, {1, 200, 9}, {1, 201, 0}, {3, 150, 4}, {5, 220, 4}, {0, 10, 1024}, {0, 11, 0},
    };
    // Each case moves the canvas to another slice and recomputes the preview. Slice 1 keeps 9
    // pixels up to 200 and none at 201, and slice 0 keeps all 1024 pixels of its 32×32 at 10 and
    // none at 11. When nothing is kept the item is nullptr rather than an empty item.
    for (const auto& c : cases) {
        canvas.setSlice(spots.stack->getSlice(c.slice));
        process.thresholdChanged(c.threshold);
        ModelItem* item = process.getPreviewItem();
        EXPECT_EQ(canvas.getEditedItem(), item);
        if (c.pixels == 0) {
            EXPECT_EQ(item, nullptr) << c.slice << " " << c.threshold;
            continue;
        }
        ASSERT_NE(item, nullptr) << c.slice << " " << c.threshold;
        EXPECT_EQ(item->getNumVertices(), c.pixels);
        EXPECT_EQ(spotItemPixels(item), spotKeptPixels(v, c.slice, c.threshold));
        EXPECT_EQ(item->getModel(), model);
        // The preview item belongs to the preview model and to no slice, so the stack gains no
        // model and is not marked modified.
        EXPECT_EQ(item->getSlice(), nullptr);
    }
    EXPECT_EQ(spots.stack->getNumModels(), 0);
    EXPECT_FALSE(spots.stack->isModified());

    // No slice, or no canvas: no preview and no error.
    VxSliceEditWidgetCanvas empty;
    process.setCanvas(&empty);
    process.thresholdChanged(100);
    EXPECT_EQ(process.getPreviewItem(), nullptr);
    process.setCanvas(nullptr);
    process.thresholdChanged(100);
    EXPECT_EQ(process.getPreviewItem(), nullptr);
}

// While the dialog is open, each spin-box change redraws the preview. It starts at 10 with all
// 1024 pixels of slice 1, shows the expected set at 150, and has no item at 210. Accepting removes
// the preview for good.
TEST_F(VxSpotThreshold, FollowsTheDialogValueAndRemovesThePreviewAtTheEnd)
{
    const VoxelMatrix<double> v = spots.stack->getVoxelMatrix<double>(0);
    process.setVolume(v);
    SpotDialogScript script;
    script.on<QInputDialog>([&](QInputDialog* d) {
        EXPECT_EQ(d->intValue(), 10) << "the background is where the histogram rises";
        ASSERT_NE(canvas.getEditedItem(), nullptr);
        EXPECT_EQ(canvas.getEditedItem()->getNumVertices(), 1024);
        d->setIntValue(150);
        ASSERT_NE(canvas.getEditedItem(), nullptr);
        EXPECT_EQ(spotItemPixels(canvas.getEditedItem()), spotKeptPixels(v, 1, 150));
        d->setIntValue(210);
        EXPECT_EQ(canvas.getEditedItem(), nullptr) << "nothing of slice 1 is kept";
        EXPECT_EQ(process.getPreviewItem(), nullptr);
        d->setIntValue(150);
        d->accept();
    });
    EXPECT_TRUE(process.selectThreshold());
    EXPECT_EQ(canvas.getEditedItem(), nullptr);
    EXPECT_EQ(process.getPreviewItem(), nullptr);
}

// showDialogs lets integer prompts open as real QInputDialogs that scripts can drive, while
// message boxes still go to the prompter's queued answers.
class VxSpotRun : public ::testing::Test {
protected:
    VxSpotRun()
    {
        canvas.setSlice(spots.stack->getSlice(1));
        process.setCanvas(&canvas);
        // The threshold dialog is driven as the user sees it.
        prompter.showDialogs(VxPromptRequest::Kind::Integer);
    }
    // The state required after any run that is cancelled or fails: no models, stack unmodified, no
    // preview and no progress dialog left open.
    void expectUnchanged()
    {
        EXPECT_EQ(spots.stack->getNumModels(), 0);
        EXPECT_FALSE(spots.stack->isModified());
        EXPECT_EQ(process.getPreviewItem(), nullptr);
        EXPECT_EQ(canvas.getEditedItem(), nullptr);
        EXPECT_EQ(testing::spotProgressDialog(), nullptr);
    }

    SpotConfigGuard guard;
    testing::ScriptedPrompter prompter;
    SpotStack spots;
    VxSliceEditWidgetCanvas canvas;
    VxSpotExtractionProcess process;
};

// With filters off the threshold applies to the raw images. Threshold 100 previews 9 pixels of
// slice 1, and labelling yields three models, one per test blob.
TEST_F(VxSpotRun, TurnsTheKeptBlobsIntoModels)
{
    spotFiltersOff();
    SpotDialogScript script;
    script.on<VxSpotExtractionConfigDialog>([](VxSpotExtractionConfigDialog* d) {
        EXPECT_FALSE(d->getChannelEditor()->selector()->isEnabled()) << "grey images";
        spotPressRun(d);
    });
    script.on<QInputDialog>([&](QInputDialog* d) {
        EXPECT_NE(testing::spotProgressDialog(), nullptr) << "still up over the threshold dialog";
        d->setIntValue(100);
        ASSERT_NE(canvas.getEditedItem(), nullptr);
        EXPECT_EQ(canvas.getEditedItem()->getNumVertices(), 9);
        d->accept();
    });
    process.run(*spots.stack);

    const VxSpotExtractionConfig& config = VxSpotExtractionConfig::defaultConfig();
    // The accepted record replaces the default one; its sizes come from the stack.
    ASSERT_EQ(config.getResizeSize().getSize(), 3);
    EXPECT_EQ(config.getResizeSize()[0], 32);
    EXPECT_EQ(config.getResizeSize()[2], 6);
    ASSERT_EQ(config.getVoxelResolution().getSize(), 3);
    EXPECT_DOUBLE_EQ(config.getVoxelResolution()[2], 1.0);
    EXPECT_EQ(config.getModelBasename(), "spot");
    EXPECT_EQ(process.getChannel(), 0);

    // Models are named spot000, spot001 and spot002. Each holds one item per plane the blob spans,
    // on that plane's slice, and one vertex per blob voxel in total.
    ASSERT_EQ(spots.stack->getNumModels(), 3);
    const std::vector<testing::SpotBlob>& blobs = testing::spotBlobs();
    for (int i = 0; i < 3; ++i) {
        const Model* m = spots.stack->getModel(i);
        EXPECT_EQ(m->getName(), "spot00" + std::to_string(i));
        ASSERT_EQ(m->getNumItems(), blobs[i].plane1 - blobs[i].plane0 + 1);
        int voxels = 0;
        for (int j = 0; j < m->getNumItems(); ++j) {
            EXPECT_EQ(m->getItem(j)->getSlice(), spots.stack->getSlice(blobs[i].plane0 + j));
            voxels += m->getItem(j)->getNumVertices();
        }
        EXPECT_EQ(voxels, blobs[i].voxels());
    }
    EXPECT_TRUE(spots.stack->isModified());
    EXPECT_EQ(process.getPreviewItem(), nullptr);
    EXPECT_EQ(canvas.getEditedItem(), nullptr);
    EXPECT_EQ(testing::spotProgressDialog(), nullptr);
}

// A colour stack enables the channel selector. Picking channel 2 gives a threshold range up to
// 220, and the red decoy on slice 0 yields no preview at 100.
TEST_F(VxSpotRun, ReadsTheChannelTheUserPicks)
{
    SpotStack colour(testing::SpotImages::Colour);
    canvas.setSlice(colour.stack->getSlice(0));
    spotFiltersOff();
    SpotDialogScript script;
    script.on<VxSpotExtractionConfigDialog>([](VxSpotExtractionConfigDialog* d) {
        EXPECT_TRUE(d->getChannelEditor()->selector()->isEnabled()) << "colour images";
        d->getChannelEditor()->channelButton(2)->click();
        spotPressRun(d);
    });
    script.on<QInputDialog>([&](QInputDialog* d) {
        EXPECT_EQ(d->intMaximum(), 220);
        d->setIntValue(100);
        EXPECT_EQ(canvas.getEditedItem(), nullptr) << "the red decoy is not read";
        d->accept();
    });
    process.run(*colour.stack);
    EXPECT_EQ(process.getChannel(), 2);
    EXPECT_EQ(colour.stack->getNumModels(), 3);
}

// The statuses fix the order of the stages: smoothing (average for 0, median for 1, Gaussian for
// 2), erosion, dilatation, isotropy, thresholding, then labelling. The top-hat shape does not
// change the status text.
TEST_F(VxSpotRun, RunsTheChosenFiltersInOrder)
{
    const struct {
        int method;
        int shape;
        std::vector<std::string> statuses;
    } cases[] = {
        {1,
         1,
         {"Running: median filter...", "Running: erosion...", "Running: dilatation...",
          "Running: isotropy filter...", "Thresholding...", "Labelling connected components..."}},
        {0,
         0,
         {"Running: average filter...", "Running: erosion...", "Running: dilatation...",
          "Running: isotropy filter...", "Thresholding...", "Labelling connected components..."}},
        {2,
         1,
         {"Running: Gaussian filter...", "Running: erosion...", "Running: dilatation...",
          "Running: isotropy filter...", "Thresholding...", "Labelling connected components..."}},
    };
    for (const auto& c : cases) {
        SpotStack stack;
        VxSpotExtractionConfig& config = VxSpotExtractionConfig::defaultConfig();
        // Resets the shared record on each pass so settings from the previous case do not carry
        // over.
        config = VxSpotExtractionConfig();
        config.setSmoothingMethod(c.method);
        config.setTopHatShape(c.shape);
        config.setTopHatRadius(1);
        config.setIsotropyRadius(1);
        testing::SpotCancelMonitor monitor;
        process.attach(&monitor);
        SpotDialogScript script;
        script.on<VxSpotExtractionConfigDialog>(spotPressRun);
        script.on<QInputDialog>([](QInputDialog* d) { d->accept(); });
        process.run(*stack.stack);
        process.detach(&monitor);
        EXPECT_EQ(monitor.statuses, c.statuses) << c.method << c.shape;
        EXPECT_EQ(process.getPreviewItem(), nullptr);
    }
}

// The volume is inspected from inside the threshold dialog, after smoothing and before
// thresholding, and compared with the same filter applied directly; rejecting then leaves the
// stack unchanged. Method 0 matches a radius-1 sum divided by 27, and radius 3 with method 2
// matches GaussianFilter at 1.5.
TEST_F(VxSpotRun, SmoothsWithTheMethodAndRadiusChosen)
{
    const VoxelMatrix<double> images = spots.stack->getVoxelMatrix<double>(0);
    const struct {
        int method;
        int radius;
        std::function<void(VoxelMatrix<double>&)> expected;
    } cases[] = {
        {0, 1,
         [](VoxelMatrix<double>& v) {
             SumFilter<double> f;
             f.setRadius(1);
             f.apply(v);
             v /= 27.0;
         }},
        {1, 2,
         [](VoxelMatrix<double>& v) {
             MedianFilter<double> f;
             f.setRadius(2);
             f.apply(v);
         }},
        {2, 3, [](VoxelMatrix<double>& v) { GaussianFilter<double>(1.5).apply(v); }},
    };
    for (const auto& c : cases) {
        VxSpotExtractionConfig& config = VxSpotExtractionConfig::defaultConfig();
        config = VxSpotExtractionConfig();
        spotFiltersOff();
        config.setSmoothingFlag(true);
        config.setSmoothingMethod(c.method);
        config.setSmoothingRadius(c.radius);
        VoxelMatrix<double> expected(images);
        c.expected(expected);
        SpotDialogScript script;
        script.on<VxSpotExtractionConfigDialog>(spotPressRun);
        script.on<QInputDialog>([&](QInputDialog* d) {
            const VoxelMatrix<double>& v = process.getVolume();
            double worst = 0.0;
            for (int p = 0; p < v.getPlanes(); ++p)
                for (int r = 0; r < v.getRows(); ++r)
                    for (int col = 0; col < v.getCols(); ++col)
                        worst = std::max(worst, std::abs(v(r, col, p) - expected(r, col, p)));
            EXPECT_LT(worst, 1e-9) << c.method;
            d->reject();
        });
        process.run(*spots.stack);
    }
    expectUnchanged();
}

TEST_F(VxSpotRun, StopsAtTheNextCheckAfterACancel)
{
    // The status that cancels and the last one sent: the erosion goes on to the dilatation
    // before the check.
    const struct {
        const char* status;
        const char* last;
        bool thresholdDialog;
    } cases[] = {
        {"Running: median filter...", "Running: median filter...", false},
        {"Running: erosion...", "Running: dilatation...", false},
        {"Running: dilatation...", "Running: dilatation...", false},
        {"Running: isotropy filter...", "Running: isotropy filter...", false},
        {"Labelling connected components...", "Labelling connected components...", true},
    };
    for (const auto& c : cases) {
        VxSpotExtractionConfig& config = VxSpotExtractionConfig::defaultConfig();
        config = VxSpotExtractionConfig();
        config.setTopHatRadius(1);
        config.setIsotropyRadius(1);
        // The monitor presses cancel when it receives the named status; the run must stop at its
        // next check, so no later status appears.
        testing::SpotCancelMonitor monitor(c.status);
        process.attach(&monitor);
        {
            SpotDialogScript script;
            script.on<VxSpotExtractionConfigDialog>(spotPressRun);
            // Labelling comes after the threshold, so only that case needs the dialog answered,
            // here at its minimum.
            if (c.thresholdDialog)
                script.on<QInputDialog>([](QInputDialog* d) {
                    d->setIntValue(d->intMinimum());
                    d->accept();
                });
            process.run(*spots.stack);
        }
        process.detach(&monitor);
        EXPECT_TRUE(monitor.pressed) << c.status;
        EXPECT_EQ(monitor.statuses.back(), c.last) << "nothing runs after the check";
        expectUnchanged();
    }
}

// Cancelling the settings dialog still leaves the stack's size, 32 at index 1, stored in the
// default record.
TEST_F(VxSpotRun, ChangesNothingWhenADialogIsCancelled)
{
    {
        SpotDialogScript script;
        script.on<VxSpotExtractionConfigDialog>([](VxSpotExtractionConfigDialog* d) {
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text() == "&Cancel") b->click();
        });
        process.run(*spots.stack);
    }
    expectUnchanged();
    EXPECT_EQ(VxSpotExtractionConfig::defaultConfig().getVolumeSize()[1], 32)
        << "the size stays for the next run";

    // Then a threshold dialog rejected after a preview was drawn must also leave nothing behind.
    spotFiltersOff();
    {
        SpotDialogScript script;
        script.on<VxSpotExtractionConfigDialog>(spotPressRun);
        script.on<QInputDialog>([&](QInputDialog* d) {
            d->setIntValue(100);
            EXPECT_NE(canvas.getEditedItem(), nullptr);
            d->reject();
        });
        process.run(*spots.stack);
    }
    expectUnchanged();
}

// Each case spoils a valid stack one way: a single slice, a shifted or rotated slice transform, or
// an uneven slice position. The run must answer with the same information box and add no model.
TEST_F(VxSpotRun, ExplainsWhyAStackCannotBeTreated)
{
    const struct {
        const char* name;
        std::function<void(Stack&)> spoil;
    } cases[] = {
        {"one slice", [](Stack& s) { delete s.removeSlice(1); }},
        {"shifted",
         [](Stack& s) {
             SliceTransform t;
             t.setShiftX(3);
             s.getSlice(1)->setTransform(t);
         }},
        {"rotated",
         [](Stack& s) {
             SliceTransform t;
             t.setAngle(2.0f);
             s.getSlice(3)->setTransform(t);
         }},
        {"uneven", [](Stack& s) { s.getSlice(4)->setRelativePosition(2.0f); }},
    };
    for (const auto& c : cases) {
        // The single-slice case starts from two slices and deletes one; the other cases use six.
        SpotStack stack(testing::SpotImages::Grey, c.name == std::string("one slice") ? 2 : 6);
        c.spoil(*stack.stack);
        prompter.answerButton(QMessageBox::Ok);
        process.run(*stack.stack);
        ASSERT_FALSE(prompter.requests().empty()) << c.name;
        const VxPromptRequest& r = prompter.last();
        EXPECT_EQ(r.icon, QMessageBox::Information) << c.name;
        EXPECT_EQ(r.title, "Find spots");
        EXPECT_EQ(r.text, "Spot extraction needs at least two evenly spaced slices of equal size "
                          "without registration transforms.");
        EXPECT_EQ(stack.stack->getNumModels(), 0);
    }
}

TEST_F(VxSpotRun, ReportsErrorsInsteadOfLettingThemOut)
{
    // Deleting one image file makes reading the stack fail; the run reports this in a critical box
    // with some text and leaves the stack as it was.
    std::filesystem::remove(spots.dir.file("spots3.tif"));
    prompter.answerButton(QMessageBox::Ok);
    process.run(*spots.stack);
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
    EXPECT_EQ(prompter.last().title, "Find spots");
    EXPECT_FALSE(prompter.last().text.isEmpty());
    expectUnchanged();
}

class SpotShortOfMemory : public VxSpotExtractionProcess {
protected:
    // Reports 98,304 bytes, the size of two 32×32×6 volumes of doubles; with this amount the run
    // must refuse with a critical message and add no model.
    std::size_t availableMemory() const override { return 32 * 32 * 6 * sizeof(double) * 2; }
};

TEST_F(VxSpotRun, RefusesAVolumeTheMemoryCannotHold)
{
    SpotShortOfMemory shortProcess;
    prompter.answerButton(QMessageBox::Ok);
    shortProcess.run(*spots.stack);
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
    EXPECT_EQ(prompter.last().title, "Find spots");
    EXPECT_EQ(prompter.last().text, "Not enough memory for spot extraction");
    EXPECT_EQ(spots.stack->getNumModels(), 0);
}

class VxSpotCommand : public testing::RootWindowFixture {};

// The FindSpots action runs on the stack opened in the root window. Cancelling its settings dialog
// still stores the stack's three slices as volume size index 2. Accepting with the lowest
// threshold then makes one model with one item per slice.
TEST_F(VxSpotCommand, FindSpotsRunsOnTheCurrentStack)
{
    SpotConfigGuard guard;
    VxRootWindow window;
    QAction* action = window.getMediator()->getAction(VxRootMediator::FindSpots);
    VxStack* stack =
        openStack(window, "spots.sdf", testing::StackFileSpec("spots", {"a", "b", "c"}));
    ASSERT_NE(stack, nullptr);
    ASSERT_TRUE(action->isEnabled());
    {
        SpotDialogScript script;
        script.on<VxSpotExtractionConfigDialog>([](VxSpotExtractionConfigDialog* d) {
            EXPECT_EQ(d->windowTitle(), "Find spots");
            d->reject();
        });
        action->trigger();
    }
    EXPECT_EQ(VxSpotExtractionConfig::defaultConfig().getVolumeSize()[2], 3);
    EXPECT_EQ(stack->getNumModels(), 0);

    // The lowest threshold keeps every voxel: one spot through the three slices.
    spotFiltersOff();
    // Lets the threshold prompt open as a real QInputDialog for the script below.
    prompter.showDialogs(VxPromptRequest::Kind::Integer);
    {
        SpotDialogScript script;
        script.on<VxSpotExtractionConfigDialog>(spotPressRun);
        script.on<QInputDialog>([](QInputDialog* d) {
            d->setIntValue(d->intMinimum());
            d->accept();
        });
        action->trigger();
    }
    ASSERT_EQ(stack->getNumModels(), 1);
    EXPECT_EQ(stack->getModel(0)->getName(), "spot000");
    EXPECT_EQ(stack->getModel(0)->getNumItems(), 3);
    EXPECT_TRUE(stack->isModified());
}

} // namespace
} // namespace voxira
