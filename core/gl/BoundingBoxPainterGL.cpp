/*
 * Draws an axis-aligned box as twelve unlit line segments: the rectangle at the minimum z, the
 * rectangle at the maximum z, then the four lines joining their corners. Coordinates of any of the
 * three instantiated floating types are narrowed to float before they go to GL.
 */
#include "core/gl/BoundingBoxPainterGL.h"

#include "core/gl/GLCalls.h"

namespace voxira {

template <class T> BoundingBoxPainterGL<T>::BoundingBoxPainterGL() : colour(3)
{
    Vector<T> origin(3);
    origin.setZeros();
    box.setMin(origin);
    box.setMax(origin);
    colour.fill(255);
}

template <class T> void BoundingBoxPainterGL<T>::paint()
{
    if (!visible) return;
    // A NaN diagonal still draws.
    if (box.diagonal() == T(0)) return;
    const Vector<T>& lo = box.min();
    const Vector<T>& hi = box.max();
    // Only the first three coordinates and colour components are read, so shorter vectors would be
    // indexed out of range; such a box draws nothing.
    if (lo.getSize() < 3 || hi.getSize() < 3 || colour.getSize() < 3) return;
    const float x0 = static_cast<float>(lo[0]), y0 = static_cast<float>(lo[1]),
                z0 = static_cast<float>(lo[2]);
    const float x1 = static_cast<float>(hi[0]), y1 = static_cast<float>(hi[1]),
                z1 = static_cast<float>(hi[2]);
    glLineWidth(lineWidth);
    // Lighting is switched off so the lines keep their flat colour, and it is switched on at the
    // end whatever state the caller had.
    glDisable(GL_LIGHTING);
    // Alpha is always 255, and each component keeps only its low 8 bits, so 256 draws as 0.
    glColor4ub(gl::colorByte(colour[0]), gl::colorByte(colour[1]), gl::colorByte(colour[2]), 255);
    glBegin(GL_LINE_LOOP);
    glVertex3f(x0, y0, z0), glVertex3f(x1, y0, z0), glVertex3f(x1, y1, z0), glVertex3f(x0, y1, z0);
    glEnd();
    glBegin(GL_LINE_LOOP);
    glVertex3f(x0, y0, z1), glVertex3f(x1, y0, z1), glVertex3f(x1, y1, z1), glVertex3f(x0, y1, z1);
    glEnd();
    glBegin(GL_LINES);
    glVertex3f(x0, y0, z0), glVertex3f(x0, y0, z1);
    glVertex3f(x1, y0, z0), glVertex3f(x1, y0, z1);
    glVertex3f(x1, y1, z0), glVertex3f(x1, y1, z1);
    glVertex3f(x0, y1, z0), glVertex3f(x0, y1, z1);
    glEnd();
    glEnable(GL_LIGHTING);
}

template class BoundingBoxPainterGL<float>;
template class BoundingBoxPainterGL<double>;
template class BoundingBoxPainterGL<long double>;

} // namespace voxira
