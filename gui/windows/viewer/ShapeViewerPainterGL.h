#pragma once

#include "core/gl/PainterGL.h"
#include "core/gl/ShapePainterGL.h"

namespace voxira {

// The painter that a 3-D view holds for one shape painter (not owned), with a flag that
// puts it into the view's animation and a count for its name. Without a shape painter it
// draws nothing and has an unset box.
class ShapeViewerPainterGL : public PainterGL<float> {
public:
    ShapeViewerPainterGL() = default;
    ~ShapeViewerPainterGL() override = default;

    void setPainter(ShapePainterGL<float>* p) { painter = p; }
    ShapePainterGL<float>* getPainter() const { return painter; }
    void setAnimated(bool a) { animated = a; }
    bool isAnimated() const { return animated; }
    void setCount(int c) { count = c; }
    int getCount() const { return count; }

    BoundingBox<float> boundingBox() const override;
    bool isOpaque() const override;
    void paint() override;

private:
    bool animated = false;
    int count = 1;
    ShapePainterGL<float>* painter = nullptr;
};

} // namespace voxira
