#pragma once

#include "core/geometry/CurveStack.h"
#include "core/gl/VertexStackPainterGL.h"

namespace voxira {

// Paints every curve of a curve stack, in layer order, through a temporary curve painter that
// carries this painter's attributes. Starts in display mode Curve.
template <class T> class CurveStackPainterGL : public VertexStackPainterGL<T> {
public:
    CurveStackPainterGL();
    ~CurveStackPainterGL() override = default;

    using VertexStackPainterGL<T>::setShape;
    void setShape(CurveStack<T>* stack) { setShape(static_cast<Shape<T>*>(stack)); }

    // std::bad_cast for a shape that is not a CurveStack<T> or a layer that is not a curve.
    void draw() override;
};

extern template class CurveStackPainterGL<float>;
extern template class CurveStackPainterGL<double>;
extern template class CurveStackPainterGL<long double>;

} // namespace voxira
