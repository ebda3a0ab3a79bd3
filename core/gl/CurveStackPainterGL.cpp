/*
 * Paints a curve stack layer by layer, reusing one temporary curve painter so that each curve is
 * drawn under this painter's display mode and other attributes.
 */
#include "core/gl/CurveStackPainterGL.h"

#include "core/gl/CurvePainterGL.h"
#include "core/gl/DisplayModeGL.h"

namespace voxira {

template <class T> CurveStackPainterGL<T>::CurveStackPainterGL()
{
    ShapePainterAttributesGL a = this->getAttributes();
    a.setDisplayMode(DisplayModeCurve);
    ShapePainterGL<T>::setAttributes(a);
}

template <class T> void CurveStackPainterGL<T>::draw()
{
    if (!this->hasShape()) return;
    CurveStack<T>& stack = dynamic_cast<CurveStack<T>&>(*this->getShape());
    CurvePainterGL<T> curvePainter;
    // The ShapePainterGL version is called directly, bypassing any override in the derived
    // painters, so the attributes replace the curve painter's default mode.
    curvePainter.ShapePainterGL<T>::setAttributes(this->getAttributes());
    for (int i = 0; i < stack.height(); ++i) {
        curvePainter.setShape(&stack.getCurve(i));
        curvePainter.ShapePainterGL<T>::paint();
    }
}

template class CurveStackPainterGL<float>;
template class CurveStackPainterGL<double>;
template class CurveStackPainterGL<long double>;

} // namespace voxira
