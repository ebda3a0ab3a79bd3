/*
 * Exercises the slice edit mediator's creation tool, which builds a new model item vertex by
 * vertex from clicks, drags, pen events and keys. Each case starts the tool by emitting the manual
 * menu's triggered signal with a model name and plays a gesture on a freshly cleared slice 0. It
 * then checks whether the tool is still building, the vertices or items left afterwards, the undo
 * steps, any warning box, the status text, the override cursor and the lock signal. A scripted
 * prompter records warning boxes and answers them, and a scoped helper sets the automatic
 * decimation preference for each case.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMenu>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxMenu.h"
#include "gui/shell/VxPreferences.h"
#include "gui/views/VxSliceEditWidgetMediatorCreationDelegate.h"
#include "tests/gui/views/SliceEditTestSupport.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/WindowActivation.h"

namespace voxira {
namespace {

using testing::Pixels;
using testing::sliceEditItemsOf;
using testing::sliceEditUndoSteps;
using testing::SliceEditView;
using CreationM = VxSliceEditWidgetMediator;

// The exact texts of the warnings raised when Return ends an item with too few vertices; compared
// in full.
const char* const creationClosedWarning =
    "Cannot create a closed contour with less than 3 points.\n\nCreation canceled.";
const char* const creationOpenWarning =
    "Cannot create an open contour with less than 2 points.\n\nCreation canceled.";

// Sets the automatic decimation preference for its lifetime.
struct CreationAutoDecimation {
    // Preferences are reloaded after each write so that the value takes effect at once.
    explicit CreationAutoDecimation(bool on)
    {
        QSettings().setValue("preferences/autoDecimation", on);
        VxPreferences::load();
    }
    ~CreationAutoDecimation()
    {
        // False is written and loaded before the key is removed, so the loaded preferences are
        // left with decimation off.
        QSettings().setValue("preferences/autoDecimation", false);
        VxPreferences::load();
        QSettings().remove("preferences/autoDecimation");
    }
};

// Finds a model of the view's stack by name, through its index.
Model* creationModel(SliceEditView& view, const char* name)
{
    return view.doc.stack->getModel(view.doc.stack->getModelIndex(name));
}

TEST(SliceEditCreation, BuildsItemsFromGestures)
{
    using View = SliceEditView;
    const auto clicks = [](std::vector<QPoint> points) {
        return [points](View& v) {
            for (const QPoint& p : points)
                v.click(p);
        };
    };
    const auto then = [](std::function<void(View&)> first, std::function<void(View&)> second) {
        return [first, second](View& v) {
            first(v);
            second(v);
        };
    };
    const auto key = [](Qt::Key k) { return [k](View& v) { v.key(k); }; };

    // Unset fields default to the contours model, decimation off, no prior items, a tool that has
    // ended and no created items. In that last case the items present before the gesture are
    // expected unchanged.
    const struct {
        const char* name;
        const char* model = "contours";
        bool autoDecimation = false;
        std::function<void(View&)> setup = [](View&) {}; // items already on slice 0
        std::function<void(View&)> gesture;
        bool active = false;              // still building afterwards
        Pixels building = {};             // the item being built, when active
        std::vector<Pixels> created = {}; // the model's items on slice 0 afterwards
        int steps = 0;
        const char* warning = nullptr;
    } cases[] = {
        {.name = "two presses on one pixel add one vertex",
         .gesture = clicks({{10, 10}, {10, 10}, {20, 10}}),
         .active = true,
         .building = {{10, 10}, {20, 10}},
         .steps = 0},
        {.name = "a drag on a contour adds each new pixel",
         .gesture =
             [](View& v) {
                 v.press({10, 10});
                 v.drag({11, 10});
                 // The repeated drag to (11, 10) checks that a pixel already last in the list is
                 // not added a second time.
                 v.drag({11, 10});
                 v.drag({12, 11});
                 v.release({12, 11});
             },
         .active = true,
         .building = {{10, 10}, {11, 10}, {12, 11}},
         .steps = 0},
        {.name = "a drag on a point set adds nothing",
         .model = "points",
         .gesture =
             [](View& v) {
                 v.press({10, 10});
                 v.drag({11, 10});
                 v.drag({12, 12});
                 v.release({12, 12});
             },
         .active = true,
         .building = {{10, 10}},
         .steps = 0},
        {.name = "a drag with two buttons adds nothing",
         .gesture =
             [](View& v) {
                 // With two buttons held the drag is ignored, so the contour stays active and
                 // empty.
                 v.drag({11, 10}, Qt::LeftButton | Qt::MiddleButton);
             },
         .active = true,
         .steps = 0},
        {.name = "points outside the image are refused",
         .gesture = clicks({{64, 10}, {10, 10}, {10, 64}, {-1, 5}}),
         .active = true,
         .building = {{10, 10}},
         .steps = 0},
        {.name = "backspace takes the last vertex back",
         .gesture = then(clicks({{10, 10}, {20, 10}}), key(Qt::Key_Backspace)),
         .active = true,
         .building = {{10, 10}},
         .steps = 0},
        {.name = "backspace on one vertex ends the creation",
         .gesture = then(clicks({{10, 10}}), key(Qt::Key_Backspace)),
         .steps = 0},
        {.name = "backspace on no vertex does nothing",
         .gesture = key(Qt::Key_Backspace),
         .active = true,
         .steps = 0},
        {.name = "other keys do nothing",
         .gesture = then(clicks({{10, 10}}), key(Qt::Key_A)),
         .active = true,
         .building = {{10, 10}},
         .steps = 0},
        {.name = "return without a vertex ends silently",
         .gesture = key(Qt::Key_Return),
         .steps = 0},
        {.name = "return with two vertices on a contour warns",
         .gesture = then(clicks({{10, 10}, {20, 10}}), key(Qt::Key_Return)),
         .steps = 0,
         .warning = creationClosedWarning},
        {.name = "return with one vertex on a line warns",
         .model = "lines",
         .gesture = then(clicks({{10, 10}}), key(Qt::Key_Return)),
         .steps = 0,
         .warning = creationOpenWarning},
        {.name = "return with two vertices on a line creates it",
         .model = "lines",
         .gesture = then(clicks({{10, 10}, {20, 10}}), key(Qt::Key_Return)),
         .created = {{{10, 10}, {20, 10}}},
         .steps = 1},
        {.name = "a double click ends a contour",
         .gesture =
             [](View& v) {
                 v.click({10, 10});
                 v.click({30, 10});
                 v.doubleClick({30, 30});
             },
         .created = {{{10, 10}, {30, 10}, {30, 30}}},
         .steps = 1},
        {.name = "a contour drawn the other way round is reversed",
         .gesture = then(clicks({{10, 10}, {30, 30}, {30, 10}}), key(Qt::Key_Return)),
         .created = {{{30, 10}, {30, 30}, {10, 10}}},
         .steps = 1},
        {.name = "a point set becomes an item",
         .model = "points",
         .gesture = then(clicks({{10, 10}, {20, 30}}), key(Qt::Key_Return)),
         .created = {{{10, 10}, {20, 30}}},
         .steps = 1},
        {.name = "a point set joins the model's item of the slice",
         .model = "points",
         .setup =
             [](View& v) {
                 // An existing point set on slice 0; the new points are appended after its own
                 // vertex.
                 v.doc.addItem(v.doc.points, v.doc.slice(0), {{50, 50}});
             },
         .gesture = then(clicks({{10, 10}, {20, 30}}), key(Qt::Key_Return)),
         .created = {{{50, 50}, {10, 10}, {20, 30}}},
         .steps = 1},
        {.name = "a point set passes by an item with its own colour",
         .model = "points",
         .setup =
             [](View& v) {
                 ModelItem* item = v.doc.addItem(v.doc.points, v.doc.slice(0), {{50, 50}});
                 // Properties of its own set this item apart, so the new point forms a second item
                 // instead of joining it.
                 item->getProperties().setThickness(4.0f);
             },
         .gesture = then(clicks({{10, 10}}), key(Qt::Key_Return)),
         .created = {{{50, 50}}, {{10, 10}}},
         .steps = 1},
        {.name = "decimation off keeps collinear vertices",
         .gesture = then(clicks({{10, 10}, {20, 10}, {30, 10}, {30, 30}}), key(Qt::Key_Return)),
         .created = {{{10, 10}, {20, 10}, {30, 10}, {30, 30}}},
         .steps = 1},
        {.name = "decimation removes collinear vertices",
         .autoDecimation = true,
         .gesture = then(clicks({{10, 10}, {20, 10}, {30, 10}, {30, 30}}), key(Qt::Key_Return)),
         .created = {{{10, 10}, {30, 10}, {30, 30}}},
         .steps = 1},
        {.name = "a straight contour keeps its drawn vertices",
         .autoDecimation = true,
         .gesture = then(clicks({{10, 10}, {20, 10}, {30, 10}}), key(Qt::Key_Return)),
         .created = {{{10, 10}, {20, 10}, {30, 10}}},
         .steps = 1},
        {.name = "decimation keeps the open end of a line",
         .model = "lines",
         .autoDecimation = true,
         .gesture = then(clicks({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}}), key(Qt::Key_Return)),
         .created = {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}}},
         .steps = 1},
        {.name = "a straight line decimates to its ends",
         .model = "lines",
         .autoDecimation = true,
         .gesture = then(clicks({{10, 10}, {20, 10}, {30, 10}}), key(Qt::Key_Return)),
         .created = {{{10, 10}, {30, 10}}},
         .steps = 1},
        {.name = "point sets are not decimated",
         .model = "points",
         .autoDecimation = true,
         .gesture = then(clicks({{10, 10}, {20, 10}, {30, 10}}), key(Qt::Key_Return)),
         .created = {{{10, 10}, {20, 10}, {30, 10}}},
         .steps = 1},
        {.name = "a right press discards the item",
         .gesture =
             [](View& v) {
                 v.click({10, 10});
                 v.click({20, 10});
                 v.press({20, 20}, Qt::RightButton);
             },
         .steps = 0},
        {.name = "a pen draws above a quarter of its pressure",
         .gesture =
             [](View& v) {
                 // A pressure of 0.2 is below the quarter threshold, so the first press and the
                 // last move add nothing; at 0.5 the press and the move each add a vertex.
                 v.pen(QEvent::TabletPress, {10, 10}, 0.2);
                 v.pen(QEvent::TabletPress, {12, 10}, 0.5);
                 v.pen(QEvent::TabletMove, {13, 11}, 0.5);
                 v.pen(QEvent::TabletMove, {14, 12}, 0.2);
                 v.pen(QEvent::TabletRelease, {14, 12}, 0.0);
             },
         .active = true,
         .building = {{12, 10}, {13, 11}},
         .steps = 0},
        {.name = "a pen moved on a point set adds nothing",
         .model = "points",
         .gesture =
             [](View& v) {
                 v.pen(QEvent::TabletPress, {12, 10}, 0.5);
                 v.pen(QEvent::TabletMove, {13, 11}, 0.5);
             },
         .active = true,
         .building = {{12, 10}},
         .steps = 0},
        {.name = "X adds the pixel under the mouse cursor",
         .gesture =
             [](View& v) {
                 // X takes the pixel under the current cursor, so the test waits until the
                 // platform reports the cursor at widget point (15, 25). That is pixel (15, 25),
                 // since clicks here map each widget pixel to one image pixel.
                 QCursor::setPos(v.canvas().mapToGlobal(QPoint(15, 25)));
                 EXPECT_TRUE(QTest::qWaitFor(
                     [&v] { return v.canvas().mapFromGlobal(QCursor::pos()) == QPoint(15, 25); }));
                 v.key(Qt::Key_X);
             },
         .active = true,
         .building = {{15, 25}},
         .steps = 0},
    };
    SliceEditView view;
    ASSERT_TRUE(view.showSlice(0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With decimation on, collinear middle vertices go from contours and lines, but a straight
        // three-vertex contour keeps all three, and point sets are never decimated.
        CreationAutoDecimation decimation(c.autoDecimation);
        // Clearing slice 0 on each pass keeps earlier cases' items out; setup then adds this
        // case's own.
        view.clearSlice(0);
        c.setup(view);
        CreationM& m = view.mediator();
        VxSliceEditWidgetMediatorCreationDelegate& tool = *m.getCreationDelegate();
        Model* model = creationModel(view, c.model);
        const std::vector<Pixels> before = sliceEditItemsOf(*view.doc.slice(0), model);
        testing::ScriptedPrompter prompter;
        // The prompter answers OK only when a warning is expected; every box raised is kept in its
        // requests for the checks below.
        if (c.warning) prompter.answerButton(QMessageBox::Ok);
        // lockRequested carries true when creation starts and false when it ends, so an active
        // case sees one emission and a finished one two.
        QSignalSpy lock(&m, &CreationM::lockRequested);

        // Starts the tool as the menu would, with the model name as the triggered text.
        emit m.getManualMenu()->triggered(QString::fromLatin1(c.model));
        ASSERT_TRUE(tool.isActive());
        ASSERT_NE(tool.getItem(), nullptr);
        EXPECT_EQ(tool.getItem()->getModel(), model);
        EXPECT_EQ(tool.getItem()->getSlice(), view.doc.slice(0));
        EXPECT_EQ(view.statusBar.getModeText(), "CREATE");
        c.gesture(view);

        EXPECT_EQ(tool.isActive(), c.active);
        if (c.active) {
            ASSERT_NE(tool.getItem(), nullptr);
            EXPECT_EQ(test::pixelsOf(tool.getItem()->getVertices()), c.building);
            EXPECT_EQ(view.canvas().getEditedItem(), tool.getItem());
            EXPECT_EQ(view.statusBar.getModeText(), "CREATE");
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
            ASSERT_EQ(lock.size(), 1);
            EXPECT_TRUE(lock[0][0].toBool());
            // Cancelled so that the next case starts idle; the checks below then also cover what
            // cancel leaves behind.
            tool.cancel();
        } else {
            EXPECT_EQ(tool.getItem(), nullptr);
            EXPECT_EQ(view.statusBar.getModeText(), "READY");
            ASSERT_EQ(lock.size(), 2);
            EXPECT_FALSE(lock[1][0].toBool());
        }
        // Whether the tool was cancelled or finished, the canvas edits no item and the override
        // cursor is gone.
        EXPECT_EQ(view.canvas().getEditedItem(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        // An empty expectation means the slice holds what it held before. A contour whose points
        // come in the opposite turning order is stored reversed, as (10,10), (30,30), (30,10)
        // becomes (30,10), (30,30), (10,10).
        std::vector<Pixels> created = c.created;
        if (created.empty()) created = before;
        EXPECT_EQ(sliceEditItemsOf(*view.doc.slice(0), model), created);
        EXPECT_EQ(sliceEditUndoSteps(view.history()), c.steps);
        if (c.warning) {
            ASSERT_EQ(prompter.requests().size(), 1u);
            EXPECT_EQ(prompter.last().icon, QMessageBox::Warning);
            EXPECT_EQ(prompter.last().title, "User error");
            EXPECT_EQ(prompter.last().text, c.warning);
        } else {
            EXPECT_TRUE(prompter.requests().empty());
        }
        // Undo must restore exactly the earlier items and redo the created ones, including points
        // joined into an existing item.
        if (c.steps > 0) {
            view.history().undo();
            EXPECT_EQ(sliceEditItemsOf(*view.doc.slice(0), model), before);
            view.history().redo();
            EXPECT_EQ(sliceEditItemsOf(*view.doc.slice(0), model), created);
        }
        // Every model keeps its other items; the slice shows no item of another model.
        EXPECT_EQ(view.doc.slice(0)->getNumItems(), model->getNumItems());
    }
}

TEST(SliceEditCreation, KeepsOtherToolsAndTheContextMenuOutWhileBuilding)
{
    SliceEditView view;
    ModelItem* other = view.doc.addItem(view.doc.lines, view.doc.slice(0), {{40, 40}, {50, 50}});
    ASSERT_TRUE(view.showSlice(0));
    CreationM& m = view.mediator();
    VxSliceEditWidgetMediatorCreationDelegate& tool = *m.getCreationDelegate();
    emit m.getManualMenu()->triggered(QStringLiteral("contours"));
    ASSERT_TRUE(tool.isActive());

    // No popup opens; a press on another item adds a vertex and selects nothing.
    bool popupShown = false;
    // A timer firing at 0 ms closes any popup that shows and records that it did, so the test
    // neither blocks nor misses one.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&popupShown] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popupShown = true;
            popup->close();
        }
    });
    closer.start(0);
    const QPoint at(40, 40);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view.canvas().mapToGlobal(at));
    QApplication::sendEvent(&view.canvas(), &menu);
    EXPECT_TRUE(menu.isAccepted());
    EXPECT_TRUE(view.press(at));
    EXPECT_TRUE(view.release(at));
    // The short wait lets the timer run while a popup could be open.
    QTest::qWait(20);
    closer.stop();
    EXPECT_FALSE(popupShown);
    EXPECT_TRUE(other->getSelection().isEmpty());
    EXPECT_EQ(test::pixelsOf(tool.getItem()->getVertices()), (Pixels{{40, 40}}));

    // A second start is refused in a box and the drawing goes on.
    testing::ScriptedPrompter prompter;
    prompter.answerButton(QMessageBox::Ok);
    // A second start while building is refused in an error box, and the first item keeps growing.
    emit m.getManualMenu()->triggered(QStringLiteral("lines"));
    ASSERT_EQ(prompter.requests().size(), 1u);
    EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
    EXPECT_EQ(prompter.last().text, "Activating already active delegate");
    EXPECT_TRUE(tool.isActive());
    EXPECT_EQ(tool.getItem()->getModel(), view.doc.contours);

    // Escape reaches "Cancel" through the shortcut.
    ASSERT_TRUE(voxira::testing::activateForInput(&view.widget));
    // The window is made active and the canvas focused so that the Escape shortcut can fire.
    view.canvas().setFocus();
    QTest::keyClick(&view.canvas(), Qt::Key_Escape);
    EXPECT_FALSE(tool.isActive());
    EXPECT_EQ(view.canvas().getEditedItem(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(view.statusBar.getModeText(), "READY");
    // Only the line item remains and no undo step exists, so cancelling left no trace.
    EXPECT_EQ(view.doc.slice(0)->getNumItems(), 1);
    EXPECT_FALSE(view.history().canUndo());

    // Idle, the tool lets every event pass.
    EXPECT_FALSE(view.key(Qt::Key_Return));
    // When no creation is active, key and pen events return false and are not consumed.
    EXPECT_FALSE(view.pen(QEvent::TabletPress, at, 0.5));
}

TEST(SliceEditCreation, IgnoresUnknownModelsAndPressesBeforeTheImage)
{
    SliceEditView view;
    view.widget.setSlice(*view.doc.slice(0));
    CreationM& m = view.mediator();
    VxSliceEditWidgetMediatorCreationDelegate& tool = *m.getCreationDelegate();
    QSignalSpy lock(&m, &CreationM::lockRequested);

    // An unknown model name starts nothing: no lock request and no cursor.
    emit m.getManualMenu()->triggered(QStringLiteral("no such model"));
    EXPECT_FALSE(tool.isActive());
    EXPECT_TRUE(lock.isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The image is requested but not there yet: the press is taken and adds nothing.
    emit m.getManualMenu()->triggered(QStringLiteral("points"));
    ASSERT_TRUE(tool.isActive());
    ASSERT_FALSE(view.canvas().getImageProxy()->hasImage());
    EXPECT_TRUE(view.press({10, 10}));
    EXPECT_EQ(tool.getItem()->getNumVertices(), 0);
    // Before the image arrives the press is consumed, yet no vertex is added, and addPoint refuses
    // too.
    EXPECT_FALSE(tool.addPoint({10, 10}));

    ASSERT_TRUE(QTest::qWaitFor([&view] { return view.canvas().getImageProxy()->hasImage(); }));
    // Best fit is turned off before zoom 1 is set, so that widget point (10, 10) is image pixel
    // (10, 10).
    view.canvas().setBestFit(false, true);
    view.canvas().setZoomFactor(1.0f);
    EXPECT_TRUE(tool.addPoint({10, 10}));
    EXPECT_EQ(tool.getItem()->getNumVertices(), 1);
    // Applying the one-vertex point set makes one item in one undo step.
    tool.apply();
    EXPECT_EQ(view.doc.slice(0)->getNumItems(), 1);
    EXPECT_EQ(sliceEditUndoSteps(view.history()), 1);
}

TEST(SliceEditCreation, ZoomAndOriginPlaceTheVertices)
{
    // Pixel = widget point / zoom + origin, rounded down. At zoom 2, (21, 41) gives (10.5, 20.5),
    // so (10, 20). At zoom 0.5, (10, 20) gives (20, 40). At zoom 2 from origin (8, 4), it gives
    // (10, 20) + (8, 4) = (18, 24).
    const struct {
        const char* name;
        float zoom;
        QPoint origin;
        QPoint at;
        Pixels vertex;
    } cases[] = {
        {"zoom 2", 2.0f, {0, 0}, {21, 41}, {{10, 20}}},
        {"zoom 0.5", 0.5f, {0, 0}, {10, 20}, {{20, 40}}},
        {"zoom 2 from an origin", 2.0f, {8, 4}, {21, 41}, {{18, 24}}},
    };
    SliceEditView view;
    ASSERT_TRUE(view.showSlice(0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view.canvas().setZoomFactor(c.zoom);
        view.canvas().setViewOrigin(c.origin);
        // Asserted so that an origin the canvas did not accept fails here rather than in the
        // vertex check.
        ASSERT_EQ(view.canvas().getOrigin(), c.origin);
        CreationM& m = view.mediator();
        emit m.getManualMenu()->triggered(QStringLiteral("points"));
        view.click(c.at);
        EXPECT_EQ(test::pixelsOf(m.getCreationDelegate()->getItem()->getVertices()), c.vertex);
        m.getCreationDelegate()->cancel();
    }
}

TEST(SliceEditCreation, LeavesNothingBehindWhenAStepFailsOrTheViewGoes)
{
    SliceEditView view;
    ASSERT_TRUE(view.showSlice(0));
    CreationM& m = view.mediator();
    VxSliceEditWidgetMediatorCreationDelegate& tool = *m.getCreationDelegate();
    emit m.getManualMenu()->triggered(QStringLiteral("contours"));
    for (const QPoint& p : {QPoint(10, 10), QPoint(30, 10), QPoint(30, 30)})
        view.click(p);

    // A step cannot open while another is: the drawing is dropped and the tool ends.
    view.history().openStep();
    // With a step already open in the history, apply() throws UsageError, yet the tool still ends:
    // it drops its item, returns the cursor and leaves nothing on the slice or in the history.
    EXPECT_THROW(tool.apply(), UsageError);
    // Closing the outer step keeps the history balanced for what follows.
    view.history().closeStep();
    EXPECT_FALSE(tool.isActive());
    EXPECT_EQ(tool.getItem(), nullptr);
    EXPECT_EQ(view.canvas().getEditedItem(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(view.doc.slice(0)->getNumItems(), 0);
    EXPECT_FALSE(view.history().canUndo());

    // A view closed while drawing gives the cursor back.
    {
        // Destroying a view in the middle of creating gives back the override cursor it had set.
        SliceEditView closing;
        ASSERT_TRUE(closing.showSlice(0));
        emit closing.mediator().getManualMenu()->triggered(QStringLiteral("lines"));
        closing.click({10, 10});
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace voxira
