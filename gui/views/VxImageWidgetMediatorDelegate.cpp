/*
 * Base of the canvas delegates: each instance filters its canvas's events from construction, sends
 * the mouse, key, tablet and context-menu ones to virtual handlers through route(), and returns
 * the event's accepted state, so an accepted event is stopped at the filter. The default handlers
 * accept an event only when the canvas is disabled or the delegate is both active and set to
 * accept events; subclasses override the handlers they need. activate() and deactivate() throw
 * when the state is already set.
 */
#include "gui/views/VxImageWidgetMediatorDelegate.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabletEvent>

#include <iostream>

#include "core/foundation/Exception.h"
#include "gui/views/VxImageWidgetCanvas.h"
#include "gui/views/VxImageWidgetMediator.h"

namespace voxira {

VxImageWidgetMediatorDelegate::VxImageWidgetMediatorDelegate(VxImageWidgetMediator* mediator)
    : QObject(mediator), mediator_(mediator), canvas_(mediator->getCanvas())
{
    canvas_->installEventFilter(this);
}

VxImageWidgetMediatorDelegate::VxImageWidgetMediatorDelegate(QObject* owner,
                                                             VxImageWidgetCanvas* canvas)
    : QObject(owner), mediator_(qobject_cast<VxImageWidgetMediator*>(owner)), canvas_(canvas)
{
    // Filters installed later run first, so the most recently built delegate sees canvas events
    // before the others.
    canvas_->installEventFilter(this);
}

VxImageWidgetMediatorDelegate::~VxImageWidgetMediatorDelegate()
{
    if (active_) {
        std::cerr << "VxImageWidgetMediatorDelegate::~VxImageWidgetMediatorDelegate(): "
                     "Destructor called while delegate is active\n";
        active_ = false;
    }
    // canvas_ is a QPointer, so a canvas that is already destroyed is skipped.
    if (canvas_) canvas_->removeEventFilter(this);
}

void VxImageWidgetMediatorDelegate::activate()
{
    if (active_)
        throwError<ProgramError>("void VxImageWidgetMediatorDelegate::activate()",
                                 "Activating already active delegate");
    active_ = true;
}

void VxImageWidgetMediatorDelegate::deactivate()
{
    if (!active_)
        throwError<ProgramError>("void VxImageWidgetMediatorDelegate::deactivate()",
                                 "Dectivating inactive delegate");
    active_ = false;
}

void VxImageWidgetMediatorDelegate::setActive(bool active)
{
    if (active)
        activate();
    else
        deactivate();
}

bool VxImageWidgetMediatorDelegate::processEvent(QEvent* event)
{
    // Runs an event through the same routing as one caught by the filter; the watched object is
    // not used.
    return eventFilter(canvas_, event);
}

void VxImageWidgetMediatorDelegate::defaultHandling(QEvent* event) const
{
    if (!event) return;
    // With events accepted, an active delegate takes every routed event; with the default of not
    // accepting, only a disabled canvas's events are taken, so they stop at this filter.
    const bool accept = (canvas_ && !canvas_->isEnabled()) || (active_ && acceptEvents_);
    event->setAccepted(accept);
}

bool VxImageWidgetMediatorDelegate::route(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The event's type fixes its class, so each cast matches.
        mousePressEvent(dynamic_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        mouseReleaseEvent(dynamic_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseButtonDblClick:
        mouseDoubleClickEvent(dynamic_cast<QMouseEvent*>(event));
        break;
    case QEvent::MouseMove:
        mouseMoveEvent(dynamic_cast<QMouseEvent*>(event));
        break;
    case QEvent::KeyPress:
        keyPressEvent(dynamic_cast<QKeyEvent*>(event));
        break;
    case QEvent::KeyRelease:
        keyReleaseEvent(dynamic_cast<QKeyEvent*>(event));
        break;
    case QEvent::ContextMenu:
        contextMenuEvent(dynamic_cast<QContextMenuEvent*>(event));
        break;
    case QEvent::TabletMove:
        tabletMoveEvent(dynamic_cast<QTabletEvent*>(event));
        break;
    case QEvent::TabletPress:
        tabletPressEvent(dynamic_cast<QTabletEvent*>(event));
        break;
    case QEvent::TabletRelease:
        tabletReleaseEvent(dynamic_cast<QTabletEvent*>(event));
        break;
    default:
        // Other types pass on to the canvas without reaching any handler.
        event->setAccepted(false);
        return false;
    }
    return event->isAccepted();
}

bool VxImageWidgetMediatorDelegate::eventFilter(QObject*, QEvent* event)
{
    try {
        return route(event);
    } catch (const Exception& e) {
        std::cerr << e.getWhere() << ": " << e.getWhat() << '\n';
        // The failed event is marked handled so it goes no further.
        event->setAccepted(true);
        return true;
    }
}

void VxImageWidgetMediatorDelegate::mouseDoubleClickEvent(QMouseEvent* event)
{
    defaultHandling(event);
}

void VxImageWidgetMediatorDelegate::mousePressEvent(QMouseEvent* event)
{
    defaultHandling(event);
}

void VxImageWidgetMediatorDelegate::mouseMoveEvent(QMouseEvent* event)
{
    defaultHandling(event);
}

void VxImageWidgetMediatorDelegate::mouseReleaseEvent(QMouseEvent* event)
{
    defaultHandling(event);
}

void VxImageWidgetMediatorDelegate::tabletMoveEvent(QTabletEvent* event)
{
    defaultHandling(event);
}

void VxImageWidgetMediatorDelegate::tabletPressEvent(QTabletEvent* event)
{
    defaultHandling(event);
}

void VxImageWidgetMediatorDelegate::tabletReleaseEvent(QTabletEvent* event)
{
    defaultHandling(event);
}

void VxImageWidgetMediatorDelegate::keyPressEvent(QKeyEvent* event)
{
    defaultHandling(event);
}

void VxImageWidgetMediatorDelegate::keyReleaseEvent(QKeyEvent* event)
{
    defaultHandling(event);
}

void VxImageWidgetMediatorDelegate::contextMenuEvent(QContextMenuEvent* event)
{
    defaultHandling(event);
}

} // namespace voxira
