/*
 * Paints each icon on a transparent, antialiased 32 by 32 pixmap. The three zoom kinds share a
 * magnifier, and every other kind gets a green arrow turned to its direction.
 */
#include "gui/views/ImageWidgetIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QTransform>

namespace voxira::ImageWidgetIcons {

namespace {

constexpr int iconSide = 32;

void drawMagnifier(QPainter& p, Kind kind)
{
    p.setPen(QPen(QColor(40, 40, 40), 3));
    p.setBrush(QColor(220, 235, 250));
    p.drawEllipse(QRectF(4, 4, 18, 18));
    p.setPen(QPen(QColor(90, 60, 30), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    p.setPen(QPen(QColor(20, 20, 20), 2.5));
    // The lens centre is (13,13). The best-fit mark is a small frame inside the lens; the zoom
    // kinds get a minus sign, and ZoomIn adds the vertical stroke that makes it a plus.
    if (kind == BestFit) {
        p.drawRect(QRectF(8.5, 9.5, 9, 7));
        return;
    }
    p.drawLine(QPointF(8, 13), QPointF(18, 13));
    if (kind == ZoomIn) p.drawLine(QPointF(13, 8), QPointF(13, 18));
}

void drawArrow(QPainter& p, Kind kind)
{
    // An arrow pointing up, turned to its direction.
    const qreal angle = kind == ArrowUp      ? 0
                        : kind == ArrowRight ? 90
                        : kind == ArrowDown  ? 180
                                             : 270;
    // The arrow is drawn about the icon centre (16,16), and rotate turns clockwise on screen, so
    // 90 points the arrow right. Any kind not named in the angle choice, ArrowLeft included, gets
    // 270.
    p.translate(iconSide / 2.0, iconSide / 2.0);
    p.rotate(angle);
    const QPolygonF arrow({{0, -13}, {11, 0}, {4, 0}, {4, 13}, {-4, 13}, {-4, 0}, {-11, 0}});
    p.setPen(QPen(QColor(20, 60, 20), 1.5));
    p.setBrush(QColor(70, 170, 70));
    p.drawPolygon(arrow);
}

} // namespace

QIcon icon(Kind kind)
{
    QPixmap pixmap(iconSide, iconSide);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (kind == ZoomIn || kind == ZoomOut || kind == BestFit)
        drawMagnifier(painter, kind);
    else
        drawArrow(painter, kind);
    // Painting is ended before the pixmap is wrapped in the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace voxira::ImageWidgetIcons
