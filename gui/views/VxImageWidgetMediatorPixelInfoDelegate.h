#pragma once

#include <QPoint>
#include <QString>

#include "gui/views/VxImageWidgetMediatorDelegate.h"

namespace voxira {

class Image;

// Shows the position and value of the image pixel under the mouse in the status bar's pixel
// field; never stops an event.
class VxImageWidgetMediatorPixelInfoDelegate : public VxImageWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxImageWidgetMediatorPixelInfoDelegate(VxImageWidgetMediator* mediator);
    ~VxImageWidgetMediatorPixelInfoDelegate() override;

    // The text for image pixel (x, y): empty outside the image.
    static QString pixelText(const Image& image, const QPoint& pixel);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void showInformation(const QPoint& position);
};

} // namespace voxira
