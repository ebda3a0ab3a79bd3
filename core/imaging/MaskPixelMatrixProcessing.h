#pragma once

#include "core/imaging/PixelMatrixProcessing.h"
#include "core/imaging/VoxelMatrixProcessing.h" // the element-type list

namespace voxira {

// A pixel-matrix operation restricted by a mask of the same element type: a matrix that the
// operation reads and never owns, copies or changes. Without a mask (null) it works everywhere.
template <class T> class MaskPixelMatrixProcessing : public virtual PixelMatrixProcessing<T> {
public:
    MaskPixelMatrixProcessing() = default;
    ~MaskPixelMatrixProcessing() override;

    // The mask must outlive its use and keep its size while it is set.
    virtual void setMask(const PixelMatrix<T>* mask) { mask_ = mask; }
    virtual const PixelMatrix<T>* getMask() const { return mask_; }
    virtual void unsetMask() { mask_ = nullptr; }
    bool hasMask() const { return mask_ != nullptr; }

private:
    const PixelMatrix<T>* mask_ = nullptr;
};

#define VOXIRA_EXTERN_MASK_PIXEL_MATRIX_PROCESSING(T)                                              \
    extern template class MaskPixelMatrixProcessing<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_EXTERN_MASK_PIXEL_MATRIX_PROCESSING)
#undef VOXIRA_EXTERN_MASK_PIXEL_MATRIX_PROCESSING

} // namespace voxira
