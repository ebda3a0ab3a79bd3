/*
 * Checks the automatic thresholding tool of the slice edit view from menu to undo.
 * ThresholdingView opens an image on one slice, picks the contours model from the automatic menu
 * and clicks two corners of a region. A ScriptedPrompter answers the smoothing prompt, the
 * decimation prompt and the closing message box in the order they are queued, and records each
 * request. The created contour is compared with thresholdingOutline of the dark disc, and
 * cancelled or failing runs must leave the slice, the undo history and the tool untouched. The
 * last two tests check the threshold computation and the static smooth helper on their own.
 */
#include <gtest/gtest.h>

#include <QRubberBand>
#include <QTest>

#include <set>
#include <string>

#include "core/filters/IsodataThresholding.h"
#include "core/imaging/PixelMatrix.h"
#include "gui/shell/VxMenu.h"
#include "gui/views/VxSliceEditWidgetMediatorThresholdingDelegate.h"
#include "tests/gui/views/SliceEditTestSupport.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

using testing::ScriptedPrompter;
using testing::SliceEditView;
using testing::ToolPoints;
using testing::toolsVertices;

const char* const thresholdingTitle = "Automatic thresholding";
const char* const thresholdingResultTitle = "Automatic thresholding result";

using ThresholdingPixelFunction = std::function<int(int, int)>;

// The dark pixels of the image that have a bright pixel among their 8 neighbours.
std::set<std::pair<int, int>> thresholdingOutline(const ThresholdingPixelFunction& f, int cols,
                                                  int rows, int dark)
{
    // Collects (x, y) pairs. For the disc of radius 10 around (32, 32) the set is the ring of disc
    // pixels next to the background.
    std::set<std::pair<int, int>> outline;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            if (f(x, y) != dark) continue;
            // Pixels on the image border count as outline without a neighbour test, which also
            // keeps f from being asked for coordinates outside 0..cols-1 and 0..rows-1.
            bool edge = x == 0 || y == 0 || x == cols - 1 || y == rows - 1;
            // The !edge conditions end both loops at the first non-dark neighbour; the centre
            // itself is dark, so visiting dx = dy = 0 changes nothing.
            for (int dy = -1; dy <= 1 && !edge; ++dy)
                for (int dx = -1; dx <= 1 && !edge; ++dx)
                    edge = f(x + dx, y + dy) != dark;
            if (edge) outline.insert({x, y});
        }
    return outline;
}

// A slice edit view showing a single slice with the given image; tests drive it through draw and
// read the created items from slice.
struct ThresholdingView : SliceEditView {
    explicit ThresholdingView(const Image& image) : SliceEditView(0, QSize(160, 140))
    {
        slice = addSlice(image);
        show(slice);
    }
    // Looks the thresholding delegate up among the mediator's children on every call instead of
    // keeping a pointer.
    VxSliceEditWidgetMediatorThresholdingDelegate* tool()
    {
        return mediator().findChild<VxSliceEditWidgetMediatorThresholdingDelegate*>();
    }
    // "Draw" > "Automatic" > the model, then the two corners.
    void draw(QPoint first, QPoint second)
    {
        // Triggering the automatic menu with the model name contours is what activates the
        // thresholding delegate; the created contour is then expected to belong to doc.contours.
        emit mediator().getAutomaticMenu()->triggered(QStringLiteral("contours"));
        // A failing ASSERT here returns only from draw, so the calling test goes on and fails on
        // its own later checks.
        ASSERT_TRUE(tool()->isActive());
        // The first click fixes one corner, the move drags to the other and the second click
        // closes the region; every prompt is answered before draw returns, so tests read the
        // prompter right after it.
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, first);
        QTest::mouseMove(&canvas(), second);
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, second);
    }
    StackSlice* slice;
};

