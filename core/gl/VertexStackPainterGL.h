#pragma once

#include "core/geometry/VertexStack.h"
#include "core/gl/ShapePainterGL.h"

namespace voxira {

// Paints every layer of a vertex stack, in layer order, through a temporary vertex painter
// that carries this painter's attributes. Starts in display mode Symbol.
template <class T> class VertexStackPainterGL : public ShapePainterGL<T> {
public:
    VertexStackPainterGL();
    ~VertexStackPainterGL() override = default;

    using ShapePainterGL<T>::setShape;
    void setShape(VertexStack<T>* stack) { setShape(static_cast<Shape<T>*>(stack)); }

    // std::bad_cast for a shape that is not a VertexStack<T>.
    void draw() override;
};

extern template class VertexStackPainterGL<float>;
extern template class VertexStackPainterGL<double>;
extern template class VertexStackPainterGL<long double>;

} // namespace voxira
