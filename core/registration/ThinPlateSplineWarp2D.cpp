/*
 * Evaluates the 2-D kernel from the squared distance, with the cutoff fixed at construction.
 */
#include "core/registration/ThinPlateSplineWarp2D.h"

#include <cmath>

namespace voxira {

template <class T> ThinPlateSplineWarp2D<T>::ThinPlateSplineWarp2D() : epsilon_(Vector<T>::epsilon())
{
}

template <class T> ThinPlateSplineWarp2D<T>::~ThinPlateSplineWarp2D() = default;

template <class T> T ThinPlateSplineWarp2D<T>::kernel(const Vector<T>& a, const Vector<T>& b) const
{
    const T s = a.sdistance(b);
    // Skipping the log at tiny s avoids log(0); e.g. s = 4 gives 4 ln 4, about 5.55.
    return s > epsilon_ ? std::log(s) * s : T(0);
}

#define VOXIRA_INSTANTIATE_THIN_PLATE_SPLINE_WARP_2D(T) template class ThinPlateSplineWarp2D<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_THIN_PLATE_SPLINE_WARP_2D)
#undef VOXIRA_INSTANTIATE_THIN_PLATE_SPLINE_WARP_2D

} // namespace voxira