TEST(ThresholdingTool, TracesTheDarkDiscInTheRegion)
{
    // A disc of value 50 and radius 10 centred on (32, 32) over a background of 200, as the
    // outline call below with dark 50 relies on.
    const auto disc = testing::toolsDisc(32, 32, 10, 50, 200);
    // The same disc is tried in an 8-bit grey image and in a 24-bit image, so the tool must find
    // it at either depth.
    const struct {
        const char* name;
        int depth, colourByte;
    } images[] = {{"grey", 8, 0}, {"pure blue", 24, 2}};
    for (const auto& im : images) {
        SCOPED_TRACE(im.name);
        ThresholdingView view(testing::toolsImage(64, 64, disc, im.depth, im.colourByte));
        // The canvas maps widget points to image pixels one to one, so the clicked corners and the
        // contour vertices use the same pixel coordinates as the outline.
        EXPECT_EQ(view.canvas().mapToImage(QPoint(20, 30)), QPoint(20, 30));
        ScriptedPrompter prompter;
        // Answers are used in order: smoothing 0, decimation 0, then OK on the result box.
        prompter.answerInt(0).answerInt(0).answerButton(QMessageBox::Ok);
        // The region spans columns 20 to 44 and rows 28 to 36, crossing the disc, which covers
        // columns 22 to 42, through its centre row 32.
        view.draw(QPoint(20, 28), QPoint(44, 36));

        // Exactly three requests: the two integer prompts and the result message.
        ASSERT_EQ(prompter.requests().size(), 3u);
        const VxPromptRequest& smoothing = prompter.requests()[0];
        EXPECT_EQ(smoothing.kind, VxPromptRequest::Kind::Integer);
        EXPECT_EQ(smoothing.title, thresholdingTitle);
        EXPECT_EQ(smoothing.text, "Enter smoothing level:");
        EXPECT_EQ(smoothing.intMinimum, 0);
        EXPECT_EQ(smoothing.intMaximum, 50);
        EXPECT_EQ(smoothing.intStep, 1);
        EXPECT_EQ(smoothing.parent, &view.canvas());
        const VxPromptRequest& decimation = prompter.requests()[1];
        EXPECT_EQ(decimation.text, "Enter decimation level:");
        EXPECT_EQ(decimation.intMaximum, 100);
        EXPECT_EQ(decimation.intStep, 5);

        ASSERT_EQ(view.slice->getNumItems(), 1);
        const ModelItem* item = view.slice->getItem(0);
        EXPECT_EQ(item->getModel(), view.doc.contours);
        const ToolPoints vertices = toolsVertices(*item);
        ASSERT_GE(vertices.size(), 3u);
        // Every vertex must lie on the disc's outline, not merely somewhere inside the region.
        const auto outline = thresholdingOutline(disc, 64, 64, 50);
        for (const auto& v : vertices)
            EXPECT_TRUE(outline.count(v)) << v.first << ", " << v.second;
        EXPECT_GE(testing::toolsDoubleArea(vertices), 0);
        EXPECT_EQ(prompter.last().title, thresholdingResultTitle);
        // The result box reports the vertex count of the created item.
        EXPECT_EQ(prompter.last().text, QStringLiteral("Curve created with %1 vertices")
                                            .arg(static_cast<int>(vertices.size())));

        // After a success the tool is inactive and holds no rubber band.
        EXPECT_FALSE(view.tool()->isActive());
        EXPECT_EQ(view.tool()->getRubberBand(), nullptr);
        // The new contour is one undo step: undoing it leaves the slice empty.
        ASSERT_TRUE(view.history().canUndo());
        view.history().undo();
        EXPECT_EQ(view.slice->getNumItems(), 0);
    }
}

TEST(ThresholdingTool, EndsWithoutChangeOnCancelOrFailure)
{
    const auto disc = testing::toolsDisc(32, 32, 10, 50, 200);
    // A disc of radius 2, small enough that a decimation level of 100 leaves too few contour
    // points.
    const auto small = testing::toolsDisc(32, 32, 2, 50, 200);
    // In the background case the region (2, 2) to (12, 10) lies wholly outside the disc, and only
    // the smoothing answer precedes its message, so that failure is reported before any decimation
    // prompt.
    const struct {
        const char* name;
        ThresholdingPixelFunction image;
        QPoint first, second;
        std::function<void(ScriptedPrompter&)> answers;
        const char* title; // of the last box, null when the last prompt was cancelled
        const char* text;
    } cases[] = {
        {"smoothing cancelled",
         disc,
         {20, 28},
         {44, 36},
         [](ScriptedPrompter& p) { p.answerCancel(); },
         nullptr,
         nullptr},
        {"decimation cancelled",
         disc,
         {20, 28},
         {44, 36},
         [](ScriptedPrompter& p) { p.answerInt(0).answerCancel(); },
         nullptr,
         nullptr},
        {"region in the background",
         disc,
         {2, 2},
         {12, 10},
         [](ScriptedPrompter& p) { p.answerInt(0).answerButton(QMessageBox::Ok); },
         thresholdingTitle,
         "No starting point found. Retry with another ROI."},
        {"too much decimation",
         small,
         {24, 28},
         {40, 36},
         [](ScriptedPrompter& p) { p.answerInt(0).answerInt(100).answerButton(QMessageBox::Ok); },
         thresholdingResultTitle,
         "The detected contour does not contain enough points\nHint: try using a smaller "
         "decimation level"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThresholdingView view(testing::toolsImage(64, 64, c.image));
        ScriptedPrompter prompter;
        c.answers(prompter);
        view.draw(c.first, c.second);
        // A null title marks a cancelled prompt, after which no message box is expected.
        if (c.title) {
            EXPECT_EQ(prompter.last().kind, VxPromptRequest::Kind::Message);
            EXPECT_EQ(prompter.last().title, c.title);
            EXPECT_EQ(prompter.last().text, c.text);
        }
        // Whether cancelled or failed, the run adds nothing, leaves nothing to undo and ends the
        // tool.
        EXPECT_EQ(view.slice->getNumItems(), 0);
        EXPECT_FALSE(view.history().canUndo());
        EXPECT_FALSE(view.tool()->isActive());
    }
}

TEST(ThresholdingTool, PromptsOpenWithTheLevelsAcceptedLast)
{
    const auto disc = testing::toolsDisc(32, 32, 10, 50, 200);
    // The first view accepts smoothing 1 and decimation 5; the second view, a separate instance,
    // must open its prompts preset to these values.
    ThresholdingView first(testing::toolsImage(64, 64, disc));
    {
        ScriptedPrompter prompter;
        prompter.answerInt(1).answerInt(5).answerButton(QMessageBox::Ok);
        first.draw(QPoint(20, 28), QPoint(44, 36));
        EXPECT_EQ(first.slice->getNumItems(), 1);
    }
    ThresholdingView second(testing::toolsImage(64, 64, disc));
    ScriptedPrompter prompter;
    // Cancelling the smoothing prompt ends the run, so only one request is recorded and its preset
    // value can be read.
    prompter.answerCancel();
    second.draw(QPoint(20, 28), QPoint(44, 36));
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.requests()[0].intValue, 1);
    {
        ScriptedPrompter again;
        // Accepting 1 leads on to the decimation prompt, preset to the 5 accepted earlier, which
        // is then cancelled.
        again.answerInt(1).answerCancel();
        second.draw(QPoint(20, 28), QPoint(44, 36));
        ASSERT_EQ(again.requests().size(), 2u);
        EXPECT_EQ(again.requests()[1].intValue, 5);
    }
}

