#pragma once

#include <cmath>
#include <limits>

#include "core/foundation/Vector.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/Shape.h"

namespace voxira {

// The stopping rule of the iterated group fits. The mean residual has settled when its relative
// change is at most Vector<T>::epsilon() (or is not a number), or when the change is within the
// rounding of coordinates of the given scale: near a perfect fit, or in double precision with
// its tolerance of 1e-15, the relative change of rounding noise never falls that low.
template <class T> bool residualSettled(T previous, T current, T scale)
{
    const T eps = Vector<T>::epsilon();
    const T change = std::fabs(current - previous);
    if (!(change / (eps + previous) > eps)) return true;
    return change <= T(100) * std::numeric_limits<T>::epsilon() * scale;
}

// The largest coordinate magnitude of the shape's vertices: the scale of its rounding.
template <class T> T coordinateScale(const Shape<T>& shape)
{
    T scale = T(0);
    for (ConstVertexIterator<T> v(shape); *v; v++) {
        const Vector<T>& x = **v;
        for (int i = 0; i < x.getSize(); ++i)
            if (std::fabs(x[i]) > scale) scale = std::fabs(x[i]);
    }
    return scale;
}

} // namespace voxira
