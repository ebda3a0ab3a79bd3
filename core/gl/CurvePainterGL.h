#pragma once

#include "core/geometry/Curve.h"
#include "core/gl/VerticesPainterGL.h"

namespace voxira {

// Draws a curve as a line strip (open) or line loop (closed); display mode Symbol draws its
// vertices only, Symbol+Curve the curve then its vertices, any other mode the curve only.
// Starts in display mode Curve.
template <class T> class CurvePainterGL : public VerticesPainterGL<T> {
public:
    CurvePainterGL();
    ~CurvePainterGL() override = default;

    using VerticesPainterGL<T>::setShape;
    void setShape(Curve<T>* curve) { setShape(static_cast<Shape<T>*>(curve)); }

    // std::bad_cast for a shape that is not a Curve<T>, unless only vertices are drawn.
    void draw() override;

protected:
    void drawCurve(const Curve<T>& curve);
};

extern template class CurvePainterGL<float>;
extern template class CurvePainterGL<double>;
extern template class CurvePainterGL<long double>;

} // namespace voxira
