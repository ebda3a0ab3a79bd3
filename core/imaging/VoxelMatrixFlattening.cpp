/*
 * Flattens the voxel matrix into one vector, plane by plane and row by row, so element (i, j, k)
 * lands at k*rows*cols + i*cols + j.
 */
#include <limits>

#include "core/imaging/VoxelMatrix.h"

namespace voxira {

template <class T> Vector<T> VoxelMatrix<T>::toVector() const
{
    // Any size of 0 or below leaves n at 0.
    long long n = 0;
    if (rows_ > 0 && cols_ > 0 && planes_ > 0 &&
        __builtin_mul_overflow(static_cast<long long>(rows_) * cols_,
                               static_cast<long long>(planes_), &n))
        n = -1;
    // Vector sizes are int, so 2048 x 2048 x 512 = 2^31 elements is already one too many; a count
    // of 0 gives an empty vector.
    if (n < 0 || n > std::numeric_limits<int>::max())
        throwError<SizeError>("Vector<T> VoxelMatrix<T>::toVector() const",
                              "This matrix has too many elements for a vector");
    Vector<T> result(static_cast<int>(n));
    for (int k = 0; k < planes_ && n > 0; ++k) {
        const PixelMatrix<T>& plane = planeArray_[k];
        const int rows = plane.getRows();
        const int cols = plane.getCols();
        Vector<T> values(rows * cols);
        for (int i = 0; i < rows; ++i)
            values.paste(i * cols, plane[i]);
        result.paste(k * rows_ * cols_, values);
    }
    return result;
}

#define VOXIRA_INSTANTIATE_VOXEL_MATRIX(T) template class VoxelMatrix<T>;
VOXIRA_FOR_EACH_VOXEL_TYPE(VOXIRA_INSTANTIATE_VOXEL_MATRIX)
#undef VOXIRA_INSTANTIATE_VOXEL_MATRIX

} // namespace voxira
