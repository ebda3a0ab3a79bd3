/*
 * Reports the volume's sizes and reduces it: max, min and sum fold all planes into one pixel
 * matrix, range merges per-plane ranges into overall extremes, and getBlock copies a sub-volume
 * with its calibration. The three projections share one helper that seeds the result with plane 0
 * and folds the later planes in index order, so each needs at least one element.
 */
#include "core/imaging/VoxelMatrix.h"

namespace voxira {

// 1 is rows, 2 columns, 3 planes; any other value throws ValueError.
template <class T> unsigned int VoxelMatrix<T>::getSize(int dimension) const
{
    switch (dimension) {
    case 1:
        return static_cast<unsigned int>(rows_);
    case 2:
        return static_cast<unsigned int>(cols_);
    case 3:
        return static_cast<unsigned int>(planes_);
    default:
        throwError<ValueError>("unsigned int VoxelMatrix<T>::getSize(...) const",
                               "Invalid argument value (neither 1, 2 or 3)");
    }
}

template <class T> Vector<int> VoxelMatrix<T>::getSize() const
{
    Vector<int> size(3);
    size[0] = rows_;
    size[1] = cols_;
    size[2] = planes_;
    return size;
}

namespace {
// Plane 0 as the running value, then every further plane folded in with combine, in order.
template <class T, class Combine>
PixelMatrix<T> project(const VoxelMatrix<T>& volume, const char* where, Combine combine)
{
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    const int planes = volume.getPlanes();
    // An empty volume has no plane 0 to seed the result with.
    if (rows <= 0 || cols <= 0 || planes <= 0) throwError<SizeError>(where, "This matrix is empty");
    PixelMatrix<T> result(rows, cols);
    for (int i = 0; i < rows; ++i) {
        const T* src = volume[0][i].getData();
        T* dst = result[i].getData();
        for (int j = 0; j < cols; ++j)
            dst[j] = src[j];
    }
    // Example at one pixel with planes holding 3, 7, 5: max gives 7, min 3, sum 15.
    for (int k = 1; k < planes; ++k)
        for (int i = 0; i < rows; ++i) {
            const T* src = volume[k][i].getData();
            T* dst = result[i].getData();
            for (int j = 0; j < cols; ++j)
                dst[j] = combine(dst[j], src[j]);
        }
    return result;
}

template <class T> inline T wrappingSum(T a, T b)
{
    // For int the sum is taken in unsigned so an overflow wraps modulo 2^32, e.g. INT_MAX + 1
    // gives INT_MIN; other types add in their own arithmetic and are cast back to T.
    if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(static_cast<unsigned int>(a) + static_cast<unsigned int>(b));
    else
        return static_cast<T>(a + b);
}
} // namespace

template <class T> PixelMatrix<T> VoxelMatrix<T>::max() const
{
    // Comparisons with NaN are false, so a NaN in a later plane is skipped while a NaN from plane
    // 0 stays.
    return project(*this, "PixelMatrix<T> VoxelMatrix<T>::max() const",
                   [](T best, T v) { return v > best ? v : best; });
}

template <class T> PixelMatrix<T> VoxelMatrix<T>::min() const
{
    return project(*this, "PixelMatrix<T> VoxelMatrix<T>::min() const",
                   [](T best, T v) { return v < best ? v : best; });
}

template <class T> PixelMatrix<T> VoxelMatrix<T>::sum() const
{
    return project(*this, "PixelMatrix<T> VoxelMatrix<T>::sum() const",
                   [](T total, T v) { return wrappingSum(total, v); });
}

template <class T> Vector<T> VoxelMatrix<T>::range() const
{
    if (rows_ <= 0 || cols_ <= 0 || planes_ <= 0)
        throwError<SizeError>("Vector<T> VoxelMatrix<T>::range() const", "This matrix is empty.");
    // Element 0 is the minimum and element 1 the maximum, as the merge below treats them.
    Vector<T> result = planeArray_[0].range();
    for (int k = 1; k < planes_; ++k) {
        const Vector<T> r = planeArray_[k].range();
        if (r[1] > result[1]) result[1] = r[1];
        if (r[0] < result[0]) result[0] = r[0];
    }
    return result;
}

template <class T>
VoxelMatrix<T> VoxelMatrix<T>::getBlock(int firstRow, int lastRow, int firstCol, int lastCol,
                                        int firstPlane, int lastPlane) const
{
    // Each range lies inside the volume; last = first - 1 selects nothing on that axis.
    auto inside = [](long long first, long long last, int size) {
        return first >= 0 && last < size && last >= first - 1;
    };
    if (!inside(firstRow, lastRow, rows_) || !inside(firstCol, lastCol, cols_) ||
        !inside(firstPlane, lastPlane, planes_))
        throwError<SizeError>("VoxelMatrix<T> VoxelMatrix<T>::getBlock(...) const",
                              "Block range outside the matrix");
    const int rows = lastRow - firstRow + 1;
    const int cols = lastCol - firstCol + 1;
    const int planes = lastPlane - firstPlane + 1;
    VoxelMatrix result(rows, cols, planes);
    for (int k = 0; k < planes; ++k)
        for (int i = 0; i < rows; ++i) {
            // Offset by firstCol so j counts from the block's first column.
            const T* src = planeArray_[firstPlane + k][firstRow + i].getData() + firstCol;
            T* dst = result.planeArray_[k][i].getData();
            for (int j = 0; j < cols; ++j)
                dst[j] = src[j];
        }
    result.calibration_ = calibration_;
    return result;
}

#define VOXIRA_INSTANTIATE_VOXEL_MATRIX(T) template class VoxelMatrix<T>;
VOXIRA_FOR_EACH_VOXEL_TYPE(VOXIRA_INSTANTIATE_VOXEL_MATRIX)
#undef VOXIRA_INSTANTIATE_VOXEL_MATRIX

} // namespace voxira
