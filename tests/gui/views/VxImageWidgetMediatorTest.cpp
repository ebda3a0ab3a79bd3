/*
 * Exercises VxImageWidgetMediator through a ViewsImageWidget, which ties together a widget with
 * its canvas, proxy, tool bar, status bar and levels slider. The static text helpers are checked
 * on their own. The other tests show an image or an image source and call the mediator's zoom,
 * scroll and best-fit methods. They then read back the canvas zoom and origin, the enabled state
 * of each action, the scroll bars and the status bar texts. Where a test changes the canvas
 * directly, it calls updateActions or updateScrollBars itself before checking. Image sources need
 * a server set on the widget; without one the mediator throws a ProgramError.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>

#include "tests/gui/views/ImageViewsTestSupport.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using M = VxImageWidgetMediator;
using testing::TempDir;
using testing::throwsWith;
using testing::ViewsImageWidget;
using testing::viewsPatternImage;
using testing::ViewsTestServer;
using testing::viewsTiffSource;
using testing::viewsWaitFor;

TEST(VxImageWidgetMediator, StatusTexts)
{
    // Under 1000 bytes the count is shown as it is. Larger sizes are shown in Kb truncated to
    // whole units, so 1000 bytes give 0 Kb and 921600 give 900. Beyond that they are shown in
    // 1024-based Mb or Gb with three decimals, as in 1000000 / 1048576 = 0.954.
    const struct {
        int cols, rows;
        long long bytes;
        const char* text;
    } sizes[] = {
        {10, 10, 999, "10x10 [999 bytes]"},
        {10, 100, 1000, "10x100 [0 Kb]"},
        {1023, 1, 1023, "1023x1 [0 Kb]"},
        {512, 512, 262144, "512x512 [256 Kb]"},
        {640, 480, 921600, "640x480 [900 Kb]"},
        {1000, 1000, 1000000, "1000x1000 [0.954 Mb]"},
        {40000, 25000, 1000000000, "40000x25000 [0.931 Gb]"},
    };
    for (const auto& c : sizes)
        EXPECT_EQ(M::sizeText(c.cols, c.rows, c.bytes).toStdString(), c.text);
    const struct {
        int depth;
        bool indexed;
        const char* text;
    } types[] = {{8, false, "8 bits"},       {8, true, "8 bits, indexed"}, {16, false, "16 bits"},
                 {24, false, "RGB 24 bits"}, {32, false, "RGB 32 bits"},   {12, false, ""}};
    for (const auto& c : types)
        EXPECT_EQ(M::typeText(c.depth, c.indexed).toStdString(), c.text);
    // The percentage is padded to three characters, so 0.0625 gives 6.25, shown as 6 after two
    // spaces.
    EXPECT_EQ(M::zoomText(0.25f).toStdString(), " 25%");
    EXPECT_EQ(M::zoomText(0.0625f).toStdString(), "  6%");
    EXPECT_EQ(M::zoomText(2.0f).toStdString(), "200%");
}

TEST(VxImageWidgetMediator, ActionsTextsShortcutsAndPlaces)
{
    ViewsImageWidget view;
    // Step and Center actions have bracketed texts and no icon. Page actions use Ctrl with the
    // arrow keys, and step actions use the bare arrows.
    const struct {
        M::ActionIndex index;
        const char* text;
        QKeySequence shortcut;
        bool icon;
    } cases[] = {
        {M::ZoomIn, "Zoom in", QKeySequence(Qt::Key_Plus), true},
        {M::ZoomOut, "Zoom out", QKeySequence(Qt::Key_Minus), true},
        {M::BestFit, "Best fit", QKeySequence(Qt::Key_Equal), true},
        {M::StepUp, "[stepUp]", QKeySequence(Qt::Key_Up), false},
        {M::StepDown, "[stepDown]", QKeySequence(Qt::Key_Down), false},
        {M::StepRight, "[stepRight]", QKeySequence(Qt::Key_Right), false},
        {M::StepLeft, "[stepLeft]", QKeySequence(Qt::Key_Left), false},
        {M::PageUp, "Scroll up", QKeySequence(Qt::CTRL | Qt::Key_Up), true},
        {M::PageDown, "Scroll down", QKeySequence(Qt::CTRL | Qt::Key_Down), true},
        {M::PageRight, "Scroll right", QKeySequence(Qt::CTRL | Qt::Key_Right), true},
        {M::PageLeft, "Scroll left", QKeySequence(Qt::CTRL | Qt::Key_Left), true},
        {M::Center, "[Center]", QKeySequence(Qt::Key_C), false},
    };
    for (const auto& c : cases) {
        QAction* action = view.mediator().getAction(c.index);
        EXPECT_EQ(action->text().toStdString(), c.text);
        EXPECT_EQ(action->shortcut(), c.shortcut) << c.text;
        EXPECT_EQ(!action->icon().isNull(), c.icon) << c.text;
        EXPECT_EQ(action->parent(), &view.mediator());
    }
    // The canvas carries all twelve actions in its own order, with PageUp fourth and StepUp
    // eighth.
    const QList<QAction*> onCanvas = view.canvas().actions();
    ASSERT_EQ(onCanvas.size(), 12);
    EXPECT_EQ(onCanvas[3], view.mediator().getAction(M::PageUp));
    EXPECT_EQ(onCanvas[7], view.mediator().getAction(M::StepUp));
    // The tool bar carries seven of them, with the page actions ordered up, right, down, left.
    QList<QAction*> expectedTools;
    for (M::ActionIndex i :
         {M::ZoomIn, M::ZoomOut, M::BestFit, M::PageUp, M::PageRight, M::PageDown, M::PageLeft})
        expectedTools.append(view.mediator().getAction(i));
    EXPECT_EQ(view.toolBar.actions(), expectedTools);
}

TEST(VxImageWidgetMediator, WithoutSourceZoomAndPagesAreDisabled)
{
    ViewsImageWidget view;
    // With no image, only stepping and centring stay available, and no type is shown.
    for (M::ActionIndex i :
         {M::ZoomIn, M::ZoomOut, M::BestFit, M::PageUp, M::PageDown, M::PageRight, M::PageLeft})
        EXPECT_FALSE(view.enabled(i)) << i;
    EXPECT_TRUE(view.enabled(M::StepUp));
    EXPECT_TRUE(view.enabled(M::Center));
    EXPECT_TRUE(view.statusBar.getTypeText().isEmpty());
}

TEST(VxImageWidgetMediator, NewImageFillsTheStatusBar)
{
    ViewsImageWidget view;
    Image image = viewsPatternImage(512, 512, 8);
    // The spy is created before show, so the viewChanged emitted while showing is counted.
    QSignalSpy views(&view.widget, &VxImageWidget::viewChanged);
    view.show(image);
    EXPECT_EQ(view.statusBar.getTypeText().toStdString(), "8 bits");
    EXPECT_EQ(view.statusBar.getSizeText().toStdString(), "512x512 [256 Kb]");
    EXPECT_EQ(view.statusBar.getZoomText(), M::zoomText(view.canvas().getZoom()));
    EXPECT_GE(views.count(), 1);
    EXPECT_TRUE(view.enabled(M::ZoomIn));
    // The canvas starts in best fit, so BestFit is disabled while ZoomIn is enabled.
    EXPECT_FALSE(view.enabled(M::BestFit));
}

TEST(VxImageWidgetMediator, ZoomingInFromBestFitSnapsAndKeepsTheCentre)
{
    ViewsImageWidget view;
    Image image = viewsPatternImage(300, 300, 8); // fitted at about a third in the canvas
    view.show(image);
    const float fitted = view.canvas().getZoom();
    ASSERT_LT(fitted, 0.5f);
    ASSERT_GE(fitted, 0.25f);
    // The scroll bars are hidden first, so the test can see zooming in bring them back.
    view.widget.setScrollBarsVisible(false);
    const QPoint centre = view.canvas().getViewCenter();
    // From the fitted zoom, which lies between 0.25 and 0.5, zooming in lands on 0.5. It also
    // leaves best fit and keeps the view centre within one pixel.
    view.mediator().increaseZoomFactor();
    EXPECT_FLOAT_EQ(view.canvas().getZoom(), 0.5f);
    EXPECT_FALSE(view.canvas().isBestFit());
    EXPECT_LE((view.canvas().getViewCenter() - centre).manhattanLength(), 1);
    EXPECT_TRUE(view.widget.getHorizontalScrollBar()->isVisible());
    EXPECT_TRUE(view.enabled(M::BestFit));
    EXPECT_EQ(view.statusBar.getZoomText().toStdString(), " 50%");

    // Back in best fit, the fitted zoom returns and both scroll bars hide, since the whole image
    // fits.
    view.mediator().bestFitZoomFactor();
    EXPECT_TRUE(view.canvas().isBestFit());
    EXPECT_FLOAT_EQ(view.canvas().getZoom(), fitted);
    EXPECT_FALSE(view.widget.getHorizontalScrollBar()->isVisible());
    EXPECT_FALSE(view.widget.getVerticalScrollBar()->isVisible());
}

TEST(VxImageWidgetMediator, ZoomStepsAndTheirLimits)
{
    ViewsImageWidget view;
    Image image = viewsPatternImage(64, 64, 8);
    view.show(image);
    // Best fit is left so that the zooms set on the canvas below hold.
    view.canvas().setBestFit(false, true);
    // The cases show steps of 1 at large zooms, such as 48 to 49, and halving below 1, such as 1
    // to 0.5 and 0.0625 to 0.03125.
    const struct {
        float from;
        bool in;
        float to;
    } cases[] = {{48, true, 49}, {1, true, 2},     {0.5f, true, 1},
                 {2, false, 1},  {1, false, 0.5f}, {0.0625f, false, 0.03125f}};
    for (const auto& c : cases) {
        view.canvas().setZoomFactor(c.from);
        if (c.in)
            view.mediator().increaseZoomFactor();
        else
            view.mediator().decreaseZoomFactor();
        EXPECT_FLOAT_EQ(view.canvas().getZoom(), c.to) << c.from;
    }
    // At 64 no further zoom in is offered, and at 0.03125 no further zoom out. updateActions
    // refreshes the enabled states after each zoom set directly on the canvas.
    view.canvas().setZoomFactor(64);
    view.mediator().updateActions();
    EXPECT_FALSE(view.enabled(M::ZoomIn));
    view.canvas().setZoomFactor(0.03125f);
    view.mediator().updateActions();
    EXPECT_FALSE(view.enabled(M::ZoomOut));
}

TEST(VxImageWidgetMediator, PageAndStepScrolling)
{
    ViewsImageWidget view;
    Image image = viewsPatternImage(1000, 1000, 8);
    view.show(image);
    // Zooming in once leaves best fit, so the zoom of 1 and the origin set next are kept.
    view.mediator().increaseZoomFactor();
    view.canvas().setZoomFactor(1);
    view.mediator().setViewOrigin(QPoint(0, 0));
    view.mediator().updateScrollBars();
    const QSize visible = view.canvas().getVisibleSize();
    // A page scroll moves a third of the visible size along its axis, and a step scroll moves one
    // pixel.
    view.mediator().pageScrollDown();
    EXPECT_EQ(view.canvas().getOrigin(), QPoint(0, visible.height() / 3));
    view.mediator().pageScrollRight();
    EXPECT_EQ(view.canvas().getOrigin(), QPoint(visible.width() / 3, visible.height() / 3));
    view.mediator().stepScrollLeft();
    view.mediator().stepScrollUp();
    EXPECT_EQ(view.canvas().getOrigin(), QPoint(visible.width() / 3 - 1, visible.height() / 3 - 1));
    EXPECT_TRUE(view.enabled(M::PageUp));
    EXPECT_TRUE(view.enabled(M::PageLeft));

    // At the largest origin the down and right page actions are disabled, and a further page down
    // leaves the origin where it is.
    const QPoint max = view.canvas().getMaxOrigin();
    view.mediator().setViewOrigin(max);
    view.mediator().updateScrollBars();
    view.mediator().updateActions();
    EXPECT_FALSE(view.enabled(M::PageDown));
    EXPECT_FALSE(view.enabled(M::PageRight));
    QSignalSpy views(&view.widget, &VxImageWidget::viewChanged);
    view.mediator().pageScrollDown();
    EXPECT_EQ(view.canvas().getOrigin(), max);
}

TEST(VxImageWidgetMediator, ScrollBarsMoveTheOrigin)
{
    ViewsImageWidget view;
    Image image = viewsPatternImage(1000, 1000, 8);
    view.show(image);
    view.mediator().increaseZoomFactor();
    view.canvas().setZoomFactor(1);
    view.mediator().updateScrollBars();
    // At zoom 1 a scroll bar value is the origin in image pixels, so setting the bars moves the
    // origin to (120, 30).
    view.widget.getHorizontalScrollBar()->setValue(120);
    view.widget.getVerticalScrollBar()->setValue(30);
    EXPECT_EQ(view.canvas().getOrigin(), QPoint(120, 30));
}

TEST(VxImageWidgetMediator, LevelsSliderReachesTheCanvas)
{
    ViewsImageWidget view;
    // The slider's signal is emitted by hand, and the mediator passes both levels on to the
    // canvas.
    emit view.slider.valuesChanged(0.25f, 0.75f);
    EXPECT_FLOAT_EQ(view.canvas().getBlackLevel(), 0.25f);
    EXPECT_FLOAT_EQ(view.canvas().getWhiteLevel(), 0.75f);
}

TEST(VxImageWidgetMediator, ServesImageSourcesThroughItsServer)
{
    ViewsImageWidget view;
    // Without a server, reading the server and setting a source both fail with a ProgramError
    // naming getImageServer and its message.
    EXPECT_TRUE(throwsWith<ProgramError>([&] { (void)view.mediator().getImageServer(); },
                                         "VxImageServer& VxImageWidgetMediator::getImageServer()",
                                         "This mediator has no image server"));
    TempDir dir;
    auto source = viewsTiffSource(dir, "a.tif", viewsPatternImage(90, 70, 24));
    EXPECT_TRUE(throwsWith<ProgramError>([&] { view.mediator().setImageSource(source.get()); },
                                         "VxImageServer& VxImageWidgetMediator::getImageServer()",
                                         "This mediator has no image server"));
    ViewsTestServer server;
    view.widget.setImageServer(&server);
    EXPECT_EQ(&view.widget.getImageServer(), &server);
    // The server's created count starts at 0. After setImageSource the proxy ends up with two
    // images and one request finishes.
    EXPECT_EQ(server.created, 0);
    view.mediator().setImageSource(source.get());
    ASSERT_TRUE(viewsWaitFor([&] { return view.proxy().getImages().size() == 2; }));
    EXPECT_EQ(view.statusBar.getTypeText().toStdString(), "RGB 24 bits");
    ASSERT_TRUE(viewsWaitFor([&] { return server.getFinishedRequests().size() == 1; }));

    // Showing the same source again drops the request and reads anew.
    view.mediator().setImageSource(source.get());
    // After the second setImageSource the created count is 2, and again one request finishes.
    EXPECT_EQ(server.created, 2);
    ASSERT_TRUE(viewsWaitFor([&] { return server.getFinishedRequests().size() == 1; }));

    QSignalSpy views(&view.widget, &VxImageWidget::viewChanged);
    // Unsetting the server clears the images, the finished requests and the type text. It
    // announces one view change with a null rect.
    view.widget.unsetImageServer();
    EXPECT_FALSE(view.mediator().hasImageServer());
    EXPECT_FALSE(view.proxy().hasImage());
    EXPECT_TRUE(server.getFinishedRequests().isEmpty());
    EXPECT_TRUE(view.statusBar.getTypeText().isEmpty());
    ASSERT_EQ(views.count(), 1);
    EXPECT_TRUE(views[0][0].toRect().isNull());
}

TEST(VxImageWidgetMediator, SetActionsEnabledCoversCanvasAndToolBar)
{
    ViewsImageWidget view;
    // setActionsEnabled reaches the canvas actions, and on re-enabling also the tool bar ones.
    view.widget.setActionsEnabled(false);
    for (QAction* action : view.canvas().actions())
        EXPECT_FALSE(action->isEnabled());
    view.widget.setActionsEnabled(true);
    for (QAction* action : view.toolBar.actions())
        EXPECT_TRUE(action->isEnabled());
}

} // namespace
} // namespace voxira
