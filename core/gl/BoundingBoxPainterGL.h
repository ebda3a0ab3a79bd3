#pragma once

#include "core/foundation/Vector.h"
#include "core/geometry/BoundingBox.h"
#include "core/gl/PainterGL.h"

namespace voxira {

// Draws the twelve edges of an axis-aligned 3-D box as unlit lines of one colour and width.
// Nothing is drawn for a box of zero diagonal, or when the box or the colour has fewer than
// three components.
template <class T> class BoundingBoxPainterGL : public PainterGL<T> {
public:
    // The box from the origin to the origin, white, line width 1, visible.
    BoundingBoxPainterGL();
    ~BoundingBoxPainterGL() override = default;

    void setBoundingBox(const BoundingBox<T>& b) { box = b; }
    BoundingBox<T>& getBoundingBox() { return box; }
    void setColor(const Vector<int>& c) { colour = c; }
    Vector<int>& getColor() { return colour; }
    void setLineWidth(float w) { lineWidth = w; }
    float getLineWidth() const { return lineWidth; }
    void setVisible(bool v) { visible = v; }
    bool isVisible() const { return visible; }

    BoundingBox<T> boundingBox() const override { return box; }
    // SizeError when the corners differ in size. Leaves lighting enabled.
    void paint() override;

private:
    BoundingBox<T> box;
    Vector<int> colour;
    float lineWidth = 1.0f;
    bool visible = true;
};

extern template class BoundingBoxPainterGL<float>;
extern template class BoundingBoxPainterGL<double>;
extern template class BoundingBoxPainterGL<long double>;

} // namespace voxira
