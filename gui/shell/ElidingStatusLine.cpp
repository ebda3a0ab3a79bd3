/*
 * A status bar that paints its own panel and current message, shortening a message wider than the
 * bar to the longest prefix plus "..." found by bisecting the prefix length; the stored message
 * stays whole.
 */
#include "gui/shell/ElidingStatusLine.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace voxira {

namespace {

// The margin QStatusBar leaves on each side of its message.
constexpr int messageMargin = 6;

} // namespace

ElidingStatusLine::ElidingStatusLine(QWidget* parent) : QStatusBar(parent)
{
    // Without a size grip the message can use the bar's whole width less the margins.
    setSizeGripEnabled(false);
}

QString ElidingStatusLine::elided(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width) return text;
    const QString dots = QStringLiteral("...");
    // The longest fitting prefix, by bisection over its length.
    int lo = 0;
    int hi = static_cast<int>(text.size());
    while (lo < hi) {
        // The midpoint rounds up so that lo = mid always moves lo forward: with lo = 3 and hi = 4
        // it tests 4, where a rounded-down 3 would loop forever.
        const int mid = (lo + hi + 1) / 2;
        if (metrics.horizontalAdvance(text.left(mid) + dots) <= width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // When not even one character fits before the dots, lo stays 0 and "..." alone is returned.
    return text.left(lo) + dots;
}

void ElidingStatusLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    const QString message = currentMessage();
    if (message.isEmpty()) return;
    // The text spans the bar less messageMargin on each side: a 300-pixel bar leaves 288 pixels.
    const int width = this->width() - 2 * messageMargin;
    painter.setPen(palette().windowText().color());
    painter.drawText(messageMargin, 0, width, height(),
                     Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     elided(message, fontMetrics(), width));
}

} // namespace voxira
