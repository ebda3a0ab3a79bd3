/*
 * Tests the vertex edition tool of the slice edit view by driving its canvas with mouse, key,
 * tablet-free context-menu and action events, then checking the item's vertices, the status bar's
 * mode word, the override cursor, the floating tool bar, the mediator's lock requests and the
 * stack's undo history. EditionView loads one wholly selected item on slice 0 and starts the tool
 * through the mediator's EditPoints action, as a user would. The table-driven tests reuse one
 * shown widget, and each case reloads its item, which also empties the history. Every case ends
 * the tool first and only then counts, undoes and redoes the recorded steps, so the history is
 * checked in its settled state.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <string>

#include "core/foundation/Exception.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxItemDeletionAction.h"
#include "gui/shell/VxHistoryStep.h"
#include "gui/views/VxSliceEditWidgetMediatorEditionDelegate.h"
#include "gui/views/VxVertexEditionToolBar.h"
#include "tests/gui/views/SliceEditTestSupport.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/WindowActivation.h"

namespace voxira {
namespace {

using testing::Pixels;
using testing::sliceEditUndoSteps;
using testing::SliceEditView;
using EditionM = VxSliceEditWidgetMediator;
using EditionTool = VxSliceEditWidgetMediatorEditionDelegate;

// Warning texts compared verbatim with the prompt's text, so any change to the wording shown by
// the tool must be made here too.
const char* const editionClosedWarning = "You cannot remove any vertex from this contour.\n\n"
                                         "Reason: cannot make a closed contour with less than 3 "
                                         "vertices.";
const char* const editionOpenWarning = "You cannot remove any vertex from this contour.\n\n"
                                       "Reason: cannot make an open contour with less than 2 "
                                       "vertices.";
const char* const editionLastWarning =
    "You cannot remove this vertex.\n\nReason: it is the last one.";

// Square contour with sides of 30 pixels; since showSlice sets zoom 1 at origin (0, 0), these
// pixels are also the canvas points the gestures use.
const Pixels editionSquare = {{10, 10}, {40, 10}, {40, 40}, {10, 40}};
// The square without its last corner; as a contour, its closing segment runs from (40, 40) back to
// (10, 10) and passes through (25, 25).
const Pixels editionTriangle = {{10, 10}, {40, 10}, {40, 40}};

// A view on slice 0 holding one wholly selected item; start() runs the edition's action.
struct EditionView : SliceEditView {
    // A constructor cannot use ASSERT, so the result of showSlice is kept and each test asserts on
    // it before touching the canvas.
    EditionView() { shown = showSlice(0); }
    // Delegates to the default constructor so that the slice is shown before load works on the
    // canvas.
    EditionView(const char* modelName, const Pixels& points, float zoom = 1.0f) : EditionView()
    {
        load(modelName, points, zoom);
    }
    // Replaces the slice's items and the history by the one item, seen at the zoom.
    void load(const char* modelName, const Pixels& points, float zoom = 1.0f)
    {
        // clearSlice also empties the history, so the undo counts of a case see only that case's
        // steps.
        clearSlice(0);
        Model* model = doc.stack->getModel(doc.stack->getModelIndex(modelName));
        item = doc.addItem(model, doc.slice(0), points);
        // One '1' per vertex selects every vertex; a square gives "1111".
        testing::SliceViewsStack::select(item, std::string(points.size(), '1'));
        // The mediator learns of the new selection only through this event; the cases then expect
        // the EditPoints action to be enabled.
        selectionChanged();
        // Zoom and origin are reset after the load, so a canvas point is the image pixel times the
        // zoom: at 0.5, canvas (5, 10) is pixel (10, 20).
        canvas().setZoomFactor(zoom);
        canvas().setViewOrigin(QPoint(0, 0));
    }
    EditionTool& tool() { return *mediator().getEditionDelegate(); }
    Pixels vertices() const { return test::pixelsOf(item->getVertices()); }
    // Starts through the EditPoints action, not through the delegate's activate, so the action's
    // own path is what gets tested.
    void start() { mediator().getEditAction(EditionM::EditPoints)->trigger(); }

    ModelItem* item = nullptr;
    bool shown = false;
};

TEST(SliceEditEdition, EditsVerticesByGesture)
{
    using V = EditionView;
    // Presses at the first point, moves through the others with the left button held, and releases
    // at the last; a path of one point is a click.
    const auto dragPath = [](std::vector<QPoint> path) {
        return [path](V& v) {
            v.press(path.front());
            for (std::size_t i = 1; i < path.size(); ++i)
                v.drag(path[i]);
            v.release(path.back());
        };
    };
    // Calls a mode setter on the tool before the gesture; the delete and insert cases need it
    // because start is expected to begin in MOVE mode.
    const auto inMode = [](void (EditionTool::*mode)(), std::function<void(V&)> gesture) {
        return [mode, gesture](V& v) {
            (v.tool().*mode)();
            gesture(v);
        };
    };
    // Press and release at one point, with no move between them.
    const auto pressAt = [](QPoint p) { return [p](V& v) { v.click(p); }; };
    const auto toDelete = &EditionTool::setDeleteMode;
    const auto toInsert = &EditionTool::setInsertMode;

    // Fields left out of a case keep these defaults: a contour square seen at zoom 1.
    const struct {
        const char* name;
        const char* model = "contours";
        Pixels item = editionSquare;
        // At zoom 0.5, the press at (5, 10) lands on pixel (10, 20), 10 pixels from (10, 10), and
        // the drag to (6, 12) moves that vertex to (12, 24); the cases expect a move to pick
        // within 10 image pixels at both zooms, but a delete within 11 at zoom 1 and 12 at zoom
        // 0.5.
        float zoom = 1.0f;
        std::function<void(V&)> gesture;
        // Vertices after the gesture, in item order; an insertion on the top segment puts (25, 12)
        // between (10, 10) and (40, 10).
        Pixels after;
        // Undo steps the whole case records; a drag counts once however many moves it had, and a
        // move back to its start counts none.
        int steps;
        const char* warning = nullptr; // shown once, or never when null
        // The status bar's word after the gesture; a mode setter from inMode changes it from MOVE.
        const char* mode;
    } cases[] = {
        {.name = "a drag moves a vertex in one step",
         .gesture = dragPath({{10, 10}, {15, 12}, {20, 14}}),
         .after = {{20, 14}, {40, 10}, {40, 40}, {10, 40}},
         .steps = 1,
         .mode = "MOVE"},
        {.name = "a move picks a vertex 10 pixels away",
         .gesture = dragPath({{10, 20}, {12, 22}}),
         .after = {{12, 22}, {40, 10}, {40, 40}, {10, 40}},
         .steps = 1,
         .mode = "MOVE"},
        {.name = "a move misses a vertex 11 pixels away",
         .gesture = dragPath({{10, 21}, {12, 22}}),
         .after = editionSquare,
         .steps = 0,
         .mode = "MOVE"},
        {.name = "equally near vertices: the lower index moves",
         .item = {{10, 10}, {20, 10}, {20, 20}, {10, 20}},
         .gesture = dragPath({{15, 10}, {15, 5}}),
         .after = {{15, 5}, {20, 10}, {20, 20}, {10, 20}},
         .steps = 1,
         .mode = "MOVE"},
        {.name = "a drag back to the start leaves no step",
         .gesture = dragPath({{10, 10}, {15, 15}, {10, 10}}),
         .after = editionSquare,
         .steps = 0,
         .mode = "MOVE"},
        {.name = "a click without a drag leaves no step",
         .gesture = pressAt({10, 10}),
         .after = editionSquare,
         .steps = 0,
         .mode = "MOVE"},
        {.name = "a drag with two buttons moves nothing",
         .gesture =
             [](V& v) {
                 // The press reports left and right held together, and with two buttons the case
                 // expects nothing to move.
                 v.mouse(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton,
                         Qt::LeftButton | Qt::RightButton);
                 v.drag({20, 20});
                 v.release({20, 20});
             },
         .after = editionSquare,
         .steps = 0,
         .mode = "MOVE"},
        {.name = "at zoom 0.5 a move still reaches 10 pixels",
         .zoom = 0.5f,
         .gesture = dragPath({{5, 10}, {6, 12}}),
         .after = {{12, 24}, {40, 10}, {40, 40}, {10, 40}},
         .steps = 1,
         .mode = "MOVE"},
        {.name = "at zoom 0.5 a move misses 12 pixels",
         .zoom = 0.5f,
         .gesture = dragPath({{5, 11}, {6, 12}}),
         .after = editionSquare,
         .steps = 0,
         .mode = "MOVE"},
        {.name = "delete reaches 11 pixels at zoom 1",
         .gesture = inMode(toDelete, pressAt({10, 21})),
         .after = {{40, 10}, {40, 40}, {10, 40}},
         .steps = 1,
         .mode = "DELETE"},
        {.name = "delete misses 12 pixels at zoom 1",
         .gesture = inMode(toDelete, pressAt({10, 22})),
         .after = editionSquare,
         .steps = 0,
         .mode = "DELETE"},
        {.name = "delete reaches 12 pixels at zoom 0.5",
         .zoom = 0.5f,
         .gesture = inMode(toDelete, pressAt({5, 11})),
         .after = {{40, 10}, {40, 40}, {10, 40}},
         .steps = 1,
         .mode = "DELETE"},
        {.name = "a delete drag removes each vertex it passes down to the minimum",
         .item = {{10, 10}, {25, 5}, {40, 10}, {40, 40}, {10, 40}},
         .gesture = inMode(toDelete, dragPath({{10, 10}, {25, 5}, {40, 10}})),
         .after = {{40, 10}, {40, 40}, {10, 40}},
         .steps = 2,
         .warning = editionClosedWarning,
         .mode = "DELETE"},
        {.name = "deleting from a triangle is refused",
         .item = editionTriangle,
         .gesture = inMode(toDelete, pressAt({10, 10})),
         .after = editionTriangle,
         .steps = 0,
         .warning = editionClosedWarning,
         .mode = "DELETE"},
        {.name = "deleting from a two-vertex line is refused",
         .model = "lines",
         .item = {{10, 10}, {40, 10}},
         .gesture = inMode(toDelete, pressAt({10, 10})),
         .after = {{10, 10}, {40, 10}},
         .steps = 0,
         .warning = editionOpenWarning,
         .mode = "DELETE"},
        {.name = "deleting from a longer line",
         .model = "lines",
         .item = editionTriangle,
         .gesture = inMode(toDelete, pressAt({40, 10})),
         .after = {{10, 10}, {40, 40}},
         .steps = 1,
         .mode = "DELETE"},
        {.name = "deleting the only point is refused",
         .model = "points",
         .item = {{20, 20}},
         .gesture = inMode(toDelete, pressAt({20, 20})),
         .after = {{20, 20}},
         .steps = 0,
         .warning = editionLastWarning,
         .mode = "DELETE"},
        {.name = "deleting a point of a point set",
         .model = "points",
         .item = {{20, 20}, {30, 30}},
         .gesture = inMode(toDelete, pressAt({30, 30})),
         .after = {{20, 20}},
         .steps = 1,
         .mode = "DELETE"},
        {.name = "insert on a segment",
         .gesture = inMode(toInsert, pressAt({25, 12})),
         .after = {{10, 10}, {25, 12}, {40, 10}, {40, 40}, {10, 40}},
         .steps = 1,
         .mode = "INSERT"},
        {.name = "insert on the closing segment of a contour",
         .item = editionTriangle,
         .gesture = inMode(toInsert, pressAt({25, 25})),
         .after = {{10, 10}, {40, 10}, {40, 40}, {25, 25}},
         .steps = 1,
         .mode = "INSERT"},
        {.name = "a line has no closing segment",
         .model = "lines",
         .item = editionTriangle,
         .gesture = inMode(toInsert, pressAt({25, 25})),
         .after = editionTriangle,
         .steps = 0,
         .mode = "INSERT"},
        {.name = "insert beyond a segment end does nothing",
         .gesture = inMode(toInsert, pressAt({46, 8})),
         .after = editionSquare,
         .steps = 0,
         .mode = "INSERT"},
        {.name = "a drag in insert mode inserts once",
         .gesture = inMode(toInsert, dragPath({{25, 12}, {26, 12}, {30, 11}})),
         .after = {{10, 10}, {25, 12}, {40, 10}, {40, 40}, {10, 40}},
         .steps = 1,
         .mode = "INSERT"},
        {.name = "insert on a point set appends the press",
         .model = "points",
         .item = {{20, 20}},
         .gesture = inMode(toInsert, pressAt({50, 5})),
         .after = {{20, 20}, {50, 5}},
         .steps = 1,
         .mode = "INSERT"},
    };
    // One shown view serves all cases; load resets the slice, the selection and the history for
    // each.
    EditionView view;
    ASSERT_TRUE(view.shown);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.load(c.model, c.item, c.zoom);
        ASSERT_TRUE(view.enabled(EditionM::EditPoints));
        // A fresh prompter for each case, given an Ok answer only when the case expects a warning
        // to be shown.
        testing::ScriptedPrompter prompter;
        if (c.warning) prompter.answerButton(QMessageBox::Ok);
        // Made before start, so it sees exactly two requests per case: true from start and false
        // from cancel.
        QSignalSpy lock(&view.mediator(), &EditionM::lockRequested);
        view.start();
        ASSERT_TRUE(view.tool().isActive());
        EXPECT_EQ(view.tool().getItem(), view.item);
        // Whatever mode the previous case ended in, a new start is expected to show MOVE.
        EXPECT_EQ(view.statusBar.getModeText(), "MOVE");

        c.gesture(view);
        EXPECT_EQ(view.vertices(), c.after);
        EXPECT_TRUE(view.tool().isActive());
        EXPECT_EQ(view.statusBar.getModeText(), c.mode);
        // While the tool is active, a pointing-hand override cursor is expected; after cancel, no
        // override cursor at all.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(view.tool().getToolBar()->isVisible());
        ASSERT_EQ(lock.size(), 1);
        EXPECT_TRUE(lock[0][0].toBool());
        if (c.warning) {
            ASSERT_EQ(prompter.requests().size(), 1u);
            EXPECT_EQ(prompter.last().icon, QMessageBox::Warning);
            EXPECT_EQ(prompter.last().title, "Warning");
            EXPECT_EQ(prompter.last().text, c.warning);
            EXPECT_EQ(prompter.last().parent, &view.canvas());
        } else {
            EXPECT_TRUE(prompter.requests().empty());
        }

        // The tool is ended before the history is read, so a gesture still open in the tool cannot
        // change the count.
        view.tool().cancel();
        EXPECT_FALSE(view.tool().isActive());
        EXPECT_EQ(view.tool().getItem(), nullptr);
        EXPECT_FALSE(view.tool().getToolBar()->isVisible());
        EXPECT_EQ(view.statusBar.getModeText(), "");
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        ASSERT_EQ(lock.size(), 2);
        EXPECT_FALSE(lock[1][0].toBool());

        // sliceEditUndoSteps undoes and then redoes everything, leaving the history as it found
        // it, so the undo and redo below start from the end state.
        EXPECT_EQ(sliceEditUndoSteps(view.history()), c.steps);
        for (int i = 0; i < c.steps; ++i)
            view.history().undo();
        // Undoing every step must give the loaded vertices back; the delete drag's two removals
        // restore all five corners.
        EXPECT_EQ(view.vertices(), c.item);
        for (int i = 0; i < c.steps; ++i)
            view.history().redo();
        EXPECT_EQ(view.vertices(), c.after);
    }
}

TEST(SliceEditEdition, ShowsItsModesInTheToolBarAndTheContextMenu)
{
    EditionView view("contours", editionSquare);
    ASSERT_TRUE(view.shown);
    EditionTool& tool = view.tool();
    VxVertexEditionToolBar* bar = tool.getToolBar();
    EXPECT_EQ(bar->windowTitle(), "Vertex edition tools");
    EXPECT_FALSE(bar->isVisible());
    // The vertex edition tool bar holds a QToolBar child, and the actions are read from that child
    // in display order.
    auto* toolBar = bar->findChild<QToolBar*>();
    ASSERT_NE(toolBar, nullptr);
    QStringList texts;
    for (const QAction* a : toolBar->actions())
        texts.append(a->text());
    EXPECT_EQ(texts, (QStringList{"Move points", "Insert points", "Delete points", "End edition"}));
    for (EditionTool::ToolIndex i :
         {EditionTool::MovePoints, EditionTool::InsertPoints, EditionTool::DeletePoints}) {
        EXPECT_TRUE(tool.getToolAction(i)->isCheckable());
        EXPECT_FALSE(tool.getToolAction(i)->icon().isNull());
        // The three mode actions are expected to carry 32 by 32 icons, while End edition has none.
        EXPECT_EQ(tool.getToolAction(i)->icon().availableSizes().value(0), QSize(32, 32));
    }
    EXPECT_TRUE(tool.getToolAction(EditionTool::EndEdition)->icon().isNull());
    EXPECT_TRUE(tool.getToolAction(EditionTool::MovePoints)->isChecked());
    // Equal minimum and maximum sizes mean the bar cannot be resized.
    EXPECT_EQ(bar->minimumSize(), bar->maximumSize());

    // Starting twice is no error; the tool bar sits at the canvas's corner.
    testing::ScriptedPrompter prompter;
    view.start();
    // A second start on an active tool must raise no prompt and keep the tool in move mode.
    view.start();
    EXPECT_TRUE(prompter.requests().empty());
    ASSERT_TRUE(tool.isActive());
    EXPECT_EQ(tool.getMode(), EditionTool::MoveMode);
    EXPECT_TRUE(bar->isVisible());
    // Polled with qWaitFor rather than read at once; the bar is expected at the global position of
    // canvas point (10, 10).
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return bar->pos() == view.canvas().mapToGlobal(QPoint(10, 10)); }));

    // The tool bar's actions switch the mode and its word.
    const struct {
        EditionTool::ToolIndex action;
        int mode;
        const char* text;
    } modes[] = {
        {EditionTool::InsertPoints, EditionTool::InsertMode, "INSERT"},
        {EditionTool::DeletePoints, EditionTool::DeleteMode, "DELETE"},
        {EditionTool::MovePoints, EditionTool::MoveMode, "MOVE"},
    };
    // The order ends on MOVE, so the checks after the loop start from move mode.
    for (const auto& m : modes) {
        SCOPED_TRACE(m.text);
        tool.getToolAction(m.action)->trigger();
        EXPECT_EQ(tool.getMode(), m.mode);
        EXPECT_EQ(view.statusBar.getModeText(), m.text);
        EXPECT_TRUE(tool.getToolAction(m.action)->isChecked());
    }
    // A mode stored by setMode leaves the word and the actions alone.
    tool.setMode(EditionTool::DeleteMode);
    EXPECT_EQ(view.statusBar.getModeText(), "MOVE");
    EXPECT_TRUE(tool.getToolAction(EditionTool::MovePoints)->isChecked());
    // Goes back to move mode through the setter that also updates the word and the checked action,
    // so the display agrees with the mode again.
    tool.setMoveMode();

    QMenu built;
    // The built menu keeps the separator, shown here as "|", to check that it sits just before End
    // edition.
    tool.buildContextMenu(built);
    QStringList entries;
    for (const QAction* a : built.actions())
        entries.append(a->isSeparator() ? QStringLiteral("|") : a->text());
    EXPECT_EQ(entries,
              (QStringList{"Move points", "Insert points", "Delete points", "|", "End edition"}));

    // A right click opens the tool's menu, not the view's; its "End edition" ends the tool.
    QStringList shown;
    // A zero-delay timer fires once the event loop turns, which here happens while the menu is
    // open; it records the popup's entries and closes it, so that sendEvent below can return.
    QTimer::singleShot(0, [&shown] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* a : menu->actions())
                if (!a->isSeparator()) shown.append(a->text());
            menu->close();
        }
    });
    const QPoint at(30, 30);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.canvas().mapToGlobal(at));
    QApplication::sendEvent(&view.canvas(), &event);
    EXPECT_TRUE(event.isAccepted());
    // The timer skips separators, so this list has no "|" unlike the built menu.
    EXPECT_EQ(shown, (QStringList{"Move points", "Insert points", "Delete points", "End edition"}));
    EXPECT_TRUE(tool.isActive());
    tool.getToolAction(EditionTool::EndEdition)->trigger();
    EXPECT_FALSE(tool.isActive());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Escape, through the "Cancel" shortcut, ends a new run.
    view.start();
    ASSERT_TRUE(tool.isActive());
    // The Escape shortcut needs the widget's window active for input and the canvas focused.
    ASSERT_TRUE(voxira::testing::activateForInput(&view.widget));
    view.canvas().setFocus();
    QTest::keyClick(&view.canvas(), Qt::Key_Escape);
    EXPECT_FALSE(tool.isActive());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(view.statusBar.getModeText(), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Idle, the tool lets the canvas's events pass (to the selection tool).
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(10, 10), QPointF(view.canvas().mapToGlobal(QPoint(10, 10))),
                          Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        // Called directly through the QObject interface; false means the idle tool left the event
        // for the canvas's other handlers.
        EXPECT_FALSE(static_cast<QObject&>(tool).eventFilter(&view.canvas(), &event));
    }
}

TEST(SliceEditEdition, PicksTheLastSelectedItemAndNeedsOne)
{
    SliceEditView view;
    // Both items are added before showSlice, so the shown slice holds them; the tool has nothing
    // selected yet.
    ModelItem* first = view.doc.addItem(view.doc.contours, view.doc.slice(0), editionSquare);
    ModelItem* second = view.doc.addItem(view.doc.lines, view.doc.slice(0), editionTriangle);
    ASSERT_TRUE(view.showSlice(0));
    EditionTool& tool = *view.mediator().getEditionDelegate();
    QSignalSpy lock(&view.mediator(), &EditionM::lockRequested);

    // With nothing selected, activate must neither start the tool nor request a lock.
    tool.activate();
    EXPECT_FALSE(tool.isActive());
    EXPECT_TRUE(lock.isEmpty());

    // Selection strings have one character per vertex: the first vertex of the square, then the
    // middle vertex of the line.
    testing::SliceViewsStack::select(first, "1000");
    testing::SliceViewsStack::select(second, "010");
    tool.activate();
    ASSERT_TRUE(tool.isActive());
    // Of two selected items, the one selected last is taken.
    EXPECT_EQ(tool.getItem(), second);
    tool.deactivate();
    // Deactivating an idle tool is expected to throw ProgramError.
    EXPECT_THROW(tool.deactivate(), ProgramError);
}

TEST(SliceEditEdition, EndsADragAsAReleaseWould)
{
    const struct {
        const char* name;
        std::function<void(EditionView&)> end;
    } cases[] = {
        {"Escape",
         [](EditionView& v) {
             ASSERT_TRUE(voxira::testing::activateForInput(&v.widget));
             QTest::keyClick(&v.canvas(), Qt::Key_Escape);
         }},
        {"End edition",
         [](EditionView& v) { v.tool().getToolAction(EditionTool::EndEdition)->trigger(); }},
    };
    EditionView view;
    ASSERT_TRUE(view.shown);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.load("contours", editionSquare);
        view.start();
        // A move-mode drag of vertex (10, 10) is under way when the tool is ended.
        view.press({10, 10});
        view.drag({20, 14});
        c.end(view);
        EXPECT_FALSE(view.tool().isActive());
        // After the end, no tool is expected to accept the late release.
        EXPECT_FALSE(view.release({20, 14}));
        // Ending keeps the vertex where the drag left it and records the move as one step, just as
        // a release would.
        EXPECT_EQ(view.vertices(), (Pixels{{20, 14}, {40, 10}, {40, 40}, {10, 40}}));
        EXPECT_EQ(sliceEditUndoSteps(view.history()), 1);
        view.history().undo();
        EXPECT_EQ(view.vertices(), editionSquare);
    }
}

TEST(SliceEditEdition, EndsWhenItsItemLeavesTheSlice)
{
    const struct {
        const char* name;
        // Says whether a press and drag are under way before the item is deleted; next is the
        // input the tool gets afterwards.
        bool dragging;
        std::function<void(EditionView&)> next;
    } cases[] = {
        {"a press", false,
         [](EditionView& v) {
             v.press({10, 10});
         }},
        {"a drag step", true,
         [](EditionView& v) {
             v.drag({25, 16});
         }},
        {"a release", true,
         [](EditionView& v) {
             v.release({20, 14});
         }},
        {"an insertion", false,
         [](EditionView& v) {
             v.tool().setInsertMode();
             v.press({25, 12});
         }},
        {"a removal", false,
         [](EditionView& v) {
             v.tool().setDeleteMode();
             v.press({10, 10});
         }},
        {"ending the edition", true, [](EditionView& v) { v.tool().cancel(); }},
    };
    EditionView view;
    ASSERT_TRUE(view.shown);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.load("contours", editionSquare);
        view.start();
        if (c.dragging) {
            view.press({10, 10});
            view.drag({20, 14});
        }
        // Read before the deletion; view.item is read again after it, and the cases expect the
        // next input to leave these vertices unchanged.
        const Pixels before = view.vertices();
        // The item is deleted as the "Delete" action does, while the tool runs.
        {
            // The step's scope records the deletion as one history entry once committed, the same
            // way the Delete action records it.
            VxHistoryStep step(view.history());
            step.push(new VxItemDeletionAction(view.item), true);
            step.commit();
        }
        ASSERT_EQ(view.doc.slice(0)->getNumItems(), 0);
        // The tool must notice on this input that its item has left the slice and end without
        // editing it.
        c.next(view);
        EXPECT_FALSE(view.tool().isActive());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(view.tool().getToolBar()->isVisible());
        EXPECT_EQ(view.vertices(), before);
        // Only the deletion was recorded; taking it back gives the item as it was deleted.
        EXPECT_EQ(sliceEditUndoSteps(view.history()), 1);
        // Undoing the single step must put the item back on the slice with the vertices it had
        // when it was deleted.
        view.history().undo();
        EXPECT_EQ(view.doc.slice(0)->getNumItems(), 1);
        EXPECT_EQ(view.vertices(), before);
    }
}

} // namespace
} // namespace voxira
