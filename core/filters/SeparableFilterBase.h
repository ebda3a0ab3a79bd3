#pragma once

#include "core/foundation/Vector.h"
#include "core/imaging/MaskPixelMatrixProcessing.h"
#include "core/imaging/MaskVoxelMatrixProcessing.h"
#include "core/linalg/Matrix.h"

namespace voxira {

// Filters a pixel matrix or a voxel matrix in place with one 1-D kernel per axis: every line
// along an axis is convolved (Vector<T>::conv) with that axis's kernel, one axis after the
// other. kernelI runs along the row index (down each column), kernelJ along the column index
// (along each row) and kernelK across the planes. With a mask set, masked-out elements keep
// their values and do not feed their neighbours. The unmasked applications then scale the
// result by the factor (or divide by it).
template <class T>
class SeparableFilterBase : public virtual MaskPixelMatrixProcessing<T>,
                            public virtual MaskVoxelMatrixProcessing<T> {
public:
    SeparableFilterBase() = default;
    ~SeparableFilterBase() override;

    // Rows with kernelJ, then columns with kernelI, then the factor; with a pixel mask set,
    // the two masked passes only.
    void apply(PixelMatrix<T>& matrix) override;
    // Every plane as in 2-D, then every depth line with kernelK, then the factor; with a
    // voxel mask set, the three masked passes only. The unmasked form reports progress.
    void apply(VoxelMatrix<T>& volume) override;

    // The row kernel runs across the rows (kernelI), the column kernel across the columns
    // (kernelJ); x runs along a row and y down a column.
    const Vector<T>& getRowKernel() const { return kernelI_; }
    const Vector<T>& getColumnKernel() const { return kernelJ_; }
    const Vector<T>& getPlaneKernel() const { return kernelK_; }
    const Vector<T>& getXKernel() const { return kernelJ_; }
    const Vector<T>& getYKernel() const { return kernelI_; }
    // The equivalent 2-D kernel: element (i, j) = kernelI[i] * kernelJ[j]; 0 x 0 when either
    // kernel is empty.
    Matrix<T> getKernelMatrix() const;

protected:
    void setKernelI(const Vector<T>& kernel) { kernelI_ = kernel; }
    void setKernelJ(const Vector<T>& kernel) { kernelJ_ = kernel; }
    void setKernelK(const Vector<T>& kernel) { kernelK_ = kernel; }
    void setKernelX(const Vector<T>& kernel) { kernelJ_ = kernel; }
    void setKernelY(const Vector<T>& kernel) { kernelI_ = kernel; }
    void setFactor(const T& factor)
    {
        factor_ = factor;
        divide_ = false;
    }
    void setDivisor(const T& divisor)
    {
        factor_ = divisor;
        divide_ = true;
    }

private:
    void applyMasked(PixelMatrix<T>& matrix);
    void applyMasked(VoxelMatrix<T>& volume);

    Vector<T> kernelI_;
    Vector<T> kernelJ_;
    Vector<T> kernelK_;
    T factor_ = T(1);
    bool divide_ = false;
};

#define VOXIRA_EXTERN_SEPARABLE_FILTER_BASE(T) extern template class SeparableFilterBase<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_SEPARABLE_FILTER_BASE)
#undef VOXIRA_EXTERN_SEPARABLE_FILTER_BASE

} // namespace voxira
