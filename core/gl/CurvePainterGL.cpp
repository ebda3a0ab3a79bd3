/*
 * Draws one curve as immediate-mode lines and, depending on the display mode, hands the drawing of
 * its vertex symbols to the vertices painter it derives from.
 */
#include "core/gl/CurvePainterGL.h"

#include "core/gl/DisplayModeGL.h"
#include "core/gl/GLCalls.h"

namespace voxira {

template <class T> CurvePainterGL<T>::CurvePainterGL()
{
    ShapePainterAttributesGL a = this->getAttributes();
    a.setDisplayMode(DisplayModeCurve);
    ShapePainterGL<T>::setAttributes(a);
}

template <class T> void CurvePainterGL<T>::draw()
{
    if (!this->hasShape()) return;
    // An absent mode draws as mode 0, the curve only.
    const int mode = this->getAttributes().getDisplayMode();
    // Mode Symbol skips the curve, and mode Symbol+Curve goes on to draw the vertices after the
    // curve.
    if (mode != DisplayModeSymbol) {
        drawCurve(dynamic_cast<const Curve<T>&>(*this->getShape()));
        if (mode != DisplayModeSymbolCurve) return;
    }
    VerticesPainterGL<T>::draw();
}

template <class T> void CurvePainterGL<T>::drawCurve(const Curve<T>& curve)
{
    // An open curve draws as a strip; a closed one is a loop that also joins its last vertex back
    // to its first.
    glBegin(curve.isOpen() ? GL_LINE_STRIP : GL_LINE_LOOP);
    for (int i = 0; i < curve.size(); ++i)
        gl::vertex(curve.vertex(i));
    glEnd();
}

template class CurvePainterGL<float>;
template class CurvePainterGL<double>;
template class CurvePainterGL<long double>;

} // namespace voxira
