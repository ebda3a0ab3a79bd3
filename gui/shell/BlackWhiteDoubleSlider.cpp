/*
 * Draws a black-to-white bar with two round handles and lets the mouse drag them. Press picks a
 * handle, move updates the level from the x position, and release lets go. Each move and each
 * double-click reset repaints the widget and emits both levels. The move handler keeps the white
 * handle at least one pixel right of the black one.
 */
#include "gui/shell/BlackWhiteDoubleSlider.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace voxira {

BlackWhiteDoubleSlider::BlackWhiteDoubleSlider(QWidget* parent) : QFrame(parent)
{
    // With a height of 10 the handle radius is 5.
    setFixedSize(100, 10);
}

bool BlackWhiteDoubleSlider::isOnHandle(const QPoint& point, float level) const
{
    const int r = radius();
    // The handle's centre is at x = width × level and y = radius. At width 100 and level 0.5, the
    // point (53, 9) gives dx −3 and dy −4, which is 25 ≤ 25, so it is on the handle.
    const int dx = static_cast<int>(static_cast<float>(width()) * level) - point.x();
    const int dy = r - point.y();
    return dx * dx + dy * dy <= r * r;
}

void BlackWhiteDoubleSlider::reset()
{
    black_ = 0.0f;
    white_ = 1.0f;
    repaint();
    emit valuesChanged(black_, white_);
}

void BlackWhiteDoubleSlider::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    // The black handle wins where the two overlap.
    if (isOnHandle(p, black_))
        blackDragged_ = true;
    else if (isOnHandle(p, white_))
        whiteDragged_ = true;
}

void BlackWhiteDoubleSlider::mouseMoveEvent(QMouseEvent* event)
{
    const int w = width();
    const float fw = static_cast<float>(w);
    // The x position is clamped to [0, width]. Black then stops at width − 1 and white at 1, so
    // there is always room for the other handle.
    const int e = std::clamp(event->position().toPoint().x(), 0, w);
    if (blackDragged_) {
        const int d = std::min(e, w - 1);
        black_ = static_cast<float>(d) / fw;
        // Push the white handle one pixel to the right of the black one.
        if (static_cast<int>(white_ * fw) <= d) white_ = static_cast<float>(d + 1) / fw;
    } else if (whiteDragged_) {
        const int g = std::max(e, 1);
        white_ = static_cast<float>(g) / fw;
        if (static_cast<int>(black_ * fw) >= g) black_ = static_cast<float>(g - 1) / fw;
    }
    repaint();
    emit valuesChanged(black_, white_);
}

void BlackWhiteDoubleSlider::mouseReleaseEvent(QMouseEvent*)
{
    blackDragged_ = false;
    whiteDragged_ = false;
}

void BlackWhiteDoubleSlider::paintEvent(QPaintEvent*)
{
    const int w = width();
    const int h = height();
    const int r = radius();
    const float fw = static_cast<float>(w);

    QPainter painter(this);
    QLinearGradient gradient(0, r, w, r);
    gradient.setColorAt(0, Qt::black);
    gradient.setColorAt(1, Qt::white);
    painter.setBrush(gradient);
    // The rectangle ends at w − 2, h − 2, so its outline stays inside the widget.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(w - 2, h - 2)));

    painter.setPen(Qt::white);
    painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    painter.drawEllipse(static_cast<int>(black_ * fw) - r, 0, 2 * r, 2 * r);

    // The white handle is drawn last and covers the black one where they overlap, although a press
    // there picks black.
    painter.setPen(Qt::black);
    painter.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    painter.drawEllipse(static_cast<int>(white_ * fw) - r, 0, 2 * r, 2 * r);
}

void BlackWhiteDoubleSlider::mouseDoubleClickEvent(QMouseEvent*)
{
    reset();
}

} // namespace voxira
