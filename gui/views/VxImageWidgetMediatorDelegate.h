#pragma once

#include <QObject>
#include <QPointer>

class QContextMenuEvent;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QTabletEvent;

namespace voxira {

class VxImageWidgetCanvas;
class VxImageWidgetMediator;

// One way of interacting with an image canvas: an event filter of the canvas that routes
// mouse, tablet, key and context-menu events to handlers, which act while the delegate is
// active. An accepted event goes no further. An error of the program raised by a handler is
// reported on the standard error stream and the event is accepted: nothing reaches the event
// loop.
class VxImageWidgetMediatorDelegate : public QObject {
    Q_OBJECT
public:
    // The mediator's canvas must be set: the delegate filters its events.
    explicit VxImageWidgetMediatorDelegate(VxImageWidgetMediator* mediator);
    // A delegate of the canvas owned by any object; getMediator() is the owner when it is
    // a mediator and null otherwise.
    VxImageWidgetMediatorDelegate(QObject* owner, VxImageWidgetCanvas* canvas);
    // An active delegate is deactivated (and the misuse logged) before it goes.
    ~VxImageWidgetMediatorDelegate() override;

    virtual void activate();
    virtual void deactivate();
    virtual bool processEvent(QEvent* event);
    void setActive(bool active);
    bool isActive() const { return active_; }
    VxImageWidgetMediator* getMediator() const { return mediator_; }
    void setAcceptEvents(bool accept) { acceptEvents_ = accept; }
    bool getAcceptEvents() const { return acceptEvents_; }

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    virtual void mouseDoubleClickEvent(QMouseEvent* event);
    virtual void mousePressEvent(QMouseEvent* event);
    virtual void mouseMoveEvent(QMouseEvent* event);
    virtual void mouseReleaseEvent(QMouseEvent* event);
    virtual void tabletMoveEvent(QTabletEvent* event);
    virtual void tabletPressEvent(QTabletEvent* event);
    virtual void tabletReleaseEvent(QTabletEvent* event);
    virtual void keyPressEvent(QKeyEvent* event);
    virtual void keyReleaseEvent(QKeyEvent* event);
    virtual void contextMenuEvent(QContextMenuEvent* event);

    VxImageWidgetCanvas* getCanvas() const { return canvas_; }

private:
    // The default of every handler.
    void defaultHandling(QEvent* event) const;
    bool route(QEvent* event);

    VxImageWidgetMediator* mediator_;
    QPointer<VxImageWidgetCanvas> canvas_;
    bool active_ = false;
    bool acceptEvents_ = false;
};

} // namespace voxira
