/*
 * Drives the overview tool window over a one-slice 64 x 64 stack with real mouse events, and
 * checks its window form, its local-view rectangle and the drag that asks the owner for a new
 * origin. It also checks what closing, clearing and deleting the slice leave behind. Before each
 * test the fixture shows the widget, waits for the image and puts the mediator in foreground mode.
 * At zoom 4 each image pixel spans four widget pixels, so at() turns image pixels into widget
 * points and outlineOnColumn() reads the grabbed framebuffer. Tests play the owner of the drag by
 * connecting to localViewOriginChanged and answering with setLocalView.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

#include "core/stack/StackSlice.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxImageServer.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"
#include "gui/views/VxOverviewWidget.h"
#include "gui/views/VxOverviewWidgetCanvas.h"
#include "gui/views/VxOverviewWidgetMediator.h"
#include "gui/views/VxOverviewWidgetMediatorDelegate.h"
#include "tests/gui/views/SliceViewsTestSupport.h"

namespace voxira {
namespace {

using testing::SliceViewsStack;

// An initialized overview showing a 64 x 64 slice of the stack's server at best fit on its
// 256 x 256 canvas (zoom 4), items only, so that the background is one colour.
class OverviewWidgetTest : public ::testing::Test {
protected:
    // The image arrives asynchronously, so the zoom is checked only after viewsWaitFor sees it;
    // best fit of 64 pixels on 256 gives 256 / 64 = 4.
    void SetUp() override
    {
        overview.initialize();
        overview.setImageServer(doc.stack->getImageServer());
        overview.setSlice(doc.slice(0));
        overview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&overview));
        ASSERT_TRUE(testing::viewsWaitFor([&] { return proxy().hasImage(); }));
        ASSERT_FLOAT_EQ(canvas().getZoom(), 4.0f);
        overview.getMediator()->setForegroundMode();
    }
    VxOverviewWidgetCanvas& canvas() { return *overview.getOverviewCanvas(); }
    VxImageProxy& proxy() { return *canvas().getImageProxy(); }
    VxOverviewWidgetMediatorDelegate& drag()
    {
        // The drag delegate is reached through the concrete mediator type; dynamic_cast on a
        // reference throws std::bad_cast if the mediator is of another type, so that case fails
        // the test.
        return *dynamic_cast<VxOverviewWidgetMediator&>(*overview.getMediator()).getDragDelegate();
    }
    // The widget position at the centre of an image pixel.
    static QPoint at(int x, int y) { return QPoint(4 * x + 2, 4 * y + 2); }
    // Whether the black and yellow outline is drawn within a pixel of the widget column x,
    // between rows y0 and y1.
    static bool outlineOnColumn(const QImage& shown, int x, int y0, int y1)
    {
        // Counts over a strip three pixels wide so that an outline one pixel off the column still
        // counts. Over rows 40 to 90 that is 51 x 3 = 153 pixels, and each colour must appear more
        // than five times, so one stray dark or yellow pixel alone does not pass.
        int black = 0;
        int yellow = 0;
        for (int y = y0; y <= y1; ++y)
            for (int dx = -1; dx <= 1; ++dx) {
                const QRgb p = shown.pixel(x + dx, y);
                black += qRed(p) < 40 && qGreen(p) < 40 && qBlue(p) < 40;
                yellow += qRed(p) > 215 && qGreen(p) > 215 && qBlue(p) < 40;
            }
        return black > 5 && yellow > 5;
    }

    // One slice of 64 x 64 pixels, which on the 256-pixel canvas gives the zoom of 4 that at()
    // assumes.
    SliceViewsStack doc{1, 64, 64};
    VxOverviewWidget overview;
};

TEST_F(OverviewWidgetTest, ToolWindowAtBestFitWithoutZoomOrScroll)
{
    EXPECT_EQ(overview.parentWidget(), nullptr);
    EXPECT_EQ(overview.windowTitle(), "Overview");
    EXPECT_TRUE(overview.windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(overview.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(canvas().size(), QSize(256, 256));
    EXPECT_TRUE(canvas().isBestFit());
    EXPECT_FALSE(overview.getHorizontalScrollBar()->isVisible());
    EXPECT_FALSE(overview.getVerticalScrollBar()->isVisible());
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(overview.minimumSize(), overview.maximumSize());
    for (QAction* action : canvas().actions())
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_TRUE(drag().isActive());
    // An unset local view is the default QRect, whose bottom-right corner is (-1, -1).
    EXPECT_TRUE(canvas().getLocalView().isNull());
    EXPECT_EQ(canvas().getLocalView(), QRect(QPoint(0, 0), QPoint(-1, -1)));
}

TEST_F(OverviewWidgetTest, PressOnTheRectangleStartsADrag)
{
    // The rectangle covers pixels 8 to 23 on both axes, so 8 and 23 are inside and 7 and 24 just
    // outside; (15, 15) also starts a drag, so the whole area is a handle, not only its outline.
    overview.setLocalView(QRect(8, 8, 16, 16));
    QSignalSpy asked(&overview, &VxOverviewWidget::localViewOriginChanged);
    const struct {
        QPoint pixel;
        bool drags;
    } cases[] = {
        {{8, 12}, true},  // left edge
        {{23, 23}, true}, // bottom-right corner
        {{15, 15}, true}, {{7, 12}, false}, {{24, 12}, false}, {{40, 40}, false},
    };
    for (const auto& c : cases) {
        QTest::mousePress(&canvas(), Qt::LeftButton, Qt::NoModifier, at(c.pixel.x(), c.pixel.y()));
        EXPECT_EQ(drag().isDragging(), c.drags) << c.pixel.x() << "," << c.pixel.y();
        // Each release must end the drag so that the next case starts idle.
        QTest::mouseRelease(&canvas(), Qt::LeftButton, Qt::NoModifier,
                            at(c.pixel.x(), c.pixel.y()));
        EXPECT_FALSE(drag().isDragging());
    }
    // A move without a drag asks for nothing.
    QTest::mouseMove(&canvas(), at(30, 30));
    EXPECT_EQ(asked.size(), 0);
}

TEST_F(OverviewWidgetTest, DragAsksForTheOriginAndDrawsTheAnswer)
{
    // The main view: it cannot move its 16-pixel view beyond x = 36.
    QObject::connect(&overview, &VxOverviewWidget::localViewOriginChanged, &overview,
                     [&](const QPoint& origin) {
                         overview.setLocalView(
                             QRect(QPoint(std::min(origin.x(), 36), origin.y()), QSize(16, 16)));
                     });
    QSignalSpy asked(&overview, &VxOverviewWidget::localViewOriginChanged);
    // Set after the spy exists; the count of exactly one per move below shows that setLocalView
    // itself emits no request.
    overview.setLocalView(QRect(8, 8, 16, 16));

    // Pressed at pixel 10, inside the rectangle at 8: a move to 30 shifts it by 20 to origin (28,
    // 8). A move to 50 asks for 8 + 40 = 48, which shows the offset is kept from the press and not
    // from the owner's clamped answer.
    QTest::mousePress(&canvas(), Qt::LeftButton, Qt::NoModifier, at(10, 10));
    QTest::mouseMove(&canvas(), at(30, 10));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.takeFirst().at(0).toPoint(), QPoint(28, 8));
    EXPECT_EQ(canvas().getLocalView(), QRect(28, 8, 16, 16));
    QTest::mouseMove(&canvas(), at(50, 10));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.takeFirst().at(0).toPoint(), QPoint(48, 8));
    // The owner clamped 48 to 36 and the canvas draws the answer, not the request.
    EXPECT_EQ(canvas().getLocalView(), QRect(36, 8, 16, 16));
    QTest::mouseRelease(&canvas(), Qt::LeftButton, Qt::NoModifier, at(50, 10));
    EXPECT_FALSE(drag().isDragging());

    // Drawn where the main view answered: the left edge at x = 36, nothing at 28.
    const QImage shown = canvas().grabFramebuffer();
    // Column 4 * 36 + 2 = 146 is the centre of pixel 36. Rows 40 to 90 lie within the rectangle's
    // widget rows 32 to 95. The abandoned position 28 maps to column 114.
    EXPECT_TRUE(outlineOnColumn(shown, 4 * 36 + 2, 40, 90));
    EXPECT_FALSE(outlineOnColumn(shown, 4 * 28 + 2, 40, 90));
}

TEST_F(OverviewWidgetTest, ClosingHidesAndKeepsTheState)
{
    overview.setLocalView(QRect(4, 4, 20, 10));
    QSignalSpy hidden(&overview, &VxOverviewWidget::hidden);
    QPointer<VxOverviewWidget> alive(&overview);
    // close() returns false because the close is refused: the widget hides and emits hidden once
    // instead.
    EXPECT_FALSE(overview.close());
    // Runs any pending deleteLater, so that a deletion on close would show up as a null QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alive);
    EXPECT_EQ(hidden.size(), 1);
    EXPECT_FALSE(overview.isVisible());

    overview.show();
    EXPECT_EQ(canvas().getLocalView(), QRect(4, 4, 20, 10));
    EXPECT_EQ(&canvas().getSlice(), doc.slice(0));
    EXPECT_TRUE(proxy().hasImage());
}

TEST_F(OverviewWidgetTest, ClearEmptiesAndHides)
{
    overview.clear();
    EXPECT_FALSE(overview.isVisible());
    EXPECT_FALSE(canvas().hasSlice());
    EXPECT_FALSE(proxy().hasImage());
    // The owner's forms: a null server stands for the process-wide one.
    overview.setImageServer(nullptr);
    EXPECT_EQ(&overview.getImageServer(), &VxImageServer::getProcessServer());
    // A null slice is accepted and leaves the canvas without a slice.
    overview.setSlice(nullptr);
    EXPECT_FALSE(canvas().hasSlice());
}

TEST_F(OverviewWidgetTest, ASliceThatLeavesItsStackIsForgotten)
{
    // Another slice going changes nothing.
    doc.addSlice("s1", 64, 64);
    // Index 1 is the second slice, not the shown one, so applying and reverting this deletion must
    // leave the canvas untouched.
    auto* other = new VxSliceInsertionDeletionAction(doc.slice(1));
    other->setDeletion();
    other->setSliceIndex(1);
    other->apply();
    EXPECT_EQ(&canvas().getSlice(), doc.slice(0));
    other->revert();
    delete other;

    StackSlice* shown = doc.slice(0);
    {
        // Deleting the shown slice clears the canvas and its image at once, while the slice still
        // exists inside the action; the repaint after the block still finds no slice.
        VxSliceInsertionDeletionAction deletion(shown);
        deletion.setDeletion();
        deletion.setSliceIndex(0);
        deletion.apply();
        EXPECT_FALSE(canvas().hasSlice());
        EXPECT_FALSE(proxy().hasImage());
    } // the slice is deleted with the action
    overview.repaint();
    EXPECT_FALSE(canvas().hasSlice());
}

} // namespace
} // namespace voxira
