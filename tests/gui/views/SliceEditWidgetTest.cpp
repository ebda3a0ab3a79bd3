/*
 * Exercises the slice edit view through its mediator: the actions, menus and status bar it builds,
 * how a selection enables them, the context menu, the canvas overlay of the edited item and guide
 * line, the error box of a tool started twice, and the root variant's image server and view
 * signal. Most tests make a fresh view, add items, call setSlice on the widget and then read the
 * mediator's state. A selection change is made by setting vertex bits on items and then sending a
 * selection event, because the mediator reacts to the event and not to the bits alone.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLine>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/SliceItemSelection.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxImageServer.h"
#include "gui/shell/VxMenu.h"
#include "gui/views/VxRootSliceEditWidget.h"
#include "gui/views/VxSliceEditWidget.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"
#include "gui/views/VxSliceEditWidgetMediator.h"
#include "gui/views/VxSliceEditWidgetMediatorCreationDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorEditionDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorSelectionDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorSnakeDelegate.h"
#include "gui/views/VxSliceEditWidgetMediatorSplitDelegate.h"
#include "gui/views/VxSliceEditWidgetStatusBar.h"
#include "tests/gui/views/SliceEditTestSupport.h"
#include "tests/gui/views/SliceViewsTestSupport.h"
#include "tests/support/ScriptedPrompter.h"

namespace voxira {
namespace {

using testing::SliceEditEventSender;
using testing::SliceEditView;
using testing::SliceViewsStack;
using testing::ViewsTestServer;
using M = VxSliceEditWidgetMediator;

// Turns actions into their texts with each separator as "|", so a whole menu layout, separator
// positions included, compares as one list; Cancel, a separator and Delete give {"Cancel", "|",
// "Delete"}.
QStringList sliceEditTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* a : actions)
        texts.append(a->isSeparator() ? QStringLiteral("|") : a->text());
    return texts;
}

TEST(VxSliceEditWidget, BuildsItsActionsMenusAndStatusBar)
{
    SliceEditView view;
    M& m = view.mediator();
    EXPECT_NE(dynamic_cast<VxSliceEditWidgetCanvas*>(m.getCanvas()), nullptr);
    EXPECT_EQ(m.getSliceEditStatusBar(), &view.statusBar);

    // The mode field comes last, sunken, after the item count field.
    const QList<QLabel*> labels = view.statusBar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // Only direct children are counted, so labels nested deeper in the status bar do not change
    // the count of six.
    ASSERT_EQ(labels.size(), 6);
    EXPECT_EQ(labels.last()->frameStyle(), 50);
    view.statusBar.setModeText("CREATE");
    EXPECT_EQ(labels.last()->text(), "CREATE");

    const struct {
        M::ActionIndex index;
        const char* text;
        QKeySequence shortcut;
        bool enabled;
    } actions[] = {
        {M::Cancel, "Cancel", QKeySequence(Qt::Key_Escape), true},
        {M::Delete, "Delete", QKeySequence(Qt::Key_Delete), false},
        {M::EditPoints, "Edit points", QKeySequence(Qt::Key_E), false},
        {M::Decimate, "Decimate", QKeySequence(), false},
        {M::DecimateDouglasPeucker, "Decimate (Douglas-Peucker)", QKeySequence(), false},
        {M::ChangeOrigin, "Change origin", QKeySequence(), false},
        {M::Resample, "Resample", QKeySequence(Qt::Key_R), false},
        {M::RunSnake, "Run Snake", QKeySequence(Qt::Key_S), false},
        {M::SmoothFourier, "Smooth (Fourier)", QKeySequence(), false},
        {M::SelectAll, "Select all", QKeySequence(Qt::CTRL | Qt::Key_A), true},
        {M::SplitContour, "Split contour", QKeySequence(), false},
        {M::Properties, "Properties...", QKeySequence(), false},
    };
    // With no slice shown, the table expects only Cancel and Select all to be enabled; every other
    // edit action waits for a selection.
    for (const auto& a : actions) {
        SCOPED_TRACE(a.text);
        EXPECT_EQ(m.getEditAction(a.index)->text(), a.text);
        EXPECT_EQ(m.getEditAction(a.index)->shortcut(), a.shortcut);
        EXPECT_EQ(m.getEditAction(a.index)->isEnabled(), a.enabled);
    }

    // The edit actions on the canvas come first, before the zoom and scroll actions.
    const QStringList onCanvas = sliceEditTexts(m.getCanvas()->actions()).mid(0, 9);
    // Only the first nine canvas actions are compared, so the zoom and scroll actions after them
    // can change without breaking this test.
    EXPECT_EQ(onCanvas,
              (QStringList{"Cancel", "Delete", "Edit points", "Change origin", "Resample",
                           "Run Snake", "Smooth (Fourier)", "Select all", "Split contour"}));
    // The edit menu has its own order and adds Properties, Decimate and Decimate
    // (Douglas-Peucker), which are not among the first nine canvas actions.
    EXPECT_EQ(sliceEditTexts(m.getEditMenu()->actions()),
              (QStringList{"Properties...", "Edit points", "Decimate", "Decimate (Douglas-Peucker)",
                           "Resample", "Smooth (Fourier)", "Run Snake", "Change origin",
                           "Split contour"}));
    EXPECT_EQ(sliceEditTexts(m.getDrawMenu()->actions()), (QStringList{"Manual", "Automatic"}));
    EXPECT_TRUE(m.getDrawMenu()->isEnabled());
    EXPECT_FALSE(m.getEditMenu()->isEnabled());
    EXPECT_FALSE(m.getConvertMenu()->isEnabled());

    // The selection tool rests active once a slice is shown, and goes with the view.
    EXPECT_FALSE(m.getSelectionDelegate()->isActive());
    // Showing a slice activates the selection tool, and refresh deactivates it again.
    view.widget.setSlice(*view.doc.slice(0));
    EXPECT_TRUE(m.getSelectionDelegate()->isActive());
    m.refresh();
    EXPECT_FALSE(m.getSelectionDelegate()->isActive());

    // The spy keeps each lockRequested emission with its argument in order, so two calls must give
    // exactly true then false.
    QSignalSpy lock(&m, &M::lockRequested);
    m.requestLock(true);
    m.requestLock(false);
    ASSERT_EQ(lock.size(), 2);
    EXPECT_TRUE(lock[0][0].toBool());
    EXPECT_FALSE(lock[1][0].toBool());
}

TEST(VxSliceEditWidget, EnablesActionsFromTheSelection)
{
    // Items on slice 0: two contours, a line, a point set; each case selects some of them.
    const struct {
        const char* name;
        // Each string has one character per vertex of the item, in vertex order; "1100" on the
        // four-vertex contour selects its first two vertices only.
        std::map<int, std::string> selected; // item index -> selected vertices
        // Expected states in order: edit menu, select menu, convert menu, Delete and Decimate,
        // Edit points, Properties, the polygon-only tools, and Douglas-Peucker.
        bool edit, select, convert, remove, editPoints, properties, polygonTools, douglas;
    } cases[] = {
        {"nothing", {}, false, true, false, false, false, true, false, false},
        {"one whole contour", {{0, "1111"}}, true, false, true, true, true, true, true, true},
        {"one partial contour", {{0, "1100"}}, true, false, true, true, true, true, false, false},
        {"two contours",
         {{0, "1111"}, {1, "1111"}},
         true,
         false,
         true,
         true,
         false,
         false,
         false,
         false},
        {"one whole line", {{2, "111"}}, true, false, true, true, true, true, false, true},
        {"one point set", {{3, "11"}}, true, false, true, true, true, false, false, false},
        {"contour and line",
         {{0, "1111"}, {2, "111"}},
         true,
         false,
         false,
         true,
         false,
         false,
         false,
         false},
    };
    // Each case builds a fresh view and stack, so a selection from one case cannot leak into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SliceEditView view;
        SliceViewsStack& doc = view.doc;
        std::vector<ModelItem*> items = {
            doc.addItem(doc.contours, doc.slice(0), {{2, 2}, {20, 2}, {20, 20}, {2, 20}}),
            doc.addItem(doc.contours, doc.slice(0), {{30, 30}, {40, 30}, {40, 40}, {30, 40}}),
            doc.addItem(doc.lines, doc.slice(0), {{5, 50}, {25, 50}, {25, 60}}),
            doc.addItem(doc.points, doc.slice(0), {{50, 5}, {55, 8}}),
        };
        // The bits are set before the slice is shown, so the first pass checks that setSlice reads
        // the existing selection without any event.
        for (const auto& [index, bits] : c.selected)
            SliceViewsStack::select(items[index], bits);
        // Once on showing the slice, once on the selection event.
        for (int pass = 0; pass < 2; ++pass) {
            // Both passes expect the same states, so showing the slice and receiving a selection
            // event must lead to the same enabling.
            SCOPED_TRACE(pass);
            if (pass == 0)
                view.widget.setSlice(*doc.slice(0));
            else
                view.selectionChanged();
            M& m = view.mediator();
            EXPECT_TRUE(m.getDrawMenu()->isEnabled());
            EXPECT_EQ(m.getEditMenu()->isEnabled(), c.edit);
            EXPECT_EQ(m.getSelectMenu()->isEnabled(), c.select);
            EXPECT_EQ(m.getConvertMenu()->isEnabled(), c.convert);
            EXPECT_EQ(view.enabled(M::Delete), c.remove);
            EXPECT_EQ(view.enabled(M::Decimate), c.remove);
            EXPECT_EQ(view.enabled(M::EditPoints), c.editPoints);
            EXPECT_EQ(view.enabled(M::Properties), c.properties);
            for (M::ActionIndex i :
                 {M::RunSnake, M::SmoothFourier, M::ChangeOrigin, M::Resample, M::SplitContour})
                EXPECT_EQ(view.enabled(i), c.polygonTools) << i;
            EXPECT_EQ(view.enabled(M::DecimateDouglasPeucker), c.douglas);
            EXPECT_TRUE(view.enabled(M::Cancel));
            EXPECT_TRUE(view.enabled(M::SelectAll));
        }
        // An event about another slice changes nothing.
        SliceViewsStack::select(items[0], "1111");
        // Selecting item 0 would disable the select menu if this event were applied, so an
        // unchanged select menu shows that an event naming slice 1 is ignored while slice 0 is
        // shown.
        VxSliceItemSelectionEvent other(doc.slice(1));
        SliceEditEventSender().send(other);
        EXPECT_EQ(view.mediator().getSelectMenu()->isEnabled(), c.select);
    }
}

TEST(VxSliceEditWidget, FillsTheContextMenuWithSortedModelNames)
{
    SliceEditView view;
    SliceViewsStack& doc = view.doc;
    // The ampersand checks that a menu text escapes it as "B&&c" while the action data keeps the
    // exact model name.
    Model* amp = doc.addModel(Primitive::Polygon, "B&c");
    Model* upper = doc.addModel(Primitive::Polyline, "Zeta");
    doc.addItem(doc.contours, doc.slice(0), {{2, 2}, {20, 2}, {20, 20}});
    doc.addItem(doc.contours, doc.slice(0), {{30, 30}, {40, 30}, {40, 40}});
    doc.addItem(amp, doc.slice(0), {{5, 40}, {15, 40}, {15, 50}});
    doc.addItem(upper, doc.slice(1), {{5, 5}, {9, 9}});
    view.widget.setSlice(*doc.slice(0));
    M& m = view.mediator();
    // An added context action is placed after the built entries, so it follows Delete in the
    // popup.
    QAction extra("Slice properties...");
    m.addContextMenuAction(&extra);

    // Collects each action's data string, which holds the model name.
    const auto data = [](const QMenu* menu) {
        QStringList names;
        for (const QAction* a : menu->actions())
            names.append(a->data().toString());
        return names;
    };
    {
        QMenu popup;
        ASSERT_TRUE(m.buildContextMenu(popup));
        EXPECT_EQ(sliceEditTexts(popup.actions()), (QStringList{"Draw", "Edit", "Select", "Convert",
                                                                "Delete", "Slice properties..."}));
        // Case-sensitive order: capitals first.
        EXPECT_EQ(data(m.getManualMenu()),
                  (QStringList{"B&c", "Zeta", "contours", "lines", "points"}));
        EXPECT_EQ(sliceEditTexts(m.getManualMenu()->actions()).first(), "B&&c");
        // Only the two polygon models are listed for automatic drawing.
        EXPECT_EQ(data(m.getAutomaticMenu()), (QStringList{"B&c", "contours"}));
        // A model with two items on the slice is listed once; models of other slices are not.
        EXPECT_EQ(data(m.getSelectMenu()), (QStringList{"B&c", "contours"}));
    }
    // The chosen entry reaches the menu's signal by its exact name.
    QSignalSpy chosen(m.getSelectMenu(), &VxMenu::triggered);
    // Triggering the first entry, which holds "B&c", must reach the menu's triggered signal with
    // the unescaped name.
    m.getSelectMenu()->actions().first()->trigger();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0][0].toString(), "B&c");

    // A selected contour: "Convert" lists every model, only the polygon ones enabled, and
    // "Select" keeps its old entries.
    SliceViewsStack::select(doc.slice(0)->getItem(0), "111");
    // The select menu is disabled once something is selected, matching the table of the enabling
    // test.
    view.selectionChanged();
    {
        QMenu popup;
        ASSERT_TRUE(m.buildContextMenu(popup));
        // The convert menu lists every model in the same sorted order as the manual menu, enabling
        // only those that take the selected contour.
        EXPECT_EQ(data(m.getConvertMenu()),
                  (QStringList{"B&c", "Zeta", "contours", "lines", "points"}));
        QStringList enabled;
        for (const QAction* a : m.getConvertMenu()->actions())
            if (a->isEnabled()) enabled.append(a->data().toString());
        EXPECT_EQ(enabled, (QStringList{"B&c", "contours"}));
        EXPECT_FALSE(m.getSelectMenu()->isEnabled());
    }

    // A mixed selection disables "Convert" as a whole.
    SliceViewsStack::select(doc.slice(0)->getItem(2), "111");
    // The new line becomes item 3 of slice 0, after the two contours and the "B&c" item.
    doc.addItem(doc.lines, doc.slice(0), {{50, 50}, {60, 60}});
    SliceViewsStack::select(doc.slice(0)->getItem(3), "11");
    view.selectionChanged();
    // Selected items of the contour model, the "B&c" model and the line model together leave no
    // single conversion, so the whole menu is disabled.
    EXPECT_FALSE(m.getConvertMenu()->isEnabled());
}

TEST(VxSliceEditWidget, OpensTheContextMenuOnlyWithASlice)
{
    SliceEditView view;
    M& m = view.mediator();
    VxSliceEditWidgetCanvas& canvas = view.canvas();
    const QPoint at(30, 30);

    // Without a slice the event goes on to the canvas unhandled.
    QContextMenuEvent early(QContextMenuEvent::Mouse, at, canvas.mapToGlobal(at));
    // A false return lets the canvas handle the event itself, so no popup is opened.
    EXPECT_FALSE(m.eventFilter(&canvas, &early));

    view.widget.setSlice(*view.doc.slice(0));
    QStringList shown;
    // The assertion right after sendEvent needs the texts already recorded, so this zero-delay
    // timer must fire while the popup is open; it records the entries and closes the popup so the
    // send returns.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            if (auto* menu = qobject_cast<QMenu*>(popup)) shown = sliceEditTexts(menu->actions());
            popup->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas.mapToGlobal(at));
    QApplication::sendEvent(&canvas, &event);
    EXPECT_EQ(shown, (QStringList{"Draw", "Edit", "Select", "Convert", "Delete"}));
    // The popup was deleted with its run; the shared menus stay.
    EXPECT_TRUE(canvas.findChildren<QMenu*>(Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_EQ(sliceEditTexts(m.getDrawMenu()->actions()), (QStringList{"Manual", "Automatic"}));
}

TEST(VxSliceEditWidget, DrawsTheEditedItemAndTheGuideLineOverTheSlice)
{
    SliceEditView view;
    SliceViewsStack& doc = view.doc;
    view.widget.setSlice(*doc.slice(0));
    VxSliceEditWidgetCanvas& canvas = view.canvas();
    // QTRY_VERIFY keeps polling until the proxy has the image, since the image arrives after
    // setSlice.
    QTRY_VERIFY(canvas.getImageProxy()->hasImage());
    canvas.setBestFit(false, true);
    canvas.setZoomFactor(1.0f);
    EXPECT_EQ(canvas.getEditedItem(), nullptr);
    EXPECT_EQ(canvas.getLine(), nullptr);

    // Grabs the rendered canvas and counts the pixels that satisfy the given colour test.
    const auto count = [&canvas](auto test) {
        const QImage shown = canvas.grabFramebuffer();
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                n += test(shown.pixel(x, y)) ? 1 : 0;
        return n;
    };
    // The thresholds count only strongly saturated pixels, so mixed or grey pixels are not taken
    // as overlay colours.
    const auto magenta = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) > 200; };
    const auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; };
    EXPECT_EQ(count(magenta), 0);
    // A baseline is kept because the frame may already hold red pixels before any item is edited.
    const int redBefore = count(red);

    // An item of the contour model that the slice does not list.
    auto edited = std::make_unique<ModelItem>();
    // The item is never added to the slice, so any new red pixels come from the canvas drawing its
    // edited item.
    edited->setModel(doc.contours);
    edited->setVertices(test::verticesOf({{10, 10}, {40, 10}, {40, 40}}));
    canvas.setEditedItem(edited.get());
    EXPECT_EQ(canvas.getEditedItem(), edited.get());
    EXPECT_GT(count(red), redBefore);

    QLine line(5, 50, 50, 50);
    canvas.setLine(&line);
    // The line spans 45 pixels at zoom 1, so more than 20 magenta pixels means it was drawn.
    EXPECT_GT(count(magenta), 20);
    canvas.setLine(nullptr);
    canvas.setEditedItem(nullptr);
    // Clearing both pointers must bring the frame back to its baseline counts of both colours.
    EXPECT_EQ(count(magenta), 0);
    EXPECT_EQ(count(red), redBefore);
}

TEST(VxSliceEditWidget, ShowsAToolErrorInABoxAndLeavesTheEventLoopAlone)
{
    SliceEditView view;
    ModelItem* item =
        view.doc.addItem(view.doc.contours, view.doc.slice(0), {{2, 2}, {20, 2}, {20, 20}});
    // A whole contour is selected so that Run Snake is enabled and its trigger reaches the tool.
    SliceViewsStack::select(item, "111");
    view.widget.setSlice(*view.doc.slice(0));
    M& m = view.mediator();
    ASSERT_TRUE(view.enabled(M::RunSnake));
    // A tool that is running already refuses to start again.
    const struct {
        const char* name;
        VxImageWidgetMediatorDelegate* tool;
        std::function<void()> start;
    } cases[] = {
        {"action", m.getSnakeDelegate(), [&m] { m.getEditAction(M::RunSnake)->trigger(); }},
        {"menu entry", m.getCreationDelegate(),
         [&m] { emit m.getManualMenu()->triggered(QStringLiteral("contours")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScriptedPrompter prompter;
        prompter.answerButton(QMessageBox::Ok);
        // Calling the base class activate only marks the tool active, so the start that follows
        // reaches the already-active case.
        c.tool->VxImageWidgetMediatorDelegate::activate();
        c.start();
        // Exactly one prompt is expected, with a critical icon and the tool's message.
        ASSERT_EQ(prompter.requests().size(), 1u);
        EXPECT_EQ(prompter.last().icon, QMessageBox::Critical);
        EXPECT_EQ(prompter.last().text, "Activating already active delegate");
        // The tool is deactivated before the next case so that the view is left with no active
        // tool.
        c.tool->deactivate();
    }
}

TEST(VxRootSliceEditWidget, UsesTheProcessServerAndAnnouncesAMovedView)
{
    SliceViewsStack doc(1, 64, 64);
    VxSliceEditWidgetStatusBar statusBar;
    {
        // The widget lives in an inner scope so that it is destroyed before the status bar and the
        // stack it refers to.
        VxRootSliceEditWidget widget;
        widget.setStatusBar(&statusBar);
        widget.initialize();
        // The root widget uses the process-wide image server instead of an injected one.
        EXPECT_EQ(&widget.getImageServer(), &VxImageServer::getProcessServer());
        widget.resize(60, 50);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
        widget.setSlice(*doc.slice(0));
        VxSliceEditWidgetCanvas& canvas = *widget.getMediator()->getSliceEditCanvas();
        QTRY_VERIFY(canvas.getImageProxy()->hasImage());
        canvas.setBestFit(false, true);
        canvas.setZoomFactor(1.0f);

        QSignalSpy changed(&widget, &VxImageWidget::viewChanged);
        widget.setViewOrigin(QPoint(4, 6));
        ASSERT_EQ(changed.size(), 1);
        // The signal carries the canvas's visible rectangle, whose top left is the new origin at
        // zoom 1.
        EXPECT_EQ(changed[0][0].toRect(), canvas.getVisibleRect());
        EXPECT_EQ(canvas.getVisibleRect().topLeft(), QPoint(4, 6));
        widget.getMediator()->refresh();
    }
}

} // namespace
} // namespace voxira