TEST(ThresholdingTool, ThresholdsAtTheRegionsThreshold)
{
    // A mid-grey disc on the left; the right half black. Over the whole image the isodata
    // threshold falls below the disc's value; within the region it lies between the disc
    // and the background.
    const auto disc = testing::toolsDisc(16, 32, 8, 120, 200);
    // Columns from 32 on are 0, so the image holds the disc's 120, the 200 around it on the left
    // half and 0 on the right half.
    const ThresholdingPixelFunction image = [disc](int x, int y) {
        return x >= 32 ? 0 : disc(x, y);
    };
    const Image pixels = testing::toolsImage(64, 64, image);
    PixelMatrix<int> whole;
    whole.setImage(pixels, 0);
    // PixelMatrix indices are (row, column) here: the 17 x 25 copy takes rows 24 to 40 and columns
    // 4 to 28, the same pixels as the rectangle drawn below from (4, 24) to (28, 40).
    PixelMatrix<int> region(17, 25);
    for (int i = 0; i < 17; ++i)
        for (int j = 0; j < 25; ++j)
            region(i, j) = whole(24 + i, 4 + j);
    const IsodataThresholding<int> isodata;
    // These assertions fix the premise: a threshold over the whole image would class the disc as
    // bright, so a contour of the disc can only come from the region's own threshold.
    ASSERT_LE(isodata.computeThreshold(whole), 120);
    ASSERT_GT(isodata.computeThreshold(region), 120);

    ThresholdingView view(pixels);
    ScriptedPrompter prompter;
    prompter.answerInt(0).answerInt(0).answerButton(QMessageBox::Ok);
    view.draw(QPoint(4, 24), QPoint(28, 40));
    ASSERT_EQ(view.slice->getNumItems(), 1);
    // The outline is taken over the 32 left columns only, where the disc lies, with its value 120
    // as the dark one.
    const auto outline = thresholdingOutline(disc, 32, 64, 120);
    for (const auto& v : toolsVertices(*view.slice->getItem(0)))
        EXPECT_TRUE(outline.count(v)) << v.first << ", " << v.second;
}

TEST(ThresholdingTool, SmoothsByATruncatedBoxMean)
{
    // A 5 x 5 window summing to 1274 at level 2 gives 50 (1274 / 25 = 50.96, truncated).
    PixelMatrix<int> m(9, 9);
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
            m(i, j) = 50;
    m(4, 4) = 74;
    VxSliceEditWidgetMediatorThresholdingDelegate::smooth(m, 2);
    EXPECT_EQ(m(4, 4), 50);
    PixelMatrix<int> same(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            same(i, j) = i * 3 + j;
    // Level 0 leaves every value unchanged: (1, 2) keeps 1 * 3 + 2 = 5.
    VxSliceEditWidgetMediatorThresholdingDelegate::smooth(same, 0);
    EXPECT_EQ(same(1, 2), 5);
}

} // namespace
} // namespace voxira
