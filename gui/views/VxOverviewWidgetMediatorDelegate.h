#pragma once

#include <QPoint>

#include <optional>

#include "gui/views/VxImageWidgetMediatorDelegate.h"

namespace voxira {

class VxOverviewWidgetMediator;

// Drags the local view rectangle of the overview with the left button: a press inside the
// rectangle (edges included) anchors the drag, each move asks for the rectangle moved by the
// way the mouse went, the release ends it. Other events go on to the other filters.
class VxOverviewWidgetMediatorDelegate : public VxImageWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxOverviewWidgetMediatorDelegate(VxOverviewWidgetMediator* mediator);
    ~VxOverviewWidgetMediatorDelegate() override;

    bool isDragging() const { return anchor_.has_value(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    VxOverviewWidgetMediator* overviewMediator_;
    std::optional<QPoint> anchor_; // image coordinates; none while idle
};

} // namespace voxira
