/*
 * Tests the slice widget, its canvas and its mediator, mostly through SliceWidgetView: a shown
 * widget with its own status bar and tool bar, fed by a ViewsTestServer whose created field counts
 * image requests. Tests set slices on the widget, then read back the mediator's slice, the proxy's
 * image source and image, and the status bar's item count text. Events sent through a plain
 * VxEventClient check that only events about the shown slice, or a model with items on it, renew
 * that text. The view hands over the status bar and tool bar before initialize and the server
 * after it.
 */
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxEventClient.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxPreferences.h"
#include "gui/views/VxImageWidgetStatusBar.h"
#include "gui/views/VxSliceWidget.h"
#include "gui/views/VxSliceWidgetCanvas.h"
#include "gui/views/VxSliceWidgetMediator.h"
#include "gui/views/VxSliceWidgetStatusBar.h"
#include "tests/gui/views/SliceViewsTestSupport.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using testing::SliceViewsStack;
using testing::ViewsTestServer;

// Sends events as a plain client of the bus.
class SliceWidgetEventSender : public VxEventClient {};

// A shown slice widget with its own status bar and tool bar, fed by a counting server.
struct SliceWidgetView {
    // The wait for exposure has its result discarded; the tests that need the image wait for it
    // themselves.
    SliceWidgetView()
    {
        widget.setStatusBar(&statusBar);
        widget.setToolBar(&toolBar);
        widget.initialize();
        widget.setImageServer(&server);
        widget.resize(120, 100);
        widget.show();
        (void)QTest::qWaitForWindowExposed(&widget);
    }
    // These accessors dereference the mediator, which exists only after initialize; the
    // constructor has already run it.
    VxSliceWidgetMediator& mediator() { return *widget.getMediator(); }
    VxSliceWidgetCanvas& canvas() { return *mediator().getSliceCanvas(); }
    VxImageProxy& proxy() { return *mediator().getImageProxy(); }
    // The status bar text that the tests compare with itemCountText's results, such as "1
    // contour(s)".
    QString count() const { return statusBar.getItemCountText(); }

    // Declared before the widget, so the widget is destroyed first, while the server, status bar
    // and tool bar it was given still exist.
    ViewsTestServer server;
    VxSliceWidgetStatusBar statusBar;
    QToolBar toolBar;
    VxSliceWidget widget;
};

// Before initialize there is no mediator; after it the canvas has no slice and shows images and
// items.
TEST(VxSliceWidget, BuildsSliceCanvasMediatorAndStatusBar)
{
    VxSliceWidget widget;
    EXPECT_EQ(widget.getMediator(), nullptr);
    widget.initialize();
    ASSERT_NE(widget.getMediator(), nullptr);
    VxSliceWidgetCanvas* canvas = widget.getMediator()->getSliceCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_FALSE(canvas->hasSlice());
    EXPECT_EQ(canvas->getCanvasMode(), CanvasModeImagesAndItems);
    std::unique_ptr<VxImageWidgetStatusBar> bar(widget.createStatusBar());
    EXPECT_NE(dynamic_cast<VxSliceWidgetStatusBar*>(bar.get()), nullptr);
    EXPECT_EQ(bar->parent(), &widget);

    // The item count field comes after the four image fields, sunken.
    const QList<QLabel*> labels = bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // The four image fields and the item count field, all direct children of the bar.
    ASSERT_EQ(labels.size(), 5);
    // 50 is QFrame::Panel | QFrame::Sunken (2 + 48).
    EXPECT_EQ(labels.last()->frameStyle(), 50);

    // A mediator of another class is refused by the casting accessors.
    VxImageWidget plain;
    plain.initialize();
    // A slice mediator over a plain image widget, given that widget's plain canvas, so the canvas
    // is not a VxSliceWidgetCanvas and the accessor throws std::bad_cast.
    VxSliceWidgetMediator other(&plain);
    other.setCanvas(plain.getMediator()->getCanvas());
    EXPECT_THROW(other.getSliceCanvas(), std::bad_cast);
}

// Both overloads report a ProgramError naming their own signature.
TEST(VxSliceWidgetCanvas, GetSliceWithoutSliceFails)
{
    VxSliceWidgetCanvas canvas;
    testing::expectError<ProgramError>([&] { canvas.getSlice(); },
                                       "StackSlice& VxSliceWidgetCanvas::getSlice()",
                                       "No slice in this canvas");
    const VxSliceWidgetCanvas& constant = canvas;
    testing::expectError<ProgramError>([&] { constant.getSlice(); },
                                       "const StackSlice& VxSliceWidgetCanvas::getSlice() const",
                                       "No slice in this canvas");
}

