/*
 * Draws the slice's items as the base canvas does, then outlines over them the part of the slice
 * that the main view shows.
 */
#include "gui/views/VxOverviewWidgetCanvas.h"

#include <QPainter>

namespace voxira {

VxOverviewWidgetCanvas::VxOverviewWidgetCanvas(QWidget* parent) : VxSliceWidgetCanvas(parent) {}

VxOverviewWidgetCanvas::~VxOverviewWidgetCanvas() = default;

void VxOverviewWidgetCanvas::drawItems(const StackSlice& slice, QPainter& painter)
{
    VxSliceWidgetCanvas::drawItems(slice, painter);
    // Black dashes, then yellow ones in their gaps: visible over any image.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    QPen pen(QColor(0, 0, 0, 255));
    // A cosmetic pen of width 0 is one device pixel wide at any zoom.
    pen.setWidth(0);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({3, 3, 3, 3});
    painter.setPen(pen);
    painter.drawRect(localView_);
    pen.setColor(QColor(255, 255, 0, 255));
    // Starting with a gap of 3, the yellow dashes fill the black ones' gaps, so the outline
    // alternates 3 black and 3 yellow.
    pen.setDashPattern({0, 3, 3, 3});
    painter.setPen(pen);
    painter.drawRect(localView_);
    painter.restore();
}

} // namespace voxira
