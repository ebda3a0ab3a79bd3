/*
 * Drives the image widget's delegates with Qt events sent through QApplication::sendEvent, so the
 * canvas's filters handle them before the call returns. The pan delegate is checked for when the
 * space bar turns it on, how a left drag moves the origin and scroll bars, and that it lets events
 * pass while off; the pixel-info delegate for its per-format status text and its tracking of the
 * mouse; and the delegate base for activation misuse, failing handlers and default acceptance.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

#include "gui/views/VxImageWidgetMediatorPanDelegate.h"
#include "gui/views/VxImageWidgetMediatorPixelInfoDelegate.h"
#include "tests/gui/views/ImageViewsTestSupport.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using testing::throwsWith;
using testing::ViewsImageWidget;
using testing::viewsPatternImage;

// Sends a mouse move with the given buttons held through the canvas's filters.
bool delegatesMove(QWidget& canvas, QPoint position, Qt::MouseButtons buttons)
{
    // The buttons held go in the buttons argument while the trigger button stays NoButton, as for
    // any move.
    QMouseEvent move(QEvent::MouseMove, QPointF(position), canvas.mapToGlobal(QPointF(position)),
                     Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &move);
    // Accepted after sending means a delegate consumed the move; the pan tests use this to tell
    // consuming from passing.
    return move.isAccepted();
}

void delegatesKey(QWidget& canvas, QEvent::Type type, int key, bool autoRepeat)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(&canvas, &event);
}

// A view zoomed to 2 on a 400 x 300 image, origin (50, 40), ready for panning.
struct PanView {
    // The view starts at best fit, where the first test shows space does nothing; the mediator's
    // zoom step comes before the exact zoom of 2, and the scroll bars are then synced to origin
    // (50, 40).
    PanView() : image(viewsPatternImage(400, 300, 8))
    {
        view.show(image);
        view.mediator().increaseZoomFactor();
        view.canvas().setZoomFactor(2);
        view.mediator().setViewOrigin(QPoint(50, 40));
        view.mediator().updateScrollBars();
        view.canvas().setFocus();
    }
    ~PanView()
    {
        // An active pan holds an override cursor; releasing space here ends it, so a test that
        // stops early leaves no cursor behind.
        if (pan().isActive()) delegatesKey(view.canvas(), QEvent::KeyRelease, Qt::Key_Space, false);
    }
    VxImageWidgetMediatorPanDelegate& pan() { return *view.mediator().getPanDelegate(); }
    ViewsImageWidget view;
    Image image;
};

// At best fit the press is ignored. In the zoomed view it starts panning with an open-hand cursor,
// and only a space release that is not an auto-repeat ends it.
TEST(VxImageWidgetMediatorPanDelegate, SpaceBarStartsPanningOutsideBestFitOnly)
{
    ViewsImageWidget view;
    Image image = viewsPatternImage(400, 300, 8);
    view.show(image);
    QTest::keyPress(&view.canvas(), Qt::Key_Space);
    EXPECT_FALSE(view.mediator().getPanDelegate()->isActive());
    QTest::keyRelease(&view.canvas(), Qt::Key_Space);

    PanView pan;
    QTest::keyPress(&pan.view.canvas(), Qt::Key_Space);
    ASSERT_TRUE(pan.pan().isActive());
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::OpenHandCursor);
    // Auto-repeats, and the release of another key, keep panning.
    delegatesKey(pan.view.canvas(), QEvent::KeyPress, Qt::Key_Space, true);
    delegatesKey(pan.view.canvas(), QEvent::KeyRelease, Qt::Key_Space, true);
    QTest::keyRelease(&pan.view.canvas(), Qt::Key_A);
    EXPECT_TRUE(pan.pan().isActive());
    QTest::keyRelease(&pan.view.canvas(), Qt::Key_Space);
    EXPECT_FALSE(pan.pan().isActive());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(VxImageWidgetMediatorPanDelegate, LeftDragMovesTheOriginByTheMouseDisplacement)
{
    PanView pan;
    QWidget& canvas = pan.view.canvas();
    QSignalSpy views(&pan.view.widget, &VxImageWidget::viewChanged);
    QTest::keyPress(&canvas, Qt::Key_Space);
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // Press at (20, 20), move to (30, 25): a displacement of (10, 5) takes origin (50, 40) to (60,
    // 45), and the scroll bars follow.
    EXPECT_TRUE(delegatesMove(canvas, QPoint(30, 25), Qt::LeftButton));
    EXPECT_EQ(pan.view.canvas().getOrigin(), QPoint(60, 45));
    EXPECT_EQ(pan.view.widget.getHorizontalScrollBar()->value(), 60);
    EXPECT_EQ(pan.view.widget.getVerticalScrollBar()->value(), 45);
    EXPECT_EQ(views.count(), 1);
    // Consumed, but a right-button move pans nothing.
    EXPECT_TRUE(delegatesMove(canvas, QPoint(80, 80), Qt::RightButton));
    EXPECT_EQ(pan.view.canvas().getOrigin(), QPoint(60, 45));
    // Far to the left and up: clamped at 0.
    EXPECT_TRUE(delegatesMove(canvas, QPoint(-500, -500), Qt::LeftButton));
    EXPECT_EQ(pan.view.canvas().getOrigin(), QPoint(0, 0));
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
}

TEST(VxImageWidgetMediatorPanDelegate, InactiveItLetsEventsPass)
{
    PanView pan;
    // With no space press the move is not accepted and the origin stays (50, 40).
    EXPECT_FALSE(delegatesMove(pan.view.canvas(), QPoint(30, 25), Qt::LeftButton));
    EXPECT_EQ(pan.view.canvas().getOrigin(), QPoint(50, 40));
}

TEST(VxImageWidgetMediatorPixelInfoDelegate, PixelTexts)
{
    Image grey = viewsPatternImage(20, 10, 8);
    grey.getLines()[4][10] = 117;
    Image rgb(20, 10, 24);
    std::memcpy(rgb.getLines()[4] + 30, "\xff\x80\x00", 3);
    Image rgba(20, 10, 32);
    std::memcpy(rgba.getLines()[4] + 40, "\x01\x02\x03\x04", 4);
    Image wide(20, 10, 16);
    const unsigned short sample = 40000;
    std::memcpy(wide.getLines()[4] + 20, &sample, 2);
    Image indexed = grey;
    indexed.setColormap(testing::viewsColormap(false));
    using D = VxImageWidgetMediatorPixelInfoDelegate;
    const struct {
        const Image* image;
        QPoint pixel;
        const char* text;
    } cases[] = {
        {&grey, {10, 4}, "X=10, Y=4, G=117"},
        {&rgb, {10, 4}, "X=10, Y=4, RGB=255 128 0"},
        {&rgba, {10, 4}, "X=10, Y=4, RGB=1 2 3"},
        {&wide, {10, 4}, "X=10, Y=4, G=40000"},
        {&indexed, {10, 4}, "X=10, Y=4, Idx=117, RGB=117 138 58"},
        {&grey, {20, 4}, ""},
        {&grey, {-1, 4}, ""},
        {&grey, {3, 10}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(D::pixelText(*c.image, c.pixel).toStdString(), c.text)
            << c.pixel.x() << "," << c.pixel.y();
}

TEST(VxImageWidgetMediatorPixelInfoDelegate, FollowsTheMouseAndPassesItsMoves)
{
    ViewsImageWidget view;
    // The delegate never stops a move.
    const auto passes = [&](QPoint position) {
        QMouseEvent move(QEvent::MouseMove, QPointF(position), QPointF(position), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        // A false return from processEvent means the move goes on to other handlers.
        return !view.mediator().getPixelInfoDelegate()->processEvent(&move);
    };
    EXPECT_TRUE(passes(QPoint(5, 5)));
    EXPECT_TRUE(view.statusBar.getPixelText().isEmpty());
    Image image = viewsPatternImage(40, 30, 8);
    view.show(image);
    view.mediator().increaseZoomFactor();
    view.canvas().setZoomFactor(2);
    view.mediator().setViewOrigin(QPoint(0, 0));
    EXPECT_TRUE(view.mediator().getPixelInfoDelegate()->isActive());
    // Sent straight to the canvas: a synthetic move through the window system can arrive late
    // on a loaded machine.
    QMouseEvent move(QEvent::MouseMove, QPointF(21, 9), view.canvas().mapToGlobal(QPointF(21, 9)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&view.canvas(), &move);
    // At zoom 2 and origin (0, 0), canvas point (21, 9) falls on image pixel (10, 4), whose
    // pattern byte is (4 x 7 + 10 x 3) mod 251 = 58.
    EXPECT_EQ(view.statusBar.getPixelText().toStdString(),
              "X=10, Y=4, G=" + std::to_string((4 * 7 + 10 * 3) % 251));
    // Beyond the last column.
    EXPECT_TRUE(passes(QPoint(85, 9)));
    // At zoom 2 the 40 columns span 80 canvas pixels, so x 85 lies past them and the text is
    // cleared.
    EXPECT_TRUE(view.statusBar.getPixelText().isEmpty());
}

// A delegate whose press handler fails.
class FailingDelegate : public VxImageWidgetMediatorDelegate {
public:
    using VxImageWidgetMediatorDelegate::VxImageWidgetMediatorDelegate;
    int presses = 0;

protected:
    // The count goes up before the throw, so the test can see that the handler ran.
    void mousePressEvent(QMouseEvent*) override
    {
        ++presses;
        throwError<ProgramError>("void FailingDelegate::mousePressEvent(QMouseEvent*)", "failed");
    }
};

// Counts the presses that reach it after the delegates.
class DelegatesPressCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress) ++presses;
        return false;
    }
    int presses = 0;
};

TEST(VxImageWidgetMediatorDelegate, ActiveFlagMisuseAndFailingHandlers)
{
    ViewsImageWidget view;
    DelegatesPressCounter counter;
    view.canvas().installEventFilter(&counter);
    auto* delegate = new FailingDelegate(&view.mediator());
    // Deactivating a fresh delegate, or activating one already set active, throws a ProgramError
    // naming the method.
    EXPECT_TRUE(throwsWith<ProgramError>([&] { delegate->deactivate(); },
                                         "void VxImageWidgetMediatorDelegate::deactivate()",
                                         "Dectivating inactive delegate"));
    delegate->setActive(true);
    EXPECT_TRUE(throwsWith<ProgramError>([&] { delegate->activate(); },
                                         "void VxImageWidgetMediatorDelegate::activate()",
                                         "Activating already active delegate"));
    // Installed last, the failing delegate sees the press first; its error stops the event.
    QTest::mousePress(&view.canvas(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The handler ran once while the counter saw nothing: the error is caught and the press goes
    // no further.
    EXPECT_EQ(delegate->presses, 1);
    EXPECT_EQ(counter.presses, 0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Called directly, processEvent still reports the failed press as handled and accepted.
    EXPECT_TRUE(delegate->processEvent(&press));
    EXPECT_TRUE(press.isAccepted());
    // Destroyed while active: logged, not thrown.
    delete delegate;
    view.canvas().removeEventFilter(&counter);
}

// A key is consumed only when the delegate accepts events and is active, or when the canvas is
// disabled; accepting events alone is not enough.
TEST(VxImageWidgetMediatorDelegate, DefaultHandlersAcceptOnlyWhenAskedOrDisabled)
{
    ViewsImageWidget view;
    VxImageWidgetMediatorDelegate delegate(&view.mediator());
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier);
    EXPECT_FALSE(delegate.processEvent(&key));
    delegate.setAcceptEvents(true);
    EXPECT_FALSE(delegate.processEvent(&key));
    delegate.activate();
    EXPECT_TRUE(delegate.processEvent(&key));
    delegate.deactivate();
    view.canvas().setEnabled(false);
    EXPECT_TRUE(delegate.processEvent(&key));
    view.canvas().setEnabled(true);
    QEvent other(QEvent::Wheel);
    // A plain QEvent, even one typed Wheel, is not consumed here.
    EXPECT_FALSE(delegate.processEvent(&other));
}

} // namespace
} // namespace voxira
