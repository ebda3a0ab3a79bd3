#include "core/filters/SeparableFilterBase.h"

#include <algorithm>
#include <vector>

namespace voxira {

namespace {

// A mask whose size differs from the data's is refused before anything changes, with the
// error of the masked convolution that would meet it.
const char* const maskWhere = "Vector<T> Vector<T>::corr(const Vector&, const Vector&) const";
const char* const maskMessage = "The mask is not the same length as this vector";

// Lines that run across rows are gathered this many at a time, so that each row is read and
// written in one contiguous run per block instead of once per line.
constexpr int blockLines = 16;

// Every row of m passed with the kernel (and the rows of the mask).
template <class T>
void passRows(PixelMatrix<T>& m, const Vector<T>& kernel, const PixelMatrix<T>* mask)
{
    for (int r = 0; r < m.getRows(); ++r) {
        Vector<T> w = mask ? m[r].conv(kernel, (*mask)[r]) : m[r].conv(kernel);
        m[r].swap(w);
    }
}

// Convolves `count` lines of `length` elements that run across rows: element t of line j is
// rowOf(t)[j], and of its mask line maskRowOf(t)[j] when Masked.
template <bool Masked, class T, class RowOf, class MaskRowOf>
void passAcross(int count, int length, const Vector<T>& kernel, RowOf rowOf, MaskRowOf maskRowOf)
{
    if (count <= 0 || length <= 0) return;
    const std::size_t blockSize = static_cast<std::size_t>(blockLines) * length;
    std::vector<T> lines(blockSize);
    std::vector<T> maskLines(Masked ? blockSize : 0);
    for (int j0 = 0; j0 < count; j0 += blockLines) {
        const int n = std::min(blockLines, count - j0);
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

// The two unmasked passes of one plane, without scaling.
template <class T>
void filterPlane(PixelMatrix<T>& m, const Vector<T>& kernelI, const Vector<T>& kernelJ)
{
    passRows(m, kernelJ, static_cast<const PixelMatrix<T>*>(nullptr));
    passAcross<false>(
        m.getCols(), m.getRows(), kernelI, [&m](int t) { return m[t].getData(); },
        [](int) { return static_cast<const T*>(nullptr); });
}

// The two masked passes of one plane; the mask has the plane's size.
template <class T>
void filterPlaneMasked(PixelMatrix<T>& m, const PixelMatrix<T>& mask, const Vector<T>& kernelI,
                       const Vector<T>& kernelJ)
{
    passRows(m, kernelJ, &mask);
    passAcross<true>(
        m.getCols(), m.getRows(), kernelI, [&m](int t) { return m[t].getData(); },
        [&mask](int t) { return mask[t].getData(); });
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
    filterPlane(matrix, kernelI_, kernelJ_);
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
    filterPlaneMasked(matrix, mask, kernelI_, kernelJ_);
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
    for (unsigned int p = 0; p < planes; ++p) {
        filterPlane(volume[static_cast<int>(p)], kernelI_, kernelJ_);
        this->notifyProgressed((rows + cols) * (p + 1), total);
    }
    for (unsigned int r = 0; r < rows; ++r) {
        const int row = static_cast<int>(r);
        passAcross<false>(
            volume.getCols(), volume.getPlanes(), kernelK_,
            [&volume, row](int t) { return volume[t][row].getData(); },
            [](int) { return static_cast<const T*>(nullptr); });
        this->notifyProgressed((rows + cols) * planes + cols * (r + 1), total);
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
    for (int p = 0; p < volume.getPlanes(); ++p)
        filterPlaneMasked(volume[p], mask[p], kernelI_, kernelJ_);
    for (int r = 0; r < volume.getRows(); ++r)
        passAcross<true>(
            volume.getCols(), volume.getPlanes(), kernelK_,
            [&volume, r](int t) { return volume[t][r].getData(); },
            [&mask, r](int t) { return mask[t][r].getData(); });
}

#define VOXIRA_INSTANTIATE_SEPARABLE_FILTER_BASE(T) template class SeparableFilterBase<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_SEPARABLE_FILTER_BASE)
#undef VOXIRA_INSTANTIATE_SEPARABLE_FILTER_BASE

} // namespace voxira
