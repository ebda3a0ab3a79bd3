/*
 * Turns the image pixel under the mouse into text for the status bar. While the delegate is
 * active, mouseMoveEvent passes the event position to showInformation. That method maps the
 * position through the canvas to image coordinates and writes pixelText's result into the status
 * bar's pixel field; it clears the field when the proxy holds no image. pixelText checks the
 * bounds first, then reads the pixel's bytes according to the image depth. The event is left
 * unaccepted, so other delegates still see the move.
 */
#include "gui/views/VxImageWidgetMediatorPixelInfoDelegate.h"

#include <QMouseEvent>

#include <cstring>

#include "core/imaging/Colormap.h"
#include "core/imaging/Image.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/views/VxImageWidgetCanvas.h"
#include "gui/views/VxImageWidgetMediator.h"
#include "gui/views/VxImageWidgetStatusBar.h"

namespace voxira {

VxImageWidgetMediatorPixelInfoDelegate::VxImageWidgetMediatorPixelInfoDelegate(
    VxImageWidgetMediator* mediator)
    : VxImageWidgetMediatorDelegate(mediator)
{
}

VxImageWidgetMediatorPixelInfoDelegate::~VxImageWidgetMediatorPixelInfoDelegate() = default;

QString VxImageWidgetMediatorPixelInfoDelegate::pixelText(const Image& image, const QPoint& p)
{
    const int x = p.x();
    const int y = p.y();
    // The bounds are checked before any byte is read. A point left of or above the image, or past
    // its last column or row, yields an empty string, which clears the field.
    if (x < 0 || x >= image.getCols() || y < 0 || y >= image.getRows()) return QString();
    QString text = QStringLiteral("X=%1, Y=%2").arg(x).arg(y);
    // The start of row y plus x pixels of getBytesPerPixel bytes each. The cast to long widens the
    // product: for example, x = 1000 at 4 bytes per pixel gives offset 4000.
    const unsigned char* pixel =
        image.getLines()[y] + static_cast<long>(x) * image.getBytesPerPixel();
    switch (image.getDepth()) {
    case 8:
        if (image.hasColormap()) {
            const Colormap& map = *image.getColormap();
            const int i = pixel[0];
            // An index beyond a short colormap has no colour to show.
            if (i < map.getSize())
                text += QStringLiteral(", Idx=%1, RGB=%2 %3 %4")
                            .arg(i)
                            .arg(map.getRed()[i])
                            .arg(map.getGreen()[i])
                            .arg(map.getBlue()[i]);
            else
                text += QStringLiteral(", Idx=%1").arg(i);
        } else {
            text += QStringLiteral(", G=%1").arg(pixel[0]);
        }
        break;
    case 16: {
        unsigned short value = 0;
        // memcpy reads the two bytes in native byte order and does not need the pointer to be
        // aligned for unsigned short.
        std::memcpy(&value, pixel, sizeof value);
        text += QStringLiteral(", G=%1").arg(value);
        break;
    }
    // 24- and 32-bit pixels show their first three bytes in memory order, labelled RGB; a fourth
    // byte is not shown.
    case 24:
    case 32:
        text += QStringLiteral(", RGB=%1 %2 %3").arg(pixel[0]).arg(pixel[1]).arg(pixel[2]);
        break;
    // Any other depth shows the position alone.
    default:
        break;
    }
    return text;
}

void VxImageWidgetMediatorPixelInfoDelegate::showInformation(const QPoint& position)
{
    VxImageWidgetMediator* mediator = getMediator();
    // Without a status bar there is nothing to update, not even a clear.
    if (!mediator->hasStatusBar()) return;
    const VxImageProxy* proxy = getCanvas()->getImageProxy();
    if (!proxy->hasImage()) {
        mediator->getStatusBar()->setPixelText(QString());
        return;
    }
    mediator->getStatusBar()->setPixelText(
        pixelText(proxy->getImage(), getCanvas()->mapToImage(position)));
}

void VxImageWidgetMediatorPixelInfoDelegate::mouseMoveEvent(QMouseEvent* event)
{
    if (!event) return;
    if (isActive()) showInformation(event->position().toPoint());
    // Left unaccepted, so the move still reaches the other delegates.
    event->setAccepted(false);
}

} // namespace voxira