// The three display mode actions are the last three on the tool bar, in mode order: with five
// actions, CanvasModeItems is tools[5 - 3 + 1] = tools[3].
TEST(VxSliceWidgetMediator, DisplayModeActions)
{
    SliceWidgetView view;
    const QList<QAction*> tools = view.toolBar.actions();
    ASSERT_GE(tools.size(), 3);
    const struct {
        CanvasMode mode;
        const char* text;
        void (VxSliceWidgetMediator::*slot)();
    } cases[] = {
        {CanvasModeImages, "Display images only", &VxSliceWidgetMediator::setBackgroundMode},
        {CanvasModeItems, "Display items only", &VxSliceWidgetMediator::setForegroundMode},
        {CanvasModeImagesAndItems, "Display images and items",
         &VxSliceWidgetMediator::setAllgroundMode},
    };
    for (const auto& c : cases) {
        QAction* action = view.mediator().getDisplayModeAction(c.mode);
        EXPECT_EQ(action->text(), c.text);
        EXPECT_TRUE(action->isCheckable());
        EXPECT_EQ(action->isChecked(), c.mode == CanvasModeImagesAndItems);
        EXPECT_TRUE(action->actionGroup()->isExclusive());
        EXPECT_EQ(action->icon().actualSize(QSize(32, 32)), QSize(32, 32));
        EXPECT_EQ(tools[tools.size() - 3 + c.mode], action);
    }
    // The slots switch the canvas and report, without moving the check mark.
    QSignalSpy changed(&view.mediator(), &VxSliceWidgetMediator::canvasModeChanged);
    // Each slot emits canvasModeChanged once with its mode, yet the check mark stays on images and
    // items, so the slots alone do not update the action group.
    for (const auto& c : cases) {
        (view.mediator().*c.slot)();
        EXPECT_EQ(view.canvas().getCanvasMode(), c.mode);
        ASSERT_EQ(changed.size(), 1);
        EXPECT_EQ(changed.takeFirst().at(0).value<CanvasMode>(), c.mode);
        EXPECT_TRUE(view.mediator().getDisplayModeAction(CanvasModeImagesAndItems)->isChecked());
    }
    // Triggering an action runs its slot.
    view.mediator().getDisplayModeAction(CanvasModeItems)->trigger();
    EXPECT_EQ(view.canvas().getCanvasMode(), CanvasModeItems);
}

// Contours and lines both count as contour(s), one per item; point sets count their vertices; a
// kind with zero is left out, and nothing at all gives "". In "both kinds", 1 contour plus 1 line
// gives "2 contour(s)".
TEST(VxSliceWidgetMediator, ItemCountText)
{
    const struct {
        const char* name;
        int contours, lines;
        std::vector<int> pointSets; // vertex counts
        const char* text;
    } cases[] = {
        {"no items", 0, 0, {}, ""},
        {"points only", 0, 0, {3, 2}, "5 point(s)"},
        {"empty point sets", 0, 0, {0, 0}, ""},
        {"contour and empty point set", 1, 0, {0}, "1 contour(s)"},
        {"both kinds", 1, 1, {4}, "2 contour(s), 4 point(s)"},
    };
    // A fresh one-slice stack per case, so counts never carry over.
    for (const auto& c : cases) {
        SliceViewsStack doc(1);
        for (int i = 0; i < c.contours; ++i)
            doc.addItem(doc.contours, doc.slice(0), {{1, 1}, {5, 1}, {5, 5}});
        for (int i = 0; i < c.lines; ++i)
            doc.addItem(doc.lines, doc.slice(0), {{1, 1}, {5, 1}});
        for (int n : c.pointSets) {
            testing::Pixels points;
            for (int k = 0; k < n; ++k)
                points.emplace_back(k, k);
            doc.addItem(doc.points, doc.slice(0), points);
        }
        EXPECT_EQ(VxSliceWidgetMediator::itemCountText(*doc.slice(0)), c.text) << c.name;
    }
}

