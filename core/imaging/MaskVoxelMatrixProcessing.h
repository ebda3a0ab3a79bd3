#pragma once

#include "core/imaging/VoxelMatrixProcessing.h"

namespace voxira {

// A voxel-matrix operation restricted by a mask of the same element type: a volume that the
// operation reads and never owns, copies or changes. Without a mask (null) it works everywhere.
template <class T> class MaskVoxelMatrixProcessing : public virtual VoxelMatrixProcessing<T> {
public:
    MaskVoxelMatrixProcessing() = default;
    ~MaskVoxelMatrixProcessing() override;

    // The mask must outlive its use and keep its size while it is set.
    virtual void setMask(const VoxelMatrix<T>* mask) { mask_ = mask; }
    virtual const VoxelMatrix<T>* getMask() const { return mask_; }
    virtual void unsetMask() { mask_ = nullptr; }
    bool hasMask() const { return mask_ != nullptr; }

private:
    const VoxelMatrix<T>* mask_ = nullptr;
};

#define VOXIRA_EXTERN_MASK_VOXEL_MATRIX_PROCESSING(T)                                              \
    extern template class MaskVoxelMatrixProcessing<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_EXTERN_MASK_VOXEL_MATRIX_PROCESSING)
#undef VOXIRA_EXTERN_MASK_VOXEL_MATRIX_PROCESSING

} // namespace voxira
