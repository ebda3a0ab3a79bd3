#pragma once

#include "core/filters/Interpolation.h"

namespace voxira {

// Bilinear value in a plane and trilinear value in a volume, from the elements around the
// position. Where the blend would need an element that does not exist (a position below 0 or
// at or beyond the last row, column or plane on any axis) the result is the nearest value in
// every axis.
template <class T> class LinearInterpolation : public Interpolation<T> {
public:
    LinearInterpolation() = default;
    ~LinearInterpolation() override;

    using Interpolation<T>::value;
    T value(float i, float j, const PixelMatrix<T>& matrix) const override;
    T value(float i, float j, float k, const VoxelMatrix<T>& volume) const override;
};

#define VOXIRA_EXTERN_LINEAR_INTERPOLATION(T) extern template class LinearInterpolation<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_LINEAR_INTERPOLATION)
#undef VOXIRA_EXTERN_LINEAR_INTERPOLATION

} // namespace voxira
