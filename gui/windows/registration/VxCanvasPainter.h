#pragma once

#include <QPainter>
#include <QPoint>

#include <memory>

namespace voxira {

class ModelItem;
class VxWMConverter;
class WMConverter;

// Draws the model items of one slice on a registration canvas: item coordinates are slice
// pixels, converted to the slice's canvas image, moved by an offset and turned by an angle
// about the centre of that image. Lives for one paint of one slice.
class VxCanvasPainter : public QPainter {
public:
    // Starts painting on the device; no offset, no angle, all converter rectangles 0.
    explicit VxCanvasPainter(QPaintDevice* device);
    ~VxCanvasPainter();
    VxCanvasPainter(const VxCanvasPainter&) = delete;
    VxCanvasPainter& operator=(const VxCanvasPainter&) = delete;

    // Copies the world and model rectangles of the converter.
    void setConverter(const WMConverter& converter);
    void setOffset(const QPoint& offset);
    // Degrees, clockwise on the screen; exactly 0 turns nothing.
    void setAngle(float degrees);

    // The outline, line or vertex symbols of the item in its display values, then marks on
    // its selected vertices. Leaves pen, brush and transformation set.
    void drawItem(const ModelItem& item);

private:
    void setItemTransform();

    std::unique_ptr<VxWMConverter> converter_;
    int offsetX_ = 0;
    int offsetY_ = 0;
    float angle_ = 0.0f;
};

} // namespace voxira
