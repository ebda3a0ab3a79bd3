#pragma once

#include "core/registration/RadialBasisFunctionWarp.h"

namespace voxira {

// The radial warp of kernel s ln s, s the squared distance, and 0 where s is at most epsilon
// (Vector<T>::epsilon()).
template <class T> class ThinPlateSplineWarp2D : public RadialBasisFunctionWarp<T> {
public:
    ThinPlateSplineWarp2D();
    ~ThinPlateSplineWarp2D() override;

    T kernel(const Vector<T>& a, const Vector<T>& b) const override;
    T getEpsilon() const { return epsilon_; }

private:
    T epsilon_;
};

#define VOXIRA_EXTERN_THIN_PLATE_SPLINE_WARP_2D(T) extern template class ThinPlateSplineWarp2D<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_THIN_PLATE_SPLINE_WARP_2D)
#undef VOXIRA_EXTERN_THIN_PLATE_SPLINE_WARP_2D

} // namespace voxira
