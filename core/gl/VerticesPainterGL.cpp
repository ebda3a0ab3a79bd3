/*
 * Draws a Vertices shape as one GL_POINTS batch or as a glyph per vertex. draw chooses by symbol
 * type, and drawSymbols moves the origin to each vertex before ShapePainterGL::drawSymbol draws
 * the solid there.
 */
#include "core/gl/VerticesPainterGL.h"

#include "core/gl/DisplayModeGL.h"
#include "core/gl/GLCalls.h"
#include "core/gl/SymbolTypeGL.h"

namespace voxira {

template <class T> VerticesPainterGL<T>::VerticesPainterGL()
{
    ShapePainterAttributesGL a = this->getAttributes();
    a.setDisplayMode(DisplayModeSymbol);
    ShapePainterGL<T>::setAttributes(a);
}

template <class T> void VerticesPainterGL<T>::draw()
{
    if (!this->hasShape()) return;
    const Vertices<T>& vertices = dynamic_cast<const Vertices<T>&>(*this->getShape());
    const ShapePainterAttributesGL& a = this->getAttributes();
    // An absent symbol type, Dot and None all fall to plain points.
    if (a.hasSymbolType() && a.getSymbolType() != SymbolDot && a.getSymbolType() != SymbolNone)
        drawSymbols(vertices);
    else
        drawPoints(vertices);
}

template <class T> void VerticesPainterGL<T>::drawPoints(const Vertices<T>& vertices)
{
    glBegin(GL_POINTS);
    for (int i = 0; i < vertices.size(); ++i)
        gl::vertex(vertices.vertex(i));
    glEnd();
}

template <class T> void VerticesPainterGL<T>::drawSymbols(const Vertices<T>& vertices)
{
    // Back faces are culled, so the vertex order of each glyph face decides which side shows.
    // Culling is turned off again after the loop.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    for (int i = 0; i < vertices.size(); ++i) {
        const Vector<T>& v = vertices.vertex(i);
        // Push and pop keep each translation from adding to the next.
        glPushMatrix();
        glTranslatef(gl::coordinate(v, 0), gl::coordinate(v, 1), gl::coordinate(v, 2));
        this->drawSymbol();
        glPopMatrix();
    }
    glDisable(GL_CULL_FACE);
}

template class VerticesPainterGL<float>;
template class VerticesPainterGL<double>;
template class VerticesPainterGL<long double>;

} // namespace voxira
