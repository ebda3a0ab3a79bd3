#pragma once

#include <QRect>

#include "gui/views/VxSliceWidgetCanvas.h"

namespace voxira {

// The canvas of the overview: the slice's items and, over them, the part of the slice that
// the main view shows, as a black and yellow dashed rectangle in image coordinates.
class VxOverviewWidgetCanvas : public VxSliceWidgetCanvas {
    Q_OBJECT
public:
    explicit VxOverviewWidgetCanvas(QWidget* parent = nullptr);
    ~VxOverviewWidgetCanvas() override;

    void setLocalView(const QRect& rect) { localView_ = rect; }
    const QRect& getLocalView() const { return localView_; }

    void drawItems(const StackSlice& slice, QPainter& painter) override;

private:
    QRect localView_; // null until the main view reports
};

} // namespace voxira
