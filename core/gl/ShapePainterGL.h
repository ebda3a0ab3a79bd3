#pragma once

#include "core/geometry/Shape.h"
#include "core/gl/PainterGL.h"
#include "core/gl/ShapePainterAttributesGL.h"

namespace voxira {

// Paints one shape (not owned) under a set of display attributes, and draws the vertex glyphs
// that the vertex painters place at each vertex. The glyph size s is the symbol size when
// present, else 1; each solid has the volume of a sphere of radius s.
template <class T> class ShapePainterGL : public PainterGL<T> {
public:
    ShapePainterGL() = default;
    ~ShapePainterGL() override = default;

    // The shape's box; an unset box without a shape.
    BoundingBox<T> boundingBox() const override;
    bool isOpaque() const override { return true; }
    // applyAttributes, draw, restoreAttributes, when there is a shape and it is visible. The
    // attributes are restored also when draw throws.
    void paint() override;

    virtual void setShape(Shape<T>* s) { shape = s; }
    virtual void setAttributes(const ShapePainterAttributesGL& a) { attributes = a; }
    virtual void draw() = 0;
    virtual void applyAttributes();
    virtual void restoreAttributes();

    Shape<T>* getShape() const { return shape; }
    bool hasShape() const { return shape != nullptr; }
    ShapePainterAttributesGL& getAttributes() { return attributes; }
    const ShapePainterAttributesGL& getAttributes() const { return attributes; }
    bool isVisible() const { return !attributes.hasVisibility() || attributes.getVisibility(); }

    // One glyph of the symbol type (which must be present) centred on the origin.
    void drawSymbol();
    void drawSphere();
    void drawCube();
    void drawTetrahedron();
    void drawDiamond();

protected:
    float glyphSize() const
    {
        return attributes.hasSymbolSize() ? attributes.getSymbolSize() : 1.0f;
    }

    Shape<T>* shape = nullptr;
    ShapePainterAttributesGL attributes;
};

extern template class ShapePainterGL<float>;
extern template class ShapePainterGL<double>;
extern template class ShapePainterGL<long double>;

} // namespace voxira
