#include "core/filters/SeparableFilterBase.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/foundation/Parallel.h"

namespace voxira {

namespace {

// A mask whose size differs from the data's is refused before anything changes, with the
// error of the masked convolution that would meet it.
const char* const maskWhere = "Vector<T> Vector<T>::corr(const Vector&, const Vector&) const";
const char* const maskMessage = "The mask is not the same length as this vector";

// Lines that run across rows are gathered this many at a time, so that each row is read and
// written in one contiguous run per block instead of once per line.
constexpr int blockLines = 16;

// A piece of a pass covers about this many elements (whole lines, planes or blocks of lines),
// so that small data run as one piece.
constexpr std::size_t separablePieceElements = std::size_t(1) << 15;

// How many units of `unitElements` elements make a piece.
std::size_t separableUnitsPerPiece(std::size_t unitElements)
{
    if (unitElements == 0) return separablePieceElements;
    return std::max<std::size_t>(1, separablePieceElements / unitElements);
}

// Rows [r0, r1) of m passed with the kernel (and the rows of the mask).
template <class T>
void passRows(PixelMatrix<T>& m, const Vector<T>& kernel, const PixelMatrix<T>* mask, int r0,
              int r1)
{
    for (int r = r0; r < r1; ++r) {
        Vector<T> w = mask ? m[r].conv(kernel, (*mask)[r]) : m[r].conv(kernel);
        m[r].swap(w);
    }
}

// Convolves lines [j0, j1) of `length` elements that run across rows: element t of line j is
// rowOf(t)[j], and of its mask line maskRowOf(t)[j] when Masked. Blocks start at j0.
template <bool Masked, class T, class RowOf, class MaskRowOf>
void passAcross(int j0Begin, int j1, int length, const Vector<T>& kernel, RowOf rowOf,
                MaskRowOf maskRowOf)
{
    if (j1 <= j0Begin || length <= 0) return;
    const std::size_t blockSize = static_cast<std::size_t>(blockLines) * length;
    std::vector<T> lines(blockSize);
    std::vector<T> maskLines(Masked ? blockSize : 0);
    for (int j0 = j0Begin; j0 < j1; j0 += blockLines) {
        const int n = std::min(blockLines, j1 - j0);
        for (int t = 0; t < length; ++t) {
            const T* src = rowOf(t) + j0;
            for (int l = 0; l < n; ++l)
                lines[static_cast<std::size_t>(l) * length + t] = src[l];
            if constexpr (Masked) {
                const T* ms = maskRowOf(t) + j0;
                for (int l = 0; l < n; ++l)
                    maskLines[static_cast<std::size_t>(l) * length + t] = ms[l];
            }
        }
        for (int l = 0; l < n; ++l) {
            T* data = lines.data() + static_cast<std::size_t>(l) * length;
            const Vector<T> line(ShallowView{}, data, length);
            const Vector<T> w = [&] {
                if constexpr (Masked) {
                    T* maskData = maskLines.data() + static_cast<std::size_t>(l) * length;
                    return line.conv(kernel, Vector<T>(ShallowView{}, maskData, length));
                } else {
                    return line.conv(kernel);
                }
            }();
            std::copy(w.getData(), w.getData() + length, data);
        }
        for (int t = 0; t < length; ++t) {
            T* dst = rowOf(t) + j0;
            for (int l = 0; l < n; ++l)
                dst[l] = lines[static_cast<std::size_t>(l) * length + t];
        }
    }
}

// The lines [0, count) of `length` elements across rows, in pieces of whole blocks.
template <bool Masked, class T, class RowOf, class MaskRowOf>
void passAcrossInPieces(int count, int length, const Vector<T>& kernel, RowOf rowOf,
                        MaskRowOf maskRowOf)
{
    if (count <= 0 || length <= 0) return;
    const std::size_t blockElements = static_cast<std::size_t>(blockLines) * length;
    const std::size_t grain = separableUnitsPerPiece(blockElements) * blockLines;
    Parallel::forRanges(static_cast<std::size_t>(count), grain,
                        [&](std::size_t begin, std::size_t end) {
                            passAcross<Masked>(static_cast<int>(begin), static_cast<int>(end),
                                               length, kernel, rowOf, maskRowOf);
                        });
}

// The rows of m with the kernel, in pieces of whole rows.
template <class T>
void passRowsInPieces(PixelMatrix<T>& m, const Vector<T>& kernel, const PixelMatrix<T>* mask)
{
    const std::size_t grain =
        separableUnitsPerPiece(static_cast<std::size_t>(std::max(m.getCols(), 0)));
    Parallel::forRanges(static_cast<std::size_t>(std::max(m.getRows(), 0)), grain,
                        [&](std::size_t begin, std::size_t end) {
                            passRows(m, kernel, mask, static_cast<int>(begin),
                                     static_cast<int>(end));
                        });
}

// The two unmasked passes of one plane, without scaling, on the calling thread.
template <class T>
void filterPlane(PixelMatrix<T>& m, const Vector<T>& kernelI, const Vector<T>& kernelJ)
{
    passRows(m, kernelJ, static_cast<const PixelMatrix<T>*>(nullptr), 0, m.getRows());
    passAcross<false>(
        0, m.getCols(), m.getRows(), kernelI, [&m](int t) { return m[t].getData(); },
        [](int) { return static_cast<const T*>(nullptr); });
}

// The two masked passes of one plane on the calling thread; the mask has the plane's size.
template <class T>
void filterPlaneMasked(PixelMatrix<T>& m, const PixelMatrix<T>& mask, const Vector<T>& kernelI,
                       const Vector<T>& kernelJ)
{
    passRows(m, kernelJ, &mask, 0, m.getRows());
    passAcross<true>(
        0, m.getCols(), m.getRows(), kernelI, [&m](int t) { return m[t].getData(); },
        [&mask](int t) { return mask[t].getData(); });
}

// The depth lines of rows [r0, r1) of the volume.
template <bool Masked, class T>
void passDepth(VoxelMatrix<T>& volume, const VoxelMatrix<T>* mask, const Vector<T>& kernelK, int r0,
               int r1, PieceProgress* progress)
{
    for (int r = r0; r < r1; ++r) {
        if constexpr (Masked) {
            passAcross<true>(
                0, volume.getCols(), volume.getPlanes(), kernelK,
                [&volume, r](int t) { return volume[t][r].getData(); },
                [mask, r](int t) { return (*mask)[t][r].getData(); });
        } else {
            passAcross<false>(
                0, volume.getCols(), volume.getPlanes(), kernelK,
                [&volume, r](int t) { return volume[t][r].getData(); },
                [](int) { return static_cast<const T*>(nullptr); });
        }
        if (progress) progress->add(static_cast<unsigned int>(volume.getCols()));
    }
}

} // namespace

template <class T> SeparableFilterBase<T>::~SeparableFilterBase() = default;

template <class T> Matrix<T> SeparableFilterBase<T>::getKernelMatrix() const
{
    if (kernelI_.getSize() == 0 || kernelJ_.getSize() == 0) return Matrix<T>();
    return kernelI_.outerProduct(kernelJ_);
}

template <class T> void SeparableFilterBase<T>::apply(PixelMatrix<T>& matrix)
{
    if (MaskPixelMatrixProcessing<T>::hasMask()) {
        applyMasked(matrix);
        return;
    }
    passRowsInPieces(matrix, kernelJ_, static_cast<const PixelMatrix<T>*>(nullptr));
    passAcrossInPieces<false>(
        matrix.getCols(), matrix.getRows(), kernelI_,
        [&matrix](int t) { return matrix[t].getData(); },
        [](int) { return static_cast<const T*>(nullptr); });
    if (factor_ != T(1)) {
        if (divide_)
            matrix /= factor_;
        else
            matrix *= factor_;
    }
}

template <class T> void SeparableFilterBase<T>::applyMasked(PixelMatrix<T>& matrix)
{
    const PixelMatrix<T>& mask = *MaskPixelMatrixProcessing<T>::getMask();
    if (mask.getRows() != matrix.getRows() || mask.getCols() != matrix.getCols())
        throwError<SizeError>(maskWhere, maskMessage);
    passRowsInPieces(matrix, kernelJ_, &mask);
    passAcrossInPieces<true>(
        matrix.getCols(), matrix.getRows(), kernelI_,
        [&matrix](int t) { return matrix[t].getData(); },
        [&mask](int t) { return mask[t].getData(); });
}

template <class T> void SeparableFilterBase<T>::apply(VoxelMatrix<T>& volume)
{
    if (MaskVoxelMatrixProcessing<T>::hasMask()) {
        applyMasked(volume);
        return;
    }
    const unsigned int rows = static_cast<unsigned int>(volume.getRows());
    const unsigned int cols = static_cast<unsigned int>(volume.getCols());
    const unsigned int planes = static_cast<unsigned int>(volume.getPlanes());
    const unsigned int total = (rows + cols) * planes + rows * cols;
    this->notifyStarted("");
    {
        // Plane by plane, then row by row; each plane and each row is one step of the report.
        PieceProgress planeProgress(this, total, 0);
        const std::size_t planeElements = static_cast<std::size_t>(rows) * cols;
        Parallel::forRanges(planes, separableUnitsPerPiece(planeElements),
                            [&](std::size_t begin, std::size_t end) {
                                for (std::size_t p = begin; p < end; ++p) {
                                    filterPlane(volume[static_cast<int>(p)], kernelI_, kernelJ_);
                                    planeProgress.add(rows + cols);
                                }
                            });
        planeProgress.finish();
    }
    {
        PieceProgress rowProgress(this, total, (rows + cols) * planes);
        const std::size_t rowElements = static_cast<std::size_t>(cols) * planes;
        Parallel::forRanges(
            rows, separableUnitsPerPiece(rowElements), [&](std::size_t begin, std::size_t end) {
                passDepth<false>(volume, static_cast<const VoxelMatrix<T>*>(nullptr), kernelK_,
                                 static_cast<int>(begin), static_cast<int>(end), &rowProgress);
            });
        rowProgress.finish();
    }
    if (factor_ != T(1)) {
        if (divide_)
            volume /= factor_;
        else
            volume *= factor_;
    }
    this->notifyFinished("");
}

template <class T> void SeparableFilterBase<T>::applyMasked(VoxelMatrix<T>& volume)
{
    const VoxelMatrix<T>& mask = *MaskVoxelMatrixProcessing<T>::getMask();
    // Extra planes of the mask are not used.
    if (mask.getRows() != volume.getRows() || mask.getCols() != volume.getCols() ||
        mask.getPlanes() < volume.getPlanes())
        throwError<SizeError>(maskWhere, maskMessage);
    const std::size_t planeElements =
        static_cast<std::size_t>(volume.getRows()) * static_cast<std::size_t>(volume.getCols());
    Parallel::forRanges(static_cast<std::size_t>(volume.getPlanes()),
                        separableUnitsPerPiece(planeElements),
                        [&](std::size_t begin, std::size_t end) {
                            for (std::size_t p = begin; p < end; ++p)
                                filterPlaneMasked(volume[static_cast<int>(p)],
                                                  mask[static_cast<int>(p)], kernelI_, kernelJ_);
                        });
    const std::size_t rowElements =
        static_cast<std::size_t>(volume.getCols()) * static_cast<std::size_t>(volume.getPlanes());
    Parallel::forRanges(static_cast<std::size_t>(volume.getRows()),
                        separableUnitsPerPiece(rowElements),
                        [&](std::size_t begin, std::size_t end) {
                            passDepth<true>(volume, &mask, kernelK_, static_cast<int>(begin),
                                            static_cast<int>(end), nullptr);
                        });
}

#define VOXIRA_INSTANTIATE_SEPARABLE_FILTER_BASE(T) template class SeparableFilterBase<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_SEPARABLE_FILTER_BASE)
#undef VOXIRA_INSTANTIATE_SEPARABLE_FILTER_BASE

} // namespace voxira
