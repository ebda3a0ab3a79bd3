#pragma once

#include "core/filters/Interpolation.h"

namespace voxira {

// The element nearest to the position: each index rounded with halves upward and clamped to
// its axis, so positions outside the matrix take the nearest border element of each axis.
template <class T> class NearestInterpolation : public Interpolation<T> {
public:
    NearestInterpolation() = default;
    ~NearestInterpolation() override;

    using Interpolation<T>::value;
    T value(float i, float j, const PixelMatrix<T>& matrix) const override;
    T value(float i, float j, float k, const VoxelMatrix<T>& volume) const override;
};

#define VOXIRA_EXTERN_NEAREST_INTERPOLATION(T) extern template class NearestInterpolation<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_NEAREST_INTERPOLATION)
#undef VOXIRA_EXTERN_NEAREST_INTERPOLATION

} // namespace voxira
