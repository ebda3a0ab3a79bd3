/*
 * Thresholds and selects matrix and volume values in place, splitting the rows (or, for applyEqual
 * on a volume, the planes) into pieces that Parallel::forRanges may run at once. thresholdingGrain
 * turns the element count of one row or plane into a piece size of about 65536 elements, and the
 * per-row helpers do the element work. The apply overloads bracket the run with notifyStarted and
 * notifyFinished and step a PieceProgress once per row index; the applyEqual overloads report
 * nothing.
 */
#include "core/filters/Thresholding.h"

#include <algorithm>

#include "core/foundation/Parallel.h"

namespace voxira {

namespace {

// Elements of a piece of a parallel run, at least.
constexpr long long thresholdingPieceElements = 1 << 16;

// Rows (planes) per piece of `count` rows of `size` elements each; empty ones all in one.
std::size_t thresholdingGrain(int count, long long size)
{
    // A zero or negative length puts every row in one piece; the max keeps the grain at least 1
    // when count is 0 or negative.
    if (size <= 0) return static_cast<std::size_t>(std::max(count, 1));
    // Ceiling division, so a piece holds at least 65536 elements: 1000 columns give (65536 + 999)
    // / 1000 = 66 rows per piece, and a row of 65536 or more elements forms a piece alone.
    return static_cast<std::size_t>((thresholdingPieceElements + size - 1) / size);
}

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
    // With highAbove false the outputs swap: for low 0 and high 255, an element below the
    // threshold becomes 255 and any other becomes 0.
    const T below = highAbove_ ? lowValue_ : highValue_;
    const T notBelow = highAbove_ ? highValue_ : lowValue_;
    const int rows = matrix.getRows();
    const int cols = matrix.getCols();
    this->notifyStarted("");
    PieceProgress progress(this, static_cast<unsigned int>(rows));
    // A negative row count is clamped to 0 before the conversion to size_t, which would otherwise
    // wrap to a huge count.
    Parallel::forRanges(static_cast<std::size_t>(rows > 0 ? rows : 0),
                        thresholdingGrain(rows, cols), [&](std::size_t first, std::size_t end) {
                            for (std::size_t i = first; i < end; ++i) {
                                thresholdRow(matrix[static_cast<int>(i)].getData(), cols,
                                             threshold_, below, notBelow);
                                progress.pieceDone();
                            }
                        });
    progress.finish();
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
    PieceProgress progress(this, static_cast<unsigned int>(rows));
    // The elements per row index of a volume are planes * cols, formed in long long so that a
    // large volume cannot overflow int before the grain is computed.
    Parallel::forRanges(static_cast<std::size_t>(rows > 0 ? rows : 0),
                        thresholdingGrain(rows, static_cast<long long>(planes) * cols),
                        [&](std::size_t first, std::size_t end) {
                            for (std::size_t i = first; i < end; ++i) {
                                // Row i of every plane, a contiguous run each, before its progress
                                // step.
                                for (int k = 0; k < planes; ++k)
                                    thresholdRow(volume[k][static_cast<int>(i)].getData(), cols,
                                                 threshold_, below, notBelow);
                                progress.pieceDone();
                            }
                        });
    progress.finish();
    this->notifyFinished("");
}

template <class T> void Thresholding<T>::applyEqual(PixelMatrix<T>& matrix, const T value)
{
    const int rows = matrix.getRows();
    const int cols = matrix.getCols();
    Parallel::forRanges(static_cast<std::size_t>(std::max(rows, 0)), thresholdingGrain(rows, cols),
                        [&](std::size_t first, std::size_t end) {
                            for (std::size_t i = first; i < end; ++i)
                                selectRow(matrix[static_cast<int>(i)].getData(), cols, value,
                                          highValue_, lowValue_);
                        });
}

template <class T> void Thresholding<T>::applyEqual(VoxelMatrix<T>& volume, const T value)
{
    const int rows = volume.getRows();
    const int cols = volume.getCols();
    const int planes = volume.getPlanes();
    // Pieces here are whole planes of rows * cols elements each, unlike apply, which splits a
    // volume by row index.
    Parallel::forRanges(static_cast<std::size_t>(std::max(planes, 0)),
                        thresholdingGrain(planes, static_cast<long long>(rows) * cols),
                        [&](std::size_t first, std::size_t end) {
                            for (std::size_t k = first; k < end; ++k)
                                for (int i = 0; i < rows; ++i)
                                    selectRow(volume[static_cast<int>(k)][i].getData(), cols, value,
                                              highValue_, lowValue_);
                        });
}

// One explicit instantiation per type of VOXIRA_FOR_EACH_THRESHOLDING_TYPE, matching the header's
// extern declarations; the contour members are instantiated with their own definitions.
#define VOXIRA_INSTANTIATE_THRESHOLDING(T) template class Thresholding<T>;
VOXIRA_FOR_EACH_THRESHOLDING_TYPE(VOXIRA_INSTANTIATE_THRESHOLDING)
#undef VOXIRA_INSTANTIATE_THRESHOLDING

} // namespace voxira
