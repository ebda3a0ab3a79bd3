/*
 * Each call reads the element nearest to the position, with each index taken from nearestIndex. An
 * empty matrix throws SizeError, and a NaN coordinate yields a quiet NaN. Only the float types are
 * instantiated, since those can hold that NaN.
 */
#include "core/filters/NearestInterpolation.h"

#include <cmath>
#include <limits>

#include "core/linalg/ScalarFunctions.h"

namespace voxira {

namespace {

const char* const emptyMessage = "This matrix is empty.";

// round(x) clamped to 0 .. n - 1 (n >= 1). The position is clamped as a float first, so that
// no position is too large for an int.
int nearestIndex(float x, int n)
{
    const float last = static_cast<float>(n - 1);
    // NaN fails both comparisons and would pass through unclamped, so the callers return before
    // reaching here.
    if (x < 0.0f)
        x = 0.0f;
    else if (x > last)
        x = last;
    const int r = round(x);
    // Rounding can still leave the range: for n = 16777220, n - 1 becomes the float 16777220, so r
    // = n and is clamped to 16777219.
    return r < 0 ? 0 : r > n - 1 ? n - 1 : r;
}

} // namespace

template <class T> NearestInterpolation<T>::~NearestInterpolation() = default;

template <class T>
T NearestInterpolation<T>::value(float i, float j, const PixelMatrix<T>& matrix) const
{
    const int rows = matrix.getRows();
    const int cols = matrix.getCols();
    // The size check comes first, so an empty matrix throws even for a NaN position.
    if (rows <= 0 || cols <= 0)
        throwError<SizeError>(
            "T NearestInterpolation<T>::value(float, float, const PixelMatrix<T>&) const",
            emptyMessage);
    if (std::isnan(i) || std::isnan(j)) return std::numeric_limits<T>::quiet_NaN();
    return matrix(nearestIndex(i, rows), nearestIndex(j, cols));
}

template <class T>
T NearestInterpolation<T>::value(float i, float j, float k, const VoxelMatrix<T>& volume) const
{
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    const int planes = volume.getPlanes();
    if (rows <= 0 || cols <= 0 || planes <= 0)
        throwError<SizeError>(
            "T NearestInterpolation<T>::value(float, float, float, const VoxelMatrix<T>&) const",
            emptyMessage);
    if (std::isnan(i) || std::isnan(j) || std::isnan(k)) return std::numeric_limits<T>::quiet_NaN();
    return volume(nearestIndex(i, rows), nearestIndex(j, cols), nearestIndex(k, planes));
}

#define VOXIRA_INSTANTIATE_NEAREST_INTERPOLATION(T) template class NearestInterpolation<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_NEAREST_INTERPOLATION)
#undef VOXIRA_INSTANTIATE_NEAREST_INTERPOLATION

} // namespace voxira
