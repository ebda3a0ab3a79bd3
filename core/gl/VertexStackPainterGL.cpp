/*
 * Paints a vertex stack layer by layer. draw builds one VerticesPainterGL, hands it this painter's
 * attributes once, and points it at each layer in turn. Each paint call applies and then restores
 * the attributes around its layer, and skips the layer when they mark it invisible.
 */
#include "core/gl/VertexStackPainterGL.h"

#include "core/gl/DisplayModeGL.h"
#include "core/gl/VerticesPainterGL.h"

namespace voxira {

template <class T> VertexStackPainterGL<T>::VertexStackPainterGL()
{
    ShapePainterAttributesGL a = this->getAttributes();
    a.setDisplayMode(DisplayModeSymbol);
    ShapePainterGL<T>::setAttributes(a);
}

template <class T> void VertexStackPainterGL<T>::draw()
{
    if (!this->hasShape()) return;
    VertexStack<T>& stack = dynamic_cast<VertexStack<T>&>(*this->getShape());
    VerticesPainterGL<T> layerPainter;
    layerPainter.ShapePainterGL<T>::setAttributes(this->getAttributes());
    for (int i = 0; i < stack.height(); ++i) {
        layerPainter.setShape(&stack.layer(i));
        layerPainter.ShapePainterGL<T>::paint();
    }
}

template class VertexStackPainterGL<float>;
template class VertexStackPainterGL<double>;
template class VertexStackPainterGL<long double>;

} // namespace voxira
