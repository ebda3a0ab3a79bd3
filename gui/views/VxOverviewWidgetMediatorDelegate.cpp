/*
 * Drags the overview's mark. A left-button press inside the mark stores the press point in image
 * coordinates. Each move while anchored maps the new point, asks for the mark moved by the
 * difference, and makes that point the new anchor, so the steps add up. The left release clears
 * the anchor. The mark itself changes only when the main view reports back through setLocalView.
 */
#include "gui/views/VxOverviewWidgetMediatorDelegate.h"

#include <QMouseEvent>

#include "gui/views/VxOverviewWidgetCanvas.h"
#include "gui/views/VxOverviewWidgetMediator.h"

namespace voxira {

VxOverviewWidgetMediatorDelegate::VxOverviewWidgetMediatorDelegate(
    VxOverviewWidgetMediator* mediator)
    : VxImageWidgetMediatorDelegate(mediator), overviewMediator_(mediator)
{
}

VxOverviewWidgetMediatorDelegate::~VxOverviewWidgetMediatorDelegate() = default;

void VxOverviewWidgetMediatorDelegate::mousePressEvent(QMouseEvent* event)
{
    if (!event) return;
    const VxOverviewWidgetCanvas* canvas = overviewMediator_->getOverviewCanvas();
    const QPoint p = canvas->mapToImage(event->position().toPoint());
    // buttons() must be exactly the left button, so a press while another button is held is not
    // taken.
    const bool inside = isActive() && event->buttons() == Qt::LeftButton &&
                        canvas->getLocalView().contains(p, false);
    if (inside) anchor_ = p;
    event->setAccepted(inside);
}

void VxOverviewWidgetMediatorDelegate::mouseMoveEvent(QMouseEvent* event)
{
    if (!event) return;
    if (!anchor_ || event->buttons() != Qt::LeftButton) {
        event->setAccepted(false);
        return;
    }
    const VxOverviewWidgetCanvas* canvas = overviewMediator_->getOverviewCanvas();
    const QPoint p = canvas->mapToImage(event->position().toPoint());
    // For example, an anchor at (10, 10) and the mouse at (13, 8) move the mark by (3, −2).
    const QPoint delta = p - *anchor_;
    anchor_ = p;
    overviewMediator_->moveLocalView(canvas->getLocalView().translated(delta));
    event->setAccepted(true);
}

void VxOverviewWidgetMediatorDelegate::mouseReleaseEvent(QMouseEvent* event)
{
    if (!event) return;
    // button() gives the button that changed on release, which buttons() no longer includes.
    const bool ends = anchor_ && event->button() == Qt::LeftButton;
    if (ends) anchor_.reset();
    event->setAccepted(ends);
}

} // namespace voxira
