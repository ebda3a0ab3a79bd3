#include "core/filters/Thresholding.h"

namespace voxira {

namespace {

// One row: below the threshold gives `below`, anything else (a NaN too) `notBelow`.
template <class T> void thresholdRow(T* x, int n, T threshold, T below, T notBelow)
{
    for (int j = 0; j < n; ++j)
        x[j] = x[j] < threshold ? below : notBelow;
}

template <class T> void selectRow(T* x, int n, T value, T high, T low)
{
    for (int j = 0; j < n; ++j)
        x[j] = x[j] == value ? high : low;
}

} // namespace

template <class T> Thresholding<T>::~Thresholding() = default;

template <class T> void Thresholding<T>::apply(PixelMatrix<T>& matrix)
{
    const T below = highAbove_ ? lowValue_ : highValue_;
    const T notBelow = highAbove_ ? highValue_ : lowValue_;
    const int rows = matrix.getRows();
    const int cols = matrix.getCols();
    this->notifyStarted("");
    for (int i = 0; i < rows; ++i) {
        thresholdRow(matrix[i].getData(), cols, threshold_, below, notBelow);
        this->notifyProgressed(static_cast<unsigned int>(i + 1), static_cast<unsigned int>(rows));
    }
    this->notifyFinished("");
}

template <class T> void Thresholding<T>::apply(VoxelMatrix<T>& volume)
{
    const T below = highAbove_ ? lowValue_ : highValue_;
    const T notBelow = highAbove_ ? highValue_ : lowValue_;
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    const int planes = volume.getPlanes();
    this->notifyStarted("");
    for (int i = 0; i < rows; ++i) {
        // Row i of every plane, a contiguous run each, before its progress step.
        for (int k = 0; k < planes; ++k)
            thresholdRow(volume[k][i].getData(), cols, threshold_, below, notBelow);
        this->notifyProgressed(static_cast<unsigned int>(i + 1), static_cast<unsigned int>(rows));
    }
    this->notifyFinished("");
}

template <class T> void Thresholding<T>::applyEqual(PixelMatrix<T>& matrix, const T value)
{
    const int cols = matrix.getCols();
    for (int i = 0; i < matrix.getRows(); ++i)
        selectRow(matrix[i].getData(), cols, value, highValue_, lowValue_);
}

template <class T> void Thresholding<T>::applyEqual(VoxelMatrix<T>& volume, const T value)
{
    for (int k = 0; k < volume.getPlanes(); ++k)
        applyEqual(volume[k], value);
}

#define VOXIRA_INSTANTIATE_THRESHOLDING(T) template class Thresholding<T>;
VOXIRA_FOR_EACH_THRESHOLDING_TYPE(VOXIRA_INSTANTIATE_THRESHOLDING)
#undef VOXIRA_INSTANTIATE_THRESHOLDING

} // namespace voxira
