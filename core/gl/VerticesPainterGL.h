#pragma once

#include "core/geometry/Vertices.h"
#include "core/gl/ShapePainterGL.h"

namespace voxira {

// Draws a point set as GL points, or as one glyph per vertex when the symbol type asks for
// one. Starts in display mode Symbol.
template <class T> class VerticesPainterGL : public ShapePainterGL<T> {
public:
    VerticesPainterGL();
    ~VerticesPainterGL() override = default;

    using ShapePainterGL<T>::setShape;
    void setShape(Vertices<T>* vertices) { setShape(static_cast<Shape<T>*>(vertices)); }

    // std::bad_cast for a shape that is not a Vertices<T>.
    void draw() override;

protected:
    void drawPoints(const Vertices<T>& vertices);
    void drawSymbols(const Vertices<T>& vertices);
};

extern template class VerticesPainterGL<float>;
extern template class VerticesPainterGL<double>;
extern template class VerticesPainterGL<long double>;

} // namespace voxira
