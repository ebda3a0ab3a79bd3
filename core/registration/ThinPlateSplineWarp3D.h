/*
 * Declares the 3-D radial warp, which overrides only the kernel and takes everything else from
 * RadialBasisFunctionWarp.
 */
#pragma once

#include "core/registration/RadialBasisFunctionWarp.h"

namespace voxira {

// The radial warp of kernel r, the Euclidean distance.
template <class T> class ThinPlateSplineWarp3D : public RadialBasisFunctionWarp<T> {
public:
    ThinPlateSplineWarp3D() = default;
    ~ThinPlateSplineWarp3D() override;

    T kernel(const Vector<T>& a, const Vector<T>& b) const override;
};

#define VOXIRA_EXTERN_THIN_PLATE_SPLINE_WARP_3D(T) extern template class ThinPlateSplineWarp3D<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_THIN_PLATE_SPLINE_WARP_3D)
#undef VOXIRA_EXTERN_THIN_PLATE_SPLINE_WARP_3D

} // namespace voxira
