#include "core/gl/ShapePainterGL.h"

#include "core/gl/GLCalls.h"

namespace voxira {

template <class T> BoundingBox<T> ShapePainterGL<T>::boundingBox() const
{
    return shape ? shape->boundingBox() : BoundingBox<T>();
}

template <class T> void ShapePainterGL<T>::paint()
{
    if (!shape || !isVisible()) return;
    applyAttributes();
    // The next painter must not inherit colour material from a failed drawing.
    try {
        draw();
    } catch (...) {
        restoreAttributes();
        throw;
    }
    restoreAttributes();
}

template <class T> void ShapePainterGL<T>::applyAttributes()
{
    if (const Vector<int>* color = attributes.getColor()) {
        const GLubyte alpha =
            attributes.hasTransparency() ? gl::alphaByte(attributes.getTransparency()) : 255;
        glEnable(GL_COLOR_MATERIAL);
        // A colour of fewer than three components lacks the rest as 0.
        const auto component = [color](int i) {
            return i < color->getSize() ? gl::colorByte((*color)[i]) : GLubyte(0);
        };
        glColor4ub(component(0), component(1), component(2), alpha);
    }
    if (attributes.hasShininess()) {
        const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, attributes.getShininess());
    }
    // GL refuses sizes and widths that are not above 0 and keeps the previous ones.
    if (attributes.hasSymbolSize() && attributes.getSymbolSize() > 0.0f)
        glPointSize(attributes.getSymbolSize());
    if (attributes.hasLineWidth() && attributes.getLineWidth() > 0.0f)
        glLineWidth(attributes.getLineWidth());
}

template <class T> void ShapePainterGL<T>::restoreAttributes()
{
    if (attributes.hasColor()) glDisable(GL_COLOR_MATERIAL);
}

template class ShapePainterGL<float>;
template class ShapePainterGL<double>;
template class ShapePainterGL<long double>;

} // namespace voxira