// Setting the shown slice again makes no new request; refresh drops the slice, resets the origin
// to (0, 0) and clears the image source and the count.
TEST(VxSliceWidgetMediator, ShowsSliceOnceAndEmptiesOnRefresh)
{
    SliceViewsStack doc(2);
    doc.addItem(doc.contours, doc.slice(0), {{1, 1}, {5, 1}, {5, 5}});
    SliceWidgetView view;
    view.widget.setSlice(*doc.slice(0));
    EXPECT_EQ(&view.mediator().getSlice(), doc.slice(0));
    EXPECT_EQ(view.server.created, 1);
    EXPECT_EQ(view.proxy().getImageSource(), &doc.slice(0)->getImageSource());
    EXPECT_EQ(view.count(), "1 contour(s)");
    // The image arrives after setSlice returns, so the test polls for it.
    ASSERT_TRUE(testing::viewsWaitFor([&] { return view.proxy().hasImage(); }));

    // The slice already shown: no new request, the image stays.
    view.widget.setSlice(*doc.slice(0));
    EXPECT_EQ(view.server.created, 1);
    EXPECT_TRUE(view.proxy().hasImage());

    // Slice 1 has no items, so the count text becomes empty.
    view.widget.setSlice(*doc.slice(1));
    EXPECT_EQ(view.server.created, 2);
    EXPECT_EQ(view.count(), "");

    view.canvas().setViewOrigin(QPoint(3, 3));
    view.widget.refresh();
    EXPECT_FALSE(view.canvas().hasSlice());
    EXPECT_EQ(view.canvas().getOrigin(), QPoint(0, 0));
    EXPECT_FALSE(view.proxy().hasImageSource());
    EXPECT_EQ(view.count(), "");
}

// A slice with no image source, listed by the stack and holding a two-vertex point set.
TEST(VxSliceWidgetMediator, SliceWithoutImageSourceShowsItemsOnly)
{
    SliceViewsStack doc(1);
    auto* bare = new StackSlice;
    bare->setStack(doc.stack.get());
    doc.stack->addSlice(bare);
    doc.addItem(doc.points, bare, {{2, 2}, {4, 4}});

    SliceWidgetView view;
    view.widget.setSlice(*doc.slice(0));
    ASSERT_TRUE(testing::viewsWaitFor([&] { return view.proxy().hasImage(); }));
    // Switching to it requests nothing, and the previous slice's image is removed from the proxy.
    EXPECT_NO_THROW(view.widget.setSlice(*bare));
    EXPECT_EQ(&view.mediator().getSlice(), bare);
    EXPECT_FALSE(view.proxy().hasImage()); // the previous slice's image is gone
    EXPECT_FALSE(view.proxy().hasImageSource());
    EXPECT_EQ(view.count(), "2 point(s)");

    // Even without a server.
    VxSliceWidget widget;
    widget.initialize();
    EXPECT_NO_THROW(widget.setSlice(*bare));
    EXPECT_TRUE(widget.getMediator()->getSliceCanvas()->hasSlice());
}

// The server is looked up before the canvas takes the slice, so after the failure the canvas still
// has none.
TEST(VxSliceWidgetMediator, SliceWithImageNeedsAServer)
{
    SliceViewsStack doc(1);
    VxSliceWidget widget;
    widget.initialize();
    testing::expectError<ProgramError>([&] { widget.setSlice(*doc.slice(0)); },
                                       "VxImageServer& VxImageWidgetMediator::getImageServer()",
                                       "This mediator has no image server");
    EXPECT_FALSE(widget.getMediator()->getSliceCanvas()->hasSlice());
}

// The item event kinds that renew the count, and model events that renew it only for a model with
// an item on the shown slice.
TEST(VxSliceWidgetMediator, EventsAboutTheShownSliceUpdateTheCount)
{
    SliceViewsStack doc(2);
    ModelItem* first = doc.addItem(doc.contours, doc.slice(0), {{1, 1}, {5, 1}, {5, 5}});
    ModelItem* elsewhere = doc.addItem(doc.contours, doc.slice(1), {{1, 1}, {5, 1}});
    SliceWidgetView view;
    view.widget.setSlice(*doc.slice(0));
    ASSERT_EQ(view.count(), "1 contour(s)");
    SliceWidgetEventSender sender;

    // Each kind of item event: one about the other slice leaves the stale text, one about
    // the shown slice renews it.
    int added = 1;
    // Each round first adds a line to slice 0, so the text lags by one until an event about an
    // item of slice 0 arrives. First round: added becomes 2, the event about slice 1 leaves "1
    // contour(s)", the event about first gives "2 contour(s)".
    const auto check = [&](auto makeEvent, const char* kind) {
        doc.addItem(doc.lines, doc.slice(0), {{2, 2}, {3, 3}});
        ++added;
        auto other = makeEvent(elsewhere);
        sender.send(other);
        EXPECT_EQ(view.count(), QString("%1 contour(s)").arg(added - 1)) << kind;
        auto shown = makeEvent(first);
        sender.send(shown);
        EXPECT_EQ(view.count(), QString("%1 contour(s)").arg(added)) << kind;
    };
    check([](ModelItem* i) { return VxModelItemCreateEvent(i); }, "create");
    check([](ModelItem* i) { return VxModelItemDeleteEvent(i); }, "delete");
    check([](ModelItem* i) { return VxModelItemVertexEvent(i); }, "vertex");
    check([](ModelItem* i) { return VxModelItemAttributeEvent(i); }, "attribute");
    check([](ModelItem* i) { return VxModelItemSelectEvent(i); }, "select");
    check([](ModelItem* i) { return VxModelItemConvertEvent(i); }, "convert");

    // Model events: only a model with an item on the shown slice counts.
    Model* far = doc.addModel(Primitive::Polygon, "far");
    doc.addItem(far, doc.slice(1), {{1, 1}});
    doc.addItem(doc.points, doc.slice(0), {{2, 2}, {3, 3}});
    VxModelPropertiesEvent farEvent(far);
    sender.send(farEvent);
    EXPECT_EQ(view.count(), QString("%1 contour(s)").arg(added));
    // The points model has a set on slice 0, so its event renews the text and adds "2 point(s)".
    VxModelPropertiesEvent pointsEvent(doc.points);
    sender.send(pointsEvent);
    EXPECT_EQ(view.count(), QString("%1 contour(s), 2 point(s)").arg(added));
    // A create event for the same model renews the text again, now with 3 points.
    doc.addItem(doc.points, doc.slice(0), {{4, 4}});
    VxModelCreateEvent created(doc.points);
    sender.send(created);
    EXPECT_EQ(view.count(), QString("%1 contour(s), 3 point(s)").arg(added));
}

