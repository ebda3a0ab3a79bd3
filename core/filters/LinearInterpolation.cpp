#include "core/filters/LinearInterpolation.h"

#include <cmath>
#include <limits>

#include "core/filters/NearestInterpolation.h"

namespace voxira {

namespace {

const char* const emptyMessage = "This matrix is empty.";

// The cell of a position along an axis of n elements: its floor when the cell and the next
// element both lie inside the axis.
bool cellOf(float x, int n, int& cell)
{
    const double f = std::floor(static_cast<double>(x));
    if (!(f >= 0.0 && f <= static_cast<double>(n) - 2.0)) return false;
    cell = static_cast<int>(f);
    return true;
}

// The bilinear blend in the cell (r, c) with the fractional parts di and dj.
template <class T> T blend(const PixelMatrix<T>& m, int r, int c, T di, T dj)
{
    const T one = T(1);
    return (one - dj) * ((one - di) * m(r, c) + di * m(r + 1, c)) +
           dj * ((one - di) * m(r, c + 1) + di * m(r + 1, c + 1));
}

} // namespace

template <class T> LinearInterpolation<T>::~LinearInterpolation() = default;

template <class T>
T LinearInterpolation<T>::value(float i, float j, const PixelMatrix<T>& matrix) const
{
    const int rows = matrix.getRows();
    const int cols = matrix.getCols();
    if (rows <= 0 || cols <= 0)
        throwError<SizeError>(
            "T LinearInterpolation<T>::value(float, float, const PixelMatrix<T>&) const",
            emptyMessage);
    if (std::isnan(i) || std::isnan(j)) return std::numeric_limits<T>::quiet_NaN();
    int r, c;
    if (!cellOf(i, rows, r) || !cellOf(j, cols, c))
        return NearestInterpolation<T>().value(i, j, matrix);
    // A float minus its floor is exact in T.
    return blend(matrix, r, c, static_cast<T>(i) - static_cast<T>(r),
                 static_cast<T>(j) - static_cast<T>(c));
}

template <class T>
T LinearInterpolation<T>::value(float i, float j, float k, const VoxelMatrix<T>& volume) const
{
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    const int planes = volume.getPlanes();
    if (rows <= 0 || cols <= 0 || planes <= 0)
        throwError<SizeError>(
            "T LinearInterpolation<T>::value(float, float, float, const VoxelMatrix<T>&) const",
            emptyMessage);
    if (std::isnan(i) || std::isnan(j) || std::isnan(k)) return std::numeric_limits<T>::quiet_NaN();
    int r, c, p;
    if (!cellOf(i, rows, r) || !cellOf(j, cols, c) || !cellOf(k, planes, p))
        return NearestInterpolation<T>().value(i, j, k, volume);
    const T di = static_cast<T>(i) - static_cast<T>(r);
    const T dj = static_cast<T>(j) - static_cast<T>(c);
    const T dk = static_cast<T>(k) - static_cast<T>(p);
    return (T(1) - dk) * blend(volume[p], r, c, di, dj) + dk * blend(volume[p + 1], r, c, di, dj);
}

#define VOXIRA_INSTANTIATE_LINEAR_INTERPOLATION(T) template class LinearInterpolation<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_LINEAR_INTERPOLATION)
#undef VOXIRA_INSTANTIATE_LINEAR_INTERPOLATION

} // namespace voxira
