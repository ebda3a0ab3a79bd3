/*
 * Sets up the overview as a parentless tool window that stays on top, built from the overview
 * canvas and mediator. It passes the main view's visible rectangle on to its canvas for drawing.
 * When the mark is dragged, the mediator calls moveLocalView, which only emits the new top-left
 * corner so that the owner can scroll the main view. Closing the window hides it instead of
 * deleting it and emits hidden.
 */
#include "gui/views/VxOverviewWidget.h"

#include <QCloseEvent>

#include "gui/shell/VxImageServer.h"
#include "gui/views/VxOverviewWidgetCanvas.h"
#include "gui/views/VxOverviewWidgetMediator.h"

namespace voxira {

VxOverviewWidget::VxOverviewWidget() : VxSliceWidget(nullptr)
{
    setWindowTitle(QStringLiteral("Overview"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
}

VxOverviewWidget::~VxOverviewWidget() = default;

VxImageWidgetCanvas* VxOverviewWidget::createCanvas()
{
    return new VxOverviewWidgetCanvas(this);
}

VxImageWidgetMediator* VxOverviewWidget::createMediator()
{
    return new VxOverviewWidgetMediator(this);
}

void VxOverviewWidget::initialize()
{
    VxSliceWidget::initialize();
    setActionsEnabled(false);
    // Fixed after the base set-up, so the window keeps the size its contents ask for.
    setFixedSize(minimumSizeHint());
}

VxOverviewWidgetCanvas* VxOverviewWidget::getOverviewCanvas() const
{
    auto* mediator = dynamic_cast<VxOverviewWidgetMediator*>(VxImageWidget::getMediator());
    return mediator ? mediator->getOverviewCanvas() : nullptr;
}

void VxOverviewWidget::setSlice(StackSlice* slice)
{
    if (!slice) {
        refresh();
        return;
    }
    // Without a server of its own, the null form of setImageServer below supplies the process-wide
    // one.
    if (!getMediator()->hasImageServer()) setImageServer(nullptr);
    VxSliceWidget::setSlice(*slice);
}

void VxOverviewWidget::setImageServer(VxImageServer* server)
{
    VxSliceWidget::setImageServer(server ? server : &VxImageServer::getProcessServer());
}

void VxOverviewWidget::setLocalView(const QRect& rect)
{
    VxOverviewWidgetCanvas* canvas = getOverviewCanvas();
    canvas->setLocalView(rect);
    // Schedules a repaint, which draws the mark at its new place.
    canvas->update();
}

void VxOverviewWidget::moveLocalView(const QRect& rect)
{
    emit localViewOriginChanged(rect.topLeft());
}

void VxOverviewWidget::clear()
{
    refresh();
    hide();
}

void VxOverviewWidget::closeEvent(QCloseEvent* event)
{
    // Parentless, it would be deleted on close: it only hides.
    hide();
    // Ignoring the event keeps the window from closing.
    event->ignore();
    emit hidden();
}

} // namespace voxira
