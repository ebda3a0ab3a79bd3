#pragma once

#include <QPoint>

#include "gui/views/VxImageWidgetMediatorDelegate.h"

namespace voxira {

// Drags the image while the space bar is held (outside best fit): each left-button or pen
// move shifts the view origin by the pointer's displacement in image pixels. While active it
// takes every event of the canvas that reaches it.
class VxImageWidgetMediatorPanDelegate : public VxImageWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxImageWidgetMediatorPanDelegate(VxImageWidgetMediator* mediator);
    ~VxImageWidgetMediatorPanDelegate() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void tabletMoveEvent(QTabletEvent* event) override;
    void tabletPressEvent(QTabletEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void dragTo(const QPoint& position);

    QPoint lastPosition_;
};

} // namespace voxira
