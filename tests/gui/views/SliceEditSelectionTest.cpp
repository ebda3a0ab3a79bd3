/*
 * Tests the slice edit view's selection tool. Clicks and rubber-band drags on slice 0 set
 * per-vertex selections, which are read back as one bit string per item, one character per vertex.
 * Commands such as cancel, select all, select by model, delete, decimate, convert and properties
 * are run through the mediator's actions, menus or slots. Each case sets selections from bit
 * strings, records announced selection events in a SliceSelectEventLog, and queues answers to
 * message boxes in a ScriptedPrompter. It then checks the undo history: changing only the
 * selection must leave no undo step, while a delete, decimate or convert edit leaves exactly one
 * step that undo and redo restore as a whole.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QRubberBand>
#include <QSignalSpy>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxModelItemDialog.h"
#include "gui/editing/VxModelNameEditor.h"
#include "gui/shell/VxMenu.h"
#include "gui/views/VxSliceEditWidgetMediatorSelectionDelegate.h"
#include "tests/gui/views/SliceEditTestSupport.h"
#include "tests/support/ModalDialogDriver.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

using testing::SliceEditView;
using testing::sliceSelectBits;
using testing::SliceSelectEventLog;
using testing::sliceSelectItemPixels;
using M = VxSliceEditWidgetMediator;

// Slice 0 of the selection tests: a square contour (sides of 16, so that distances to its
// edges are exact), a point set and a line.
struct SelectionScene {
    // The items are added in the order contour, points, line, with 4, 3 and 3 vertices. select()
    // and bits() index them in that order, so every bit-string table below follows it.
    SelectionScene()
    {
        contour = view.doc.addItem(view.doc.contours, view.doc.slice(0),
                                   {{10, 10}, {26, 10}, {26, 26}, {10, 26}});
        points =
            view.doc.addItem(view.doc.points, view.doc.slice(0), {{45, 10}, {50, 20}, {55, 30}});
        line = view.doc.addItem(view.doc.lines, view.doc.slice(0), {{40, 45}, {60, 45}, {60, 60}});
    }
    // The tool that receives the mouse events the view does not accept; tests compare announced
    // event senders against its address.
    VxSliceEditWidgetMediatorSelectionDelegate& tool()
    {
        return *view.mediator().getSelectionDelegate();
    }
    // Sets the three selections from bit strings (an empty string clears).
    void select(const std::vector<std::string>& bits)
    {
        // Every item is cleared first, so missing strings leave their items empty:
        // select({"1100"}) gives the contour 1100 and leaves the points and the line at 000.
        ModelItem* items[] = {contour, points, line};
        for (int i = 0; i < 3; ++i) {
            items[i]->getSelection().setAll(false);
            if (i < static_cast<int>(bits.size()))
                testing::SliceViewsStack::select(items[i], bits[i]);
        }
    }
    // Read back in the same item order, so the result compares directly with a case's after
    // column.
    std::vector<std::string> bits() const
    {
        return {sliceSelectBits(*contour), sliceSelectBits(*points), sliceSelectBits(*line)};
    }
    // Press and release at one widget point with no move between them, so the tool sees a click
    // and never starts a band. The press reports LeftButton among the held buttons; the release
    // reports none.
    void click(QPoint at, Qt::KeyboardModifiers modifiers)
    {
        view.mouseUnaccepted(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton,
                             modifiers);
        view.mouseUnaccepted(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton,
                             modifiers);
    }

    // Built before the constructor body runs, which adds the items to its document; the three
    // pointers below are only set there.
    SliceEditView view{2, QSize(200, 160)};
    ModelItem* contour;
    ModelItem* points;
    ModelItem* line;
};

TEST(VxSliceEditSelection, ClicksSelectVerticesAndItemsWithinTheZoomedTolerance)
{
    // The contour's bottom edge is y = 26 for x in 10..26; tolerance = 10 + trunc(1 / zoom).
    const struct {
        const char* name;
        // Bit strings for contour, points and line; an empty list means nothing is selected.
        std::vector<std::string> before;
        QPoint image; // the clicked image pixel
        bool shift;
        float zoom;
        std::vector<std::string> after;
        // Whether exactly one selection event is expected; when false, none may be logged.
        bool announced;
    } cases[] = {
        {"plain click on the only selected point",
         {"0000", "010", "000"},
         {50, 20},
         false,
         1.0f,
         {"0000", "000", "000"},
         true},
        {"plain click on an unselected point",
         {"1100", "100", "111"},
         {55, 30},
         false,
         1.0f,
         {"0000", "001", "000"},
         true},
        {"shift click on a point adds it",
         {"1100", "100", "000"},
         {55, 30},
         true,
         1.0f,
         {"1100", "101", "000"},
         true},
        {"shift click on an empty area",
         {"1100", "010", "000"},
         {5, 55},
         true,
         1.0f,
         {"1100", "010", "000"},
         false},
        {"plain click on an empty area clears",
         {"1111", "000", "010"},
         {5, 55},
         false,
         1.0f,
         {"0000", "000", "000"},
         true},
        {"plain click on an empty area without selection",
         {},
         {5, 55},
         false,
         1.0f,
         {"0000", "000", "000"},
         false},
        {"edge of a partial contour inverts",
         {"1100", "100", "000"},
         {20, 10},
         false,
         1.0f,
         {"0011", "000", "000"},
         true},
        {"shift on the edge inverts too",
         {"1100", "100", "000"},
         {20, 10},
         true,
         1.0f,
         {"0011", "100", "000"},
         true},
        {"zoom 1: 11 pixels off the edge hits",
         {},
         {18, 37},
         false,
         1.0f,
         {"1111", "000", "000"},
         true},
        {"zoom 1: 12 pixels off the edge misses",
         {},
         {18, 38},
         false,
         1.0f,
         {"0000", "000", "000"},
         false},
        {"zoom 0.5: 12 pixels off the edge hits",
         {},
         {18, 38},
         false,
         0.5f,
         {"1111", "000", "000"},
         true},
        {"zoom 0.5: 14 pixels off the edge misses",
         {},
         {18, 40},
         false,
         0.5f,
         {"0000", "000", "000"},
         false},
        {"a press outside the image changes nothing",
         {"1100", "000", "000"},
         {70, 20},
         false,
         1.0f,
         {"1100", "000", "000"},
         false},
    };
    SelectionScene scene;
    SliceEditView& view = scene.view;
    ASSERT_TRUE(view.show());
    // The resting tool never locks the view.
    QSignalSpy lock(&view.mediator(), &M::lockRequested);
    // Worked tolerance: at zoom 1 it is 10 + trunc(1) = 11, so (18, 37), 11 below the edge y = 26,
    // hits and (18, 38) misses. At zoom 0.5 it is 10 + trunc(2) = 12, so (18, 38) hits and (18,
    // 40), 14 away, misses.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One scene serves every case, so the zoom and the selection are set anew each time.
        view.canvas().setZoomFactor(c.zoom);
        // With the view scrolled to its origin, a screen point is simply the image pixel times the
        // zoom.
        ASSERT_EQ(view.canvas().getVisibleRect().topLeft(), QPoint(0, 0));
        EXPECT_EQ(scene.tool().getClickTolerance(), c.zoom == 1.0f ? 11 : 12);
        scene.select(c.before);
        SliceSelectEventLog log;
        // The screen point is truncated, so at zoom 0.5 only even image coordinates survive the
        // round trip: (18, 38) becomes (9, 19) and maps back. The assert below checks this before
        // the click.
        const QPoint at(static_cast<int>(c.image.x() * c.zoom),
                        static_cast<int>(c.image.y() * c.zoom));
        ASSERT_EQ(view.canvas().mapToImage(at), c.image);
        scene.click(at, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(scene.bits(), c.after);
        // Asserted rather than expected, so events[0] is never read from an empty log.
        ASSERT_EQ(log.events.size(), c.announced ? 1u : 0u);
        if (c.announced) {
            EXPECT_EQ(log.events[0].slice, view.doc.slice(0));
            EXPECT_EQ(log.events[0].sender, static_cast<VxEventClient*>(&scene.tool()));
        }
        // Selecting is not undoable.
        EXPECT_FALSE(view.history().canUndo());
        // A click must not leave an override cursor behind.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // Counted over all cases together: no click in the table asked for a lock.
    EXPECT_EQ(lock.size(), 0);
}

TEST(VxSliceEditSelection, ZoomedInAClickPicksOnlyTheContourUnderTheCursor)
{
    // Two nested squares 5 pixels apart; the click lands on the inner one's top edge, 5
    // pixels inside the outer one's, and Delete then removes the inner contour alone.
    const struct {
        float zoom;
        int pickTolerance;
        std::vector<std::string> after;
    } cases[] = {
        {1.0f, 11, {"1111", "1111"}}, // the reach of zoom 1 holds both
        {2.0f, 5, {"1111", "1111"}},  // 10 screen pixels reach the outer edge
        {3.0f, 3, {"0000", "1111"}},  // 9 screen pixels do not
        {19.0f, 1, {"0000", "1111"}}, // 1900 %: the pixel next to the cursor
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        // A fresh view per case, because Delete below removes items from the slice.
        SliceEditView view{2, QSize(200, 160)};
        ModelItem* outer = view.doc.addItem(view.doc.contours, view.doc.slice(0),
                                            {{1, 1}, {14, 1}, {14, 14}, {1, 14}});
        ModelItem* inner = view.doc.addItem(view.doc.contours, view.doc.slice(0),
                                            {{6, 6}, {9, 6}, {9, 9}, {6, 9}});
        ASSERT_TRUE(view.show());
        view.canvas().setZoomFactor(c.zoom);
        ASSERT_EQ(view.canvas().getVisibleRect().topLeft(), QPoint(0, 0));
        auto& tool = *view.mediator().getSelectionDelegate();
        // Worked numbers: the inner top edge (y = 6) is 5 image pixels below the outer one (y =
        // 1). At zoom 2 the pick tolerance of 5 reaches the outer edge; at zoom 3 it is 3, that is
        // 9 screen pixels, and falls short.
        EXPECT_EQ(tool.getPickTolerance(), c.pickTolerance);
        // The click tolerance of the vertex tools stays.
        EXPECT_EQ(tool.getClickTolerance(), c.zoom == 1.0f ? 11 : 10);
        // The centre of image pixel (7, 6) on screen. At zoom 3 that is (22.5, 19.5), truncated to
        // (22, 19), which maps back to (7, 6) on the inner contour's top edge.
        const QPoint at(static_cast<int>(7 * c.zoom + c.zoom / 2),
                        static_cast<int>(6 * c.zoom + c.zoom / 2));
        ASSERT_EQ(view.canvas().mapToImage(at), QPoint(7, 6));
        view.mouseUnaccepted(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton,
                             Qt::NoModifier);
        view.mouseUnaccepted(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton,
                             Qt::NoModifier);
        EXPECT_EQ(sliceSelectBits(*outer), c.after[0]);
        EXPECT_EQ(sliceSelectBits(*inner), c.after[1]);
        // Delete with every vertex of an item selected removes that whole item. Both squares
        // picked leave the slice empty; otherwise only the outer one stays, as item 0.
        view.trigger(M::Delete);
        const bool outerPicked = c.after[0] == "1111";
        EXPECT_EQ(view.slice().getNumItems(), outerPicked ? 0 : 1);
        if (!outerPicked) {
            ASSERT_EQ(view.slice().getNumItems(), 1);
            EXPECT_EQ(view.slice().getItem(0), outer);
        }
    }
}

TEST(VxSliceEditSelection, ABandTogglesTheVerticesInsideIt)
{
    // From (62, 2), far from every item, to (8, 32): the box holds the contour and the points.
    const struct {
        // Worked selections: the contour (10..26) and all three points lie inside the box from (8,
        // 2) to (62, 32); the line, at y 45 and 60, lies outside. A shift band toggles contour
        // 1000 to 0111 and points 010 to 101, and leaves the line's 010 alone.
        const char* name;
        Qt::KeyboardModifiers modifiers;
        std::vector<std::string> after;
        // A plain band gives two events: one when the press clears the selection and one when the
        // release applies the band.
        std::size_t events;
    } cases[] = {
        {"plain: the press clears, the band selects", Qt::NoModifier, {"1111", "111", "000"}, 2},
        {"shift: the band toggles", Qt::ShiftModifier, {"0111", "101", "010"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SelectionScene scene;
        SliceEditView& view = scene.view;
        ASSERT_TRUE(view.show());
        scene.select({"1000", "010", "010"});
        SliceSelectEventLog log;
        // The drag runs from top right to bottom left; the band's geometry is still the normalised
        // rectangle checked below.
        const QPoint from(62, 2);
        const QPoint to(8, 32);
        view.mouseUnaccepted(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton,
                             c.modifiers);
        // A move with the left button still held is what opens and stretches the band.
        view.mouseUnaccepted(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, c.modifiers);
        const QList<QRubberBand*> bands = view.canvas().findChildren<QRubberBand*>();
        ASSERT_EQ(bands.size(), 1);
        EXPECT_TRUE(bands[0]->isVisible());
        EXPECT_EQ(bands[0]->geometry(), QRect(QPoint(8, 2), QPoint(62, 32)));
        view.mouseUnaccepted(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton,
                             c.modifiers);
        // The band widget is removed on release, not just hidden.
        EXPECT_TRUE(view.canvas().findChildren<QRubberBand*>().isEmpty());
        EXPECT_EQ(scene.bits(), c.after);
        EXPECT_EQ(log.events.size(), c.events);
        EXPECT_FALSE(view.history().canUndo());
    }
}

TEST(VxSliceEditSelection, PressesWithoutAnImageOrWithAnotherButtonDoNothing)
{
    {
        SCOPED_TRACE("before the image arrives");
        SelectionScene scene;
        SliceEditView& view = scene.view;
        // The slice is set without showing the view, so no image has arrived yet.
        view.widget.setSlice(*view.doc.slice(0));
        ASSERT_FALSE(view.canvas().getImageProxy()->hasImage());
        SliceSelectEventLog log;
        // offer reports whether the tool took the event. The press is taken but changes nothing
        // and announces nothing.
        EXPECT_TRUE(view.offer(scene.tool(), QEvent::MouseButtonPress, QPoint(20, 10),
                               Qt::LeftButton, Qt::LeftButton));
        EXPECT_EQ(scene.bits(), (std::vector<std::string>{"0000", "000", "000"}));
        EXPECT_TRUE(log.events.empty());
        // No band was started.
        EXPECT_FALSE(view.offer(scene.tool(), QEvent::MouseMove, QPoint(40, 40), Qt::NoButton,
                                Qt::LeftButton));
        // Showing the view still succeeds after those ignored events.
        ASSERT_TRUE(view.show());
    }
    {
        SCOPED_TRACE("outside the image and other buttons");
        SelectionScene scene;
        SliceEditView& view = scene.view;
        ASSERT_TRUE(view.show());
        scene.select({"1100"});
        // A press outside the image is taken, yet the move after it is not and no band widget
        // exists.
        EXPECT_TRUE(view.offer(scene.tool(), QEvent::MouseButtonPress, QPoint(70, 20),
                               Qt::LeftButton, Qt::LeftButton));
        EXPECT_FALSE(view.offer(scene.tool(), QEvent::MouseMove, QPoint(40, 40), Qt::NoButton,
                                Qt::LeftButton));
        EXPECT_TRUE(view.canvas().findChildren<QRubberBand*>().isEmpty());
        // A right button press is not taken.
        EXPECT_FALSE(view.offer(scene.tool(), QEvent::MouseButtonPress, QPoint(20, 10),
                                Qt::RightButton, Qt::RightButton));
        // A lone release with no left press before it is not taken either.
        EXPECT_FALSE(view.offer(scene.tool(), QEvent::MouseButtonRelease, QPoint(20, 10),
                                Qt::LeftButton, Qt::NoButton));
        EXPECT_EQ(scene.bits(), (std::vector<std::string>{"1100", "000", "000"}));
    }
}

TEST(VxSliceEditSelection, SelectAllByModelAndCancelAnnounceTheSelection)
{
    SelectionScene scene;
    SliceEditView& view = scene.view;
    // A fourth item, so select by model can be seen reaching more than one contour.
    ModelItem* second =
        view.doc.addItem(view.doc.contours, view.doc.slice(0), {{2, 40}, {8, 40}, {8, 50}});
    // Named with a capital letter, only to show that the select menu matches the model name
    // exactly.
    Model* upper = view.doc.addModel(Primitive::Polygon, "Contours");
    ASSERT_TRUE(view.show());
    M& m = view.mediator();
    const auto all = [&] {
        return std::vector<std::string>{sliceSelectBits(*scene.contour),
                                        sliceSelectBits(*scene.points),
                                        sliceSelectBits(*scene.line), sliceSelectBits(*second)};
    };
    // Each case runs one command; after lists contour, points, line and the second contour.
    const struct {
        const char* name;
        std::vector<std::string> before;
        std::function<void()> run;
        std::vector<std::string> after;
        std::size_t events;
    } cases[] = {
        {"cancel with nothing selected",
         {},
         [&] { view.trigger(M::Cancel); },
         {"0000", "000", "000", "000"},
         1},
        {"cancel",
         {"1100", "001", "111"},
         [&] { view.trigger(M::Cancel); },
         {"0000", "000", "000", "000"},
         1},
        {"select all",
         {"1000"},
         [&] { view.trigger(M::SelectAll); },
         {"1111", "111", "111", "111"},
         1},
        {"select by model keeps the others",
         {"0000", "010"},
         [&] { emit m.getSelectMenu()->triggered(QStringLiteral("contours")); },
         {"1111", "010", "000", "111"},
         1},
        {"model names are case-sensitive",
         {"0000", "010"},
         [&] { emit m.getSelectMenu()->triggered(QString::fromStdString(upper->getName())); },
         {"0000", "010", "000", "000"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene.select(c.before);
        // scene.select() only knows the first three items, so the fourth is cleared here.
        second->getSelection().setAll(false);
        SliceSelectEventLog log;
        testing::ScriptedPrompter prompter; // any box fails the test
        c.run();
        EXPECT_EQ(all(), c.after);
        ASSERT_EQ(log.events.size(), c.events);
        if (c.events) {
            // The mediator enables its actions from the announced selection.
            const bool any = c.after[0] != "0000";
            EXPECT_EQ(view.mediator().getEditAction(M::Delete)->isEnabled(), any);
            EXPECT_EQ(log.events.back().sender, static_cast<VxEventClient*>(&scene.tool()));
        }
        EXPECT_FALSE(view.history().canUndo());
    }

    // A slice without items: selecting all announces nothing, cancelling still does.
    ASSERT_TRUE(view.show(1));
    SliceSelectEventLog log;
    view.trigger(M::SelectAll);
    // Select all on an empty slice has nothing to select and stays silent.
    EXPECT_TRUE(log.events.empty());
    view.trigger(M::Cancel);
    // Cancel announces even with nothing to clear; the event names slice 1 and zero items.
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].slice, view.doc.slice(1));
    EXPECT_EQ(log.events[0].numItems, 0);
}

TEST(VxSliceEditSelection, SlotsDoNothingWithoutASlice)
{
    SliceEditView view{2, QSize(200, 160)};
    SliceSelectEventLog log;
    testing::ScriptedPrompter prompter; // no box, no error
    VxSliceEditWidgetMediatorSelectionDelegate& tool = *view.mediator().getSelectionDelegate();
    // The slots are called directly on a view that was never shown and has no slice, so each must
    // return at once, announcing nothing and showing no box.
    tool.cancelSelection();
    tool.selectAllModelItems();
    tool.selectModelItems(QStringLiteral("contours"));
    tool.convertSelection(QStringLiteral("contours"));
    tool.decimateSelection();
    tool.removeSelection();
    tool.editSelectionProperties();
    EXPECT_TRUE(log.events.empty());
    EXPECT_TRUE(prompter.requests().empty());
}

// The vertices of one item and its model, compared after a change and after undo and redo.
struct SelectionItemState {
    std::string model;
    test::Pixels vertices;
    // The defaulted comparison lets whole slice states be compared with EXPECT_EQ.
    bool operator==(const SelectionItemState&) const = default;
};

// Pairs each item's model name with its vertices in slice order. pixels is indexed by the same i,
// so it must hold one entry per item in that order.
std::vector<SelectionItemState> selectionSliceState(const StackSlice& slice)
{
    std::vector<SelectionItemState> items;
    const std::vector<test::Pixels> pixels = sliceSelectItemPixels(slice);
    for (int i = 0; i < slice.getNumItems(); ++i)
        items.push_back({slice.getItem(i)->getModel()->getName(), pixels[i]});
    return items;
}

// One edit of the selection as one undo step: what the slice holds afterwards, the boxes
// shown on the way, and undo and redo of the step.
struct SelectionEditCase {
    const char* name;
    // Each item is added to slice 0 under the model with this name.
    std::vector<std::pair<const char*, test::Pixels>> items; // model name, vertices
    // Applied to the items by index; an item past the end of this list gets no selection.
    std::vector<std::string> selections;
    std::vector<SelectionItemState> after; // equal to the items when nothing changes
    std::vector<std::string> boxes;        // "title|text" of each box, in order
    bool announced;
};

// Each case gets a fresh view with an extra model named others, so item models can be looked up by
// name. After the action runs, the helper checks the boxes, the slice, the events and the undo
// history; icon is the one every box of the action must show.
void runSelectionEditCases(const std::vector<SelectionEditCase>& cases, M::ActionIndex action,
                           QMessageBox::Icon icon)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SliceEditView view{2, QSize(200, 160)};
        view.doc.addModel(Primitive::Polygon, "others");
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            Model* model =
                view.doc.stack->getModel(view.doc.stack->getModelIndex(c.items[i].first));
            ModelItem* item = view.doc.addItem(model, view.doc.slice(0), c.items[i].second);
            if (i < c.selections.size()) testing::SliceViewsStack::select(item, c.selections[i]);
        }
        ASSERT_TRUE(view.show());
        const std::vector<SelectionItemState> before = selectionSliceState(view.slice());
        SliceSelectEventLog log;
        testing::ScriptedPrompter prompter;
        // One Ok per expected box, queued before the action, because each box is shown while the
        // action runs.
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
            prompter.answerButton(QMessageBox::Ok);
        view.trigger(action);
        // An unexpected extra box makes the request count differ and the case fail.
        ASSERT_EQ(prompter.requests().size(), c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            const VxPromptRequest& box = prompter.requests()[i];
            EXPECT_EQ((box.title + "|" + box.text).toStdString(), c.boxes[i]);
            EXPECT_EQ(box.icon, icon);
            EXPECT_EQ(box.parent, nullptr);
            EXPECT_EQ(box.buttons, QMessageBox::Ok);
            EXPECT_TRUE(box.plainText);
        }
        EXPECT_EQ(selectionSliceState(view.slice()), c.after);
        EXPECT_EQ(log.events.size(), c.announced ? 1u : 0u);
        // Even a refused edit must not leave a history step open.
        EXPECT_FALSE(view.history().isStepOpen());
        // An edit that changed nothing must not leave an empty step behind.
        if (c.after == before) {
            EXPECT_FALSE(view.history().canUndo());
            continue;
        }
        // One step, taken back and done again as a whole.
        ASSERT_TRUE(view.history().canUndo());
        // A single undo takes back the whole edit, and nothing remains to undo after it.
        view.history().undo();
        EXPECT_FALSE(view.history().canUndo());
        EXPECT_EQ(selectionSliceState(view.slice()), before);
        view.history().redo();
        EXPECT_EQ(selectionSliceState(view.slice()), c.after);
    }
}

// Five vertices, so a contour with a minimum of 3 can lose at most 2.
const test::Pixels selectionPentagon = {{10, 10}, {30, 10}, {40, 25}, {20, 40}, {5, 25}};

TEST(VxSliceEditSelection, DeleteRemovesSelectedVerticesOrWholeItemsAboveTheMinimum)
{
    const char* const fewText =
        ":\n\nCould not remove selected vertices since this would leave only %1 vertices on "
        "the contour (the minimum number of vertices per contour is %2 in this model).";
    // Builds "Vertex suppresion|<model>:\n\n…" with %1 the vertices left and %2 the model's
    // minimum.
    const auto warning = [fewText](const char* model, int remaining, int minimum) {
        return std::string("Vertex suppresion|") + model +
               QString::fromLatin1(fewText).arg(remaining).arg(minimum).toStdString();
    };
    const test::Pixels line = {{40, 40}, {50, 45}, {60, 40}};
    const test::Pixels points = {{45, 10}, {50, 20}, {55, 30}};
    // Worked minimums: selecting 3 of 5 contour vertices would leave 2 of the required 3, so the
    // contour is refused with a box. In the mixed case the contour is refused while the points
    // lose their middle vertex and the fully selected line is removed; that is still one step and
    // one event.
    const std::vector<SelectionEditCase> cases = {
        {"3 of 5 contour vertices would leave 2",
         {{"contours", selectionPentagon}},
         {"10101"},
         {{"contours", selectionPentagon}},
         {warning("contours", 2, 3)},
         false},
        {"2 of 5 contour vertices go",
         {{"contours", selectionPentagon}},
         {"01010"},
         {{"contours", {{10, 10}, {40, 25}, {5, 25}}}},
         {},
         true},
        {"a whole contour goes",
         {{"lines", line}, {"contours", selectionPentagon}},
         {"000", "11111"},
         {{"lines", line}},
         {},
         true},
        {"2 of 3 line vertices would leave 1",
         {{"lines", line}},
         {"110"},
         {{"lines", line}},
         {warning("lines", 1, 2)},
         false},
        {"a point set keeps one point",
         {{"points", points}},
         {"101"},
         {{"points", {{50, 20}}}},
         {},
         true},
        {"one item refused, the others changed",
         {{"contours", selectionPentagon}, {"points", points}, {"lines", line}},
         {"11110", "010", "111"},
         {{"contours", selectionPentagon}, {"points", {{45, 10}, {55, 30}}}},
         {warning("contours", 1, 3)},
         true},
    };
    runSelectionEditCases(cases, M::Delete, QMessageBox::Warning);
}

TEST(VxSliceEditSelection, DecimateRemovesCollinearVerticesOfWholeItems)
{
    // Builds "Contour decimation|<model>\n\nRemoved <counts>".
    const auto box = [](const char* model, const char* counts) {
        return std::string("Contour decimation|") + model + "\n\nRemoved " + counts;
    };
    const test::Pixels collinear = {{10, 10}, {20, 10}, {30, 10}, {30, 30}, {10, 30}};
    const test::Pixels corners = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    // As a closed curve its last vertex would go: it lies between (10, 0) and (0, 0).
    const test::Pixels hook = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}};
    const test::Pixels straightLine = {{40, 40}, {50, 40}, {60, 40}, {60, 60}};
    const test::Pixels flat = {{10, 50}, {20, 50}, {30, 50}, {40, 50}};
    // Worked counts: (20, 10) lies between (10, 10) and (30, 10), so collinear loses 1 of 5
    // vertices (20%). (50, 40) lies between its neighbours on the line, so straightLine loses 1 of
    // 4 (25%). flat would lose nearly every vertex, fall below 3 and stay whole.
    const std::vector<SelectionEditCase> cases = {
        {"no collinear vertex: nothing, no box, no step",
         {{"contours", corners}},
         {"1111"},
         {{"contours", corners}},
         {},
         false},
        {"a partly selected contour loses them everywhere",
         {{"contours", collinear}},
         {"00010"},
         {{"contours", corners}},
         {box("contours", "1 vertices out of 5 (20%)")},
         true},
        {"a line keeps its open end", {{"lines", hook}}, {"11111"}, {{"lines", hook}}, {}, false},
        {"a line loses its inner collinear vertices",
         {{"lines", straightLine}},
         {"1000"},
         {{"lines", {{40, 40}, {60, 40}, {60, 60}}}},
         {box("lines", "1 vertices out of 4 (25%)")},
         true},
        {"a contour that would fall below 3 vertices stays",
         {{"contours", flat}},
         {"1111"},
         {{"contours", flat}},
         {},
         false},
        {"point sets and unselected items are left alone",
         {{"points", collinear}, {"contours", collinear}},
         {"11111", "00000"},
         {{"points", collinear}, {"contours", collinear}},
         {},
         false},
        {"one box per item, last item first, one step",
         {{"contours", collinear}, {"lines", straightLine}},
         {"10000", "0001"},
         {{"contours", corners}, {"lines", {{40, 40}, {60, 40}, {60, 60}}}},
         {box("lines", "1 vertices out of 4 (25%)"), box("contours", "1 vertices out of 5 (20%)")},
         true},
    };
    // Decimation boxes report results, so they carry the information icon.
    runSelectionEditCases(cases, M::Decimate, QMessageBox::Information);
}

TEST(VxSliceEditSelection, CommandsFollowTheSelectionThatDecimationLeaves)
{
    SliceEditView view{2, QSize(200, 160)};
    ModelItem* item = view.doc.addItem(view.doc.contours, view.doc.slice(0),
                                       {{10, 10}, {20, 10}, {30, 10}, {30, 30}, {10, 30}});
    // Only (30, 30) is selected, yet decimation works on the whole contour.
    testing::SliceViewsStack::select(item, "00010");
    ASSERT_TRUE(view.show());
    // Partly selected: the tools for one whole contour wait.
    ASSERT_TRUE(view.enabled(M::Decimate));
    ASSERT_FALSE(view.enabled(M::RunSnake));
    // One Ok for the one box the decimation shows.
    testing::ScriptedPrompter prompter;
    prompter.answerButton(QMessageBox::Ok);
    view.trigger(M::Decimate);
    // The new vertices are all selected: the whole contour's tools are there.
    EXPECT_TRUE(item->getSelection().isFull());
    EXPECT_TRUE(view.enabled(M::RunSnake));
    EXPECT_TRUE(view.enabled(M::DecimateDouglasPeucker));
    EXPECT_TRUE(view.enabled(M::Delete));
}

TEST(VxSliceEditSelection, ConvertMovesTheSelectedItemsToAnotherModel)
{
    const test::Pixels square = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    const test::Pixels triangle = {{40, 40}, {60, 40}, {50, 60}};
    // Convert acts on every item with any selected vertex. A target that is the item's own model,
    // or a name no model has, changes nothing and leaves no undo step.
    const struct {
        const char* name;
        QString target;
        std::vector<std::string> selections;
        std::vector<SelectionItemState> after;
        bool announced;
    } cases[] = {
        {"the selected contour changes model",
         "others",
         {"1111", "000"},
         {{"others", square}, {"contours", triangle}},
         true},
        {"a partial selection moves the whole contour",
         "others",
         {"0000", "100"},
         {{"contours", square}, {"others", triangle}},
         true},
        {"its own model: nothing",
         "contours",
         {"1111", "111"},
         {{"contours", square}, {"contours", triangle}},
         false},
        {"an unknown model: nothing",
         "nowhere",
         {"1111", "111"},
         {{"contours", square}, {"contours", triangle}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SliceEditView view{2, QSize(200, 160)};
        // The target model for the cases that move an item.
        view.doc.addModel(Primitive::Polygon, "others");
        ModelItem* first = view.doc.addItem(view.doc.contours, view.doc.slice(0), square);
        ModelItem* second = view.doc.addItem(view.doc.contours, view.doc.slice(0), triangle);
        testing::SliceViewsStack::select(first, c.selections[0]);
        testing::SliceViewsStack::select(second, c.selections[1]);
        ASSERT_TRUE(view.show());
        const std::vector<SelectionItemState> before = selectionSliceState(view.slice());
        SliceSelectEventLog log;
        // The convert menu is driven by the target model's name.
        emit view.mediator().getConvertMenu()->triggered(c.target);
        // The items keep their place on the slice.
        EXPECT_EQ(selectionSliceState(view.slice()), c.after);
        EXPECT_EQ(log.events.size(), c.announced ? 1u : 0u);
        // An undo step exists exactly when the convert announced a change.
        ASSERT_EQ(view.history().canUndo(), c.announced);
        if (!c.announced) continue;
        view.history().undo();
        EXPECT_FALSE(view.history().canUndo());
        EXPECT_EQ(selectionSliceState(view.slice()), before);
    }
}

TEST(VxSliceEditSelection, PropertiesEditTheFirstSelectedItem)
{
    SelectionScene scene;
    SliceEditView& view = scene.view;
    ASSERT_TRUE(view.show());
    {
        SCOPED_TRACE("nothing selected");
        // A dialog opened by mistake is closed at once, so that the test goes on.
        QWidget* opened = nullptr;
        // If the slot opened a modal dialog with its own event loop, this timer would fire inside
        // that loop and close the dialog, so the test records the mistake instead of hanging.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = modal;
                modal->close();
            }
        });
        guard.start(10);
        scene.tool().editSelectionProperties();
        QApplication::processEvents();
        EXPECT_EQ(opened, nullptr);
    }
    {
        SCOPED_TRACE("the line selected");
        // Only the line's middle vertex is selected.
        scene.select({"0000", "000", "010"});
        // Announces the new selection so the mediator enables Properties.
        view.selectionChanged();
        ASSERT_TRUE(view.mediator().getEditAction(M::Properties)->isEnabled());
        bool seen = false;
        // The driver receives the dialog while it is modal: it must be a VxModelItemDialog
        // parented to the canvas and naming the line's model.
        testing::ModalDialogDriver driver([&](QWidget* modal) {
            auto* dialog = qobject_cast<VxModelItemDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->parentWidget(), &view.canvas());
            // The first selected item is the line.
            EXPECT_EQ(dialog->nameEditor()->getName(), "lines");
            seen = true;
            // Rejecting the dialog applies nothing, so no undo step may appear.
            dialog->reject();
        });
        view.trigger(M::Properties);
        EXPECT_TRUE(seen);
        // The dialog does not linger as a child of the canvas once it is closed.
        EXPECT_TRUE(view.canvas().findChildren<VxModelItemDialog*>().isEmpty());
        EXPECT_FALSE(view.history().canUndo());
    }
}

} // namespace
} // namespace voxira