// Slice 1 is recalibrated first: its event leaves the proxy at aspect ratio 1, and only the event
// for the shown slice 0 brings 2.
TEST(VxSliceWidgetMediator, CalibrationEventOfTheShownSlice)
{
    SliceViewsStack doc(2);
    SliceWidgetView view;
    view.widget.setSlice(*doc.slice(0));
    SliceWidgetEventSender sender;
    PixelCalibration tall;
    tall.setAspectRatio(2.0f);
    for (int i : {1, 0}) {
        doc.slice(i)->setPixelCalibration(tall);
        VxSliceImageCalibrationEvent event(doc.slice(i));
        sender.send(event);
        EXPECT_EQ(view.proxy().getPixelCalibration().getAspectRatio(), i == 0 ? 2.0f : 1.0f);
    }
}

// What the canvas shows in the modes without and with the image.
TEST(VxSliceWidgetCanvas, ModesReadBack)
{
    // A 16 x 12 image on a 32 x 24 canvas at zoom 2, so each image pixel covers 2 x 2 canvas
    // pixels.
    SliceViewsStack doc(1, 16, 12);
    doc.addItem(doc.contours, doc.slice(0), {{2, 2}, {12, 2}, {12, 9}, {2, 9}});
    Image image = testing::viewsPatternImage(16, 12, 8);
    VxSliceWidgetCanvas canvas;
    canvas.resize(32, 24);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    canvas.getImageProxy()->setSize(QSize(16, 12));
    canvas.getImageProxy()->addImage(&image);
    canvas.setBestFit(false, true);
    canvas.setZoomFactor(2.0f);
    canvas.setSlice(doc.slice(0));

    const QColor background = VxPreferences::getImageCanvasBackgroundColor();
    const auto near = [](QRgb p, int r, int g, int b) {
        return std::abs(qRed(p) - r) <= 2 && std::abs(qGreen(p) - g) <= 2 &&
               std::abs(qBlue(p) - b) <= 2;
    };
    // Pixel (6, 5) of the image (grey 5 * 7 + 6 * 3 = 53) lies off the contour; the contour
    // runs along row 2.
    const int grey = 53;
    const struct {
        CanvasMode mode;
        bool image, items;
    } cases[] = {
        {CanvasModeImages, true, false},
        {CanvasModeItems, false, true},
        {CanvasModeImagesAndItems, true, true},
        {CanvasModeImages, true, false}, // after the painter ran on the canvas
    };
    for (const auto& c : cases) {
        canvas.setCanvasMode(c.mode);
        const QImage shown = canvas.grabFramebuffer();
        // Canvas pixel (13, 11) is image pixel (6, 5), off the contour.
        const QRgb inside = shown.pixel(13, 11);
        // Canvas pixel (15, 5) is image pixel (7, 2), on the contour's top edge from x = 2 to 12.
        const QRgb onContour = shown.pixel(15, 5);
        SCOPED_TRACE(c.mode);
        // Without the image the canvas shows the background colour from the preferences.
        if (c.image)
            EXPECT_TRUE(near(inside, grey, grey, grey)) << std::hex << inside;
        else
            EXPECT_TRUE(near(inside, background.red(), background.green(), background.blue()));
        // The last case shows images only again, so no item ink from the earlier painting may
        // stay.
        EXPECT_EQ(near(onContour, 255, 0, 0), c.items) << std::hex << onContour;
    }
}

} // namespace
} // namespace voxira
