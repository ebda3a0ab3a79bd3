/*
 * Draws the slice's own items, then the tool's edited item over them, then the guide line.
 */
#include "gui/views/VxSliceEditWidgetCanvas.h"

#include <QLine>
#include <QPainter>
#include <QPen>

namespace voxira {

VxSliceEditWidgetCanvas::VxSliceEditWidgetCanvas(QWidget* parent) : VxSliceWidgetCanvas(parent) {}

VxSliceEditWidgetCanvas::~VxSliceEditWidgetCanvas() = default;

void VxSliceEditWidgetCanvas::drawItems(const StackSlice& slice, QPainter& painter)
{
    VxSliceWidgetCanvas::drawItems(slice, painter);
    if (editedItem_) drawItem(*editedItem_, painter);
    if (line_) {
        painter.save();
        QPen pen(Qt::magenta, 3, Qt::DashLine);
        // A cosmetic pen stays 3 pixels wide at any zoom; save and restore keep it from later
        // drawing.
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawLine(*line_);
        painter.restore();
    }
}

} // namespace voxira
