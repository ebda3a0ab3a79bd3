#pragma once

#include "core/imaging/VoxelMatrixProcessing.h"

namespace voxira {

// Grey-level dilatation with a weighted box element: every voxel becomes the maximum, over
// the element's box, of the neighbouring voxel plus the element's weight at that place, and
// the start value when that is larger. The start value, which also stands for positions
// outside the volume, is the negated largest finite value for the floating types, -32767 for
// short, -2147483647 for int and 0 for the unsigned types. Entry (i', j', k') goes with the
// offset (i' - ha, j' - hb, k' - hc); the element is not mirrored. Integer types saturate
// each sum at the range of T.
template <class T> class VoxelMatrixDilatation : public VoxelMatrixProcessing<T> {
public:
    VoxelMatrixDilatation() = default;
    ~VoxelMatrixDilatation() override;

    // Refuses an empty element and one with an even (or negative) size; the stored element
    // then stays as it was.
    void setStructElt(const VoxelMatrix<T>& element);
    const VoxelMatrix<T>& getStructElt() const { return structElt_; }

    // Reports progress once per (row, column) pair; never polls the cancel flag.
    void apply(VoxelMatrix<T>& volume) override;

private:
    VoxelMatrix<T> structElt_;
    VoxelMatrix<T> paddedMatrix_;
};

#define VOXIRA_EXTERN_VOXEL_MATRIX_DILATATION(T) extern template class VoxelMatrixDilatation<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_EXTERN_VOXEL_MATRIX_DILATATION)
#undef VOXIRA_EXTERN_VOXEL_MATRIX_DILATATION

} // namespace voxira
