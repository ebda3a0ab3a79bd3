/*
 * Draws one 32 by 32 icon per canvas mode from two layers: a framed landscape, and a red polygon
 * with yellow dots at some of its vertices.
 */
#include "gui/views/SliceDisplayIcons.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace voxira::SliceDisplayIcons {

namespace {

constexpr int iconSide = 32;

void drawImagePart(QPainter& p)
{
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(120, 170, 220));
    p.drawRect(QRectF(2.5, 4.5, 27, 23));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 140, 70));
    p.drawPolygon(QPolygonF({{3.5, 26.5}, {12, 14}, {18, 21}, {23, 16}, {28.5, 26.5}}));
    p.setBrush(QColor(250, 220, 80));
    p.drawEllipse(QRectF(20, 7, 6, 6));
}

void drawItemsPart(QPainter& p)
{
    p.setPen(QPen(QColor(220, 30, 30), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF({{7, 10}, {17, 6}, {26, 12}, {23, 24}, {11, 25}}));
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(255, 255, 0));
    // The dots mark three of the five polygon vertices.
    for (const QPointF& c : {QPointF(7, 10), QPointF(26, 12), QPointF(11, 25)})
        p.drawEllipse(c, 2.5, 2.5);
}

} // namespace

QIcon icon(CanvasMode mode)
{
    QPixmap pixmap(iconSide, iconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // CanvasModeItems leaves out the landscape and CanvasModeImages leaves out the contour; any
    // other mode gets both, with the contour painted over the landscape.
    if (mode != CanvasModeItems) drawImagePart(painter);
    if (mode != CanvasModeImages) drawItemsPart(painter);
    painter.end();
    return QIcon(pixmap);
}

} // namespace voxira::SliceDisplayIcons
