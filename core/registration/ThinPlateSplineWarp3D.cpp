/*
 * Supplies the kernel as the plain distance, which needs no cutoff since it is already 0 at
 * coincident points.
 */
#include "core/registration/ThinPlateSplineWarp3D.h"

namespace voxira {

template <class T> ThinPlateSplineWarp3D<T>::~ThinPlateSplineWarp3D() = default;

template <class T> T ThinPlateSplineWarp3D<T>::kernel(const Vector<T>& a, const Vector<T>& b) const
{
    return a.distance(b);
}

#define VOXIRA_INSTANTIATE_THIN_PLATE_SPLINE_WARP_3D(T) template class ThinPlateSplineWarp3D<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_THIN_PLATE_SPLINE_WARP_3D)
#undef VOXIRA_INSTANTIATE_THIN_PLATE_SPLINE_WARP_3D

} // namespace voxira
