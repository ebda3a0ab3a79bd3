/*
 * Pans the canvas: a space press outside best fit activates the delegate and shows an open-hand
 * cursor, and the space release deactivates it and restores the cursor. While active, a
 * left-button or pen press records the pointer, and each move shifts the view origin by the
 * pointer's displacement and brings the scroll bars and the widget's viewChanged signal in step.
 */
#include "gui/views/VxImageWidgetMediatorPanDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabletEvent>

#include "gui/views/VxImageWidget.h"
#include "gui/views/VxImageWidgetCanvas.h"
#include "gui/views/VxImageWidgetMediator.h"

namespace voxira {

namespace {

bool penDown(const QTabletEvent& event)
{
    // Only a pen touching the tablet counts; a hovering pen reports zero pressure.
    return event.pointerType() == QPointingDevice::PointerType::Pen && event.pressure() > 0;
}

} // namespace

VxImageWidgetMediatorPanDelegate::VxImageWidgetMediatorPanDelegate(VxImageWidgetMediator* mediator)
    : VxImageWidgetMediatorDelegate(mediator)
{
    // With this, the handlers not overridden here (mouse and tablet release, double click, context
    // menu) also take their events while the pan is active.
    setAcceptEvents(true);
}

VxImageWidgetMediatorPanDelegate::~VxImageWidgetMediatorPanDelegate()
{
    // The override cursor belongs to an active pan only.
    if (isActive()) QApplication::restoreOverrideCursor();
}

void VxImageWidgetMediatorPanDelegate::keyPressEvent(QKeyEvent* event)
{
    if (!event) return;
    // Only a fresh space press starts a pan; auto-repeats of a held space bar pass on, as do other
    // keys and presses in best fit, where the whole image is already shown.
    if (isActive() || getCanvas()->isBestFit() || event->isAutoRepeat() ||
        event->key() != Qt::Key_Space) {
        event->setAccepted(false);
        return;
    }
    QApplication::setOverrideCursor(Qt::OpenHandCursor);
    activate();
    event->setAccepted(true);
}

void VxImageWidgetMediatorPanDelegate::keyReleaseEvent(QKeyEvent* event)
{
    if (!event) return;
    if (!isActive()) {
        event->setAccepted(false);
        return;
    }
    // A held key also sends auto-repeated releases; ignoring them keeps the pan going until the
    // real release. While active, every key release is taken.
    if (!event->isAutoRepeat() && event->key() == Qt::Key_Space) {
        QApplication::restoreOverrideCursor();
        deactivate();
    }
    event->setAccepted(true);
}

void VxImageWidgetMediatorPanDelegate::mousePressEvent(QMouseEvent* event)
{
    if (!event) return;
    if (!isActive()) {
        event->setAccepted(false);
        return;
    }
    // Only the left button alone sets the start point; other presses are still taken.
    if (event->buttons() == Qt::LeftButton) lastPosition_ = event->position().toPoint();
    event->setAccepted(true);
}

void VxImageWidgetMediatorPanDelegate::mouseMoveEvent(QMouseEvent* event)
{
    if (!event || !isActive()) return;
    if (event->buttons() == Qt::LeftButton) dragTo(event->position().toPoint());
    event->setAccepted(true);
}

void VxImageWidgetMediatorPanDelegate::tabletPressEvent(QTabletEvent* event)
{
    if (!event) return;
    if (!isActive()) {
        event->setAccepted(false);
        return;
    }
    if (penDown(*event)) lastPosition_ = event->position().toPoint();
    event->setAccepted(true);
}

void VxImageWidgetMediatorPanDelegate::tabletMoveEvent(QTabletEvent* event)
{
    if (!event || !isActive()) return;
    if (penDown(*event)) dragTo(event->position().toPoint());
    event->setAccepted(true);
}

void VxImageWidgetMediatorPanDelegate::dragTo(const QPoint& position)
{
    VxImageWidgetMediator* mediator = getMediator();
    VxImageWidgetCanvas* canvas = getCanvas();
    // The canvas-pixel displacement is added straight to the origin: a move from (100, 50) to (90,
    // 50) lowers the origin's x by 10.
    canvas->setViewOrigin(canvas->getOrigin() + (position - lastPosition_));
    canvas->update();
    {
        // Blocked so that setting the bars does not run scrollBarChange(), which would set the
        // origin a second time.
        const QSignalBlocker blockH(mediator->getHorizontalScrollBar());
        const QSignalBlocker blockV(mediator->getVerticalScrollBar());
        mediator->getHorizontalScrollBar()->setValue(canvas->getOrigin().x());
        mediator->getVerticalScrollBar()->setValue(canvas->getOrigin().y());
    }
    // Emitted here because the mediator's announceView() is protected.
    emit mediator->getWidget()->viewChanged(canvas->getVisibleRect());
    // Each move is measured from the previous one, not from the press.
    lastPosition_ = position;
}

} // namespace voxira
