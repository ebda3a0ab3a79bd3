/*
 * Tests the split tool of the slice edit view on slice 0 of a two-slice stack shown at zoom 1 from
 * origin 0, so canvas positions are image pixels. Each scene adds one wholly selected contour and
 * starts the tool from the SplitContour action. A left press, move and release then draws a line
 * on the canvas and ends the tool with one cut or none. The tests check the pieces, the lock
 * requests and hand cursor around the tool's run, and that undo and redo treat the split as one
 * step.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QSignalSpy>

#include <vector>

#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/views/VxSliceEditWidgetMediatorSplitDelegate.h"
#include "tests/gui/views/SliceEditTestSupport.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

using testing::SliceEditView;
using testing::sliceSelectItemPixels;
using M = VxSliceEditWidgetMediator;

// Twelve vertices on a rough circle around (32, 30), listed clockwise on screen.
const test::Pixels splitTwelveGon = {{22, 12}, {32, 10}, {42, 12}, {50, 20}, {52, 30}, {50, 40},
                                     {42, 48}, {32, 50}, {22, 48}, {14, 40}, {12, 30}, {14, 20}};
const test::Pixels splitHexagon = {{20, 12}, {44, 12}, {56, 32}, {44, 52}, {20, 52}, {8, 32}};
// Two arms joined on the left and open on the right, so a vertical cut at x = 35 crosses it four
// times and leaves three pieces.
const test::Pixels splitCShape = {{10, 10}, {50, 10}, {50, 20}, {20, 20},
                                  {20, 44}, {50, 44}, {50, 54}, {10, 54}};
const test::Pixels splitSquare = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};

// Builds an expected piece from vertex indices in the order listed, so a piece that wraps past the
// last vertex, like {2, 3, 4, 5, 0}, keeps that order.
test::Pixels splitPick(const test::Pixels& contour, const std::vector<int>& indices)
{
    test::Pixels piece;
    for (int i : indices)
        piece.push_back(contour[i]);
    return piece;
}

// True only while an override cursor is set and it is the pointing hand; the tests expect it while
// the tool runs and no override cursor after.
bool splitHandCursor()
{
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::PointingHandCursor;
}

// A view showing one wholly selected contour, the split tool started from its action.
struct SplitScene {
    // Adds the contour to the contours model on slice 0 and selects all its vertices, so the split
    // action has a wholly selected source.
    explicit SplitScene(const test::Pixels& contour)
    {
        source = view.doc.addItem(view.doc.contours, view.doc.slice(0), contour);
        source->getSelection().setAll(true);
    }
    // False when the view is not at zoom 1 from origin 0 or the action is disabled; otherwise
    // reports whether triggering it made the tool active.
    bool start()
    {
        if (!view.show() || !view.mediator().getEditAction(M::SplitContour)->isEnabled())
            return false;
        view.trigger(M::SplitContour);
        return tool().isActive();
    }
    VxSliceEditWidgetMediatorSplitDelegate& tool() { return *view.mediator().getSplitDelegate(); }

    // Members start in declaration order, so the view exists before the lock spy below is built on
    // its mediator.
    SliceEditView view{2, QSize(200, 160)};
    ModelItem* source;
    // Each emission's argument 0 is a bool: the tests expect true when the tool starts and false
    // when it ends.
    QSignalSpy lock{&view.mediator(), &M::lockRequested};
};

TEST(VxSliceEditSplit, CutsTheContourAlongTheLineInOneStep)
{
    const struct {
        const char* name;
        const test::Pixels& contour;
        QPoint from, to;
        // Pieces hold original vertices only, and the two pieces of a single crossing share the
        // first vertex of the first crossed edge and the last of the second: the hexagon across
        // edges 1 and 4 shares vertices 1 and 5.
        std::vector<std::vector<int>> pieces; // vertex indices; none when nothing changes
    } cases[] = {
        {"12 vertices across edges 2 and 8",
         splitTwelveGon,
         {53, 9},
         {11, 51},
         {{0, 1, 2, 9, 10, 11}, {2, 3, 4, 5, 6, 7, 8, 9}}},
        {"hexagon across edges 1 and 4",
         splitHexagon,
         {59, 17},
         {5, 47},
         {{0, 1, 5}, {1, 2, 3, 4, 5}}},
        {"hexagon across edge 2 and the closing edge",
         splitHexagon,
         {59, 47},
         {5, 17},
         {{0, 1, 2}, {2, 3, 4, 5, 0}}},
        {"C shape across both arms",
         splitCShape,
         {35, 4},
         {35, 60},
         {{0, 3, 4, 7}, {0, 1, 2, 3}, {4, 5, 6, 7}}},
        // Piece 0 would keep vertices 0 and 3 only.
        {"square across edges 0 and 2 is refused", splitSquare, {30, 4}, {30, 58}, {}},
        {"a cut ending inside", splitTwelveGon, {53, 9}, {32, 30}, {}},
        {"a cut missing the contour", splitHexagon, {2, 2}, {60, 2}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene per case, so the lock count, the model and the history start empty each
        // time.
        SplitScene scene(c.contour);
        SliceEditView& view = scene.view;
        testing::ScriptedPrompter prompter; // no box in any case
        ASSERT_TRUE(scene.start());
        EXPECT_EQ(scene.tool().getSourceItem(), scene.source);
        ASSERT_EQ(scene.lock.size(), 1);
        EXPECT_TRUE(scene.lock[0][0].toBool());
        EXPECT_TRUE(splitHandCursor());

        // The press starts a line of zero length at the press point.
        view.mouseUnaccepted(QEvent::MouseButtonPress, c.from, Qt::LeftButton, Qt::LeftButton);
        ASSERT_NE(view.canvas().getLine(), nullptr);
        EXPECT_EQ(*view.canvas().getLine(), QLine(c.from, c.from));
        view.mouseUnaccepted(QEvent::MouseMove, c.to, Qt::NoButton, Qt::LeftButton);
        EXPECT_EQ(*view.canvas().getLine(), QLine(c.from, c.to));
        // The selection tool behind it saw nothing.
        EXPECT_TRUE(scene.source->getSelection().isFull());
        // The release ends the tool whether or not the cut succeeds.
        view.mouseUnaccepted(QEvent::MouseButtonRelease, c.to, Qt::LeftButton, Qt::NoButton);

        // One cut per activation, whatever it did.
        EXPECT_EQ(view.canvas().getLine(), nullptr);
        EXPECT_FALSE(scene.tool().isActive());
        EXPECT_EQ(scene.tool().getSourceItem(), nullptr);
        ASSERT_EQ(scene.lock.size(), 2);
        EXPECT_FALSE(scene.lock[1][0].toBool());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        std::vector<test::Pixels> after;
        for (const auto& piece : c.pieces)
            after.push_back(splitPick(c.contour, piece));
        // No pieces expected: the same item object stays on the slice unchanged and nothing was
        // recorded.
        if (after.empty()) {
            EXPECT_EQ(sliceSelectItemPixels(view.slice()), std::vector<test::Pixels>{c.contour});
            EXPECT_EQ(view.slice().getItem(0), scene.source);
            EXPECT_FALSE(view.history().canUndo());
            continue;
        }
        EXPECT_EQ(sliceSelectItemPixels(view.slice()), after);
        // The model counts only the pieces, so the source item has left it.
        EXPECT_EQ(view.doc.contours->getNumItems(), static_cast<int>(after.size()));
        for (int i = 0; i < view.slice().getNumItems(); ++i)
            EXPECT_EQ(view.slice().getItem(i)->getModel(), view.doc.contours);
        // Undo takes back the pieces and brings the contour back in one step.
        view.history().undo();
        // Nothing is left to undo after one step: the split was recorded as a single action.
        EXPECT_FALSE(view.history().canUndo());
        EXPECT_EQ(sliceSelectItemPixels(view.slice()), std::vector<test::Pixels>{c.contour});
        // The very same item object comes back, not a rebuilt copy.
        EXPECT_EQ(view.slice().getItem(0), scene.source);
        view.history().redo();
        EXPECT_EQ(sliceSelectItemPixels(view.slice()), after);
    }
}

TEST(VxSliceEditSplit, OnlyTheLeftButtonDrawsAndEndsTheCut)
{
    SplitScene scene(splitHexagon);
    SliceEditView& view = scene.view;
    ASSERT_TRUE(scene.start());
    // A second start while it runs does nothing.
    scene.tool().activate();
    // Still one lock request, so the second activation emitted nothing.
    EXPECT_EQ(scene.lock.size(), 1);

    // Another button neither draws nor ends the tool.
    EXPECT_FALSE(view.offer(scene.tool(), QEvent::MouseButtonPress, QPoint(59, 17), Qt::RightButton,
                            Qt::RightButton));
    EXPECT_EQ(view.canvas().getLine(), nullptr);
    // The left press and move draw the line the later checks expect.
    view.mouseUnaccepted(QEvent::MouseButtonPress, QPoint(59, 17), Qt::LeftButton, Qt::LeftButton);
    view.mouseUnaccepted(QEvent::MouseMove, QPoint(5, 47), Qt::NoButton, Qt::LeftButton);
    // While the line exists, other presses stop at the tool; a move with another button does
    // not follow.
    EXPECT_TRUE(view.offer(scene.tool(), QEvent::MouseButtonPress, QPoint(30, 30), Qt::RightButton,
                           Qt::LeftButton | Qt::RightButton));
    EXPECT_FALSE(
        view.offer(scene.tool(), QEvent::MouseMove, QPoint(30, 30), Qt::NoButton, Qt::RightButton));
    EXPECT_FALSE(view.offer(scene.tool(), QEvent::MouseButtonRelease, QPoint(30, 30),
                            Qt::RightButton, Qt::LeftButton));
    ASSERT_NE(view.canvas().getLine(), nullptr);
    EXPECT_EQ(*view.canvas().getLine(), QLine(QPoint(59, 17), QPoint(5, 47)));
    EXPECT_TRUE(scene.tool().isActive());
    EXPECT_TRUE(splitHandCursor());
    // The release of another button neither cut nor ended the tool.
    EXPECT_EQ(view.slice().getNumItems(), 1);

    // The left release cuts with the line as drawn.
    view.mouseUnaccepted(QEvent::MouseButtonRelease, QPoint(30, 30), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(scene.tool().isActive());
    // The hexagon cut across edges 1 and 4 gives two pieces.
    EXPECT_EQ(view.slice().getNumItems(), 2);
    EXPECT_EQ(scene.lock.size(), 2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(VxSliceEditSplit, AContourDeletedBeforeTheCutIsNotSplit)
{
    SplitScene scene(splitTwelveGon);
    SliceEditView& view = scene.view;
    ASSERT_TRUE(scene.start());
    // The line crosses edges 2 and 8, which would cut the twelve-gon if it still existed at
    // release.
    view.mouseUnaccepted(QEvent::MouseButtonPress, QPoint(53, 9), Qt::LeftButton, Qt::LeftButton);
    view.mouseUnaccepted(QEvent::MouseMove, QPoint(11, 51), Qt::NoButton, Qt::LeftButton);
    // Delete stays live while the tool runs.
    view.trigger(M::Delete);
    ASSERT_EQ(view.slice().getNumItems(), 0);
    // With the source gone, the release ends the tool without a cut.
    view.mouseUnaccepted(QEvent::MouseButtonRelease, QPoint(11, 51), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(scene.tool().isActive());
    EXPECT_EQ(view.slice().getNumItems(), 0);
    EXPECT_EQ(view.doc.contours->getNumItems(), 0);
    // Only the deletion was recorded: its undo brings the contour back whole.
    view.history().undo();
    EXPECT_FALSE(view.history().canUndo());
    EXPECT_EQ(sliceSelectItemPixels(view.slice()), std::vector<test::Pixels>{splitTwelveGon});
}

TEST(VxSliceEditSplit, WithoutASelectedContourACutChangesNothing)
{
    SliceEditView view{2, QSize(200, 160)};
    ModelItem* item = view.doc.addItem(view.doc.contours, view.doc.slice(0), splitHexagon);
    ASSERT_TRUE(view.show());
    VxSliceEditWidgetMediatorSplitDelegate& tool = *view.mediator().getSplitDelegate();
    // The tool is started directly, not through the action, and finds no wholly selected contour
    // as its source.
    tool.activate();
    EXPECT_EQ(tool.getSourceItem(), nullptr);
    view.drag(QPoint(59, 17), QPoint(5, 47));
    // The drag still ends the tool even though it had no source to cut.
    EXPECT_FALSE(tool.isActive());
    EXPECT_EQ(view.slice().getNumItems(), 1);
    EXPECT_EQ(view.slice().getItem(0), item);
    EXPECT_FALSE(view.history().canUndo());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace voxira
