#pragma once

#include <limits>

#include "core/imaging/VoxelMatrixProcessing.h"

namespace voxira {

// Grey-level erosion with a weighted box element: every voxel becomes the minimum, over the
// element's box, of the neighbouring voxel minus the element's weight at that place, and
// maxValue (the largest finite value of T) when that is smaller. Entry (i', j', k') goes with
// the offset (i' - ha, j' - hb, k' - hc) from the voxel; the element is not mirrored.
// Positions outside the volume count as maxValue. Integer types saturate each difference at
// the range of T.
template <class T> class VoxelMatrixErosion : public VoxelMatrixProcessing<T> {
public:
    VoxelMatrixErosion() = default;
    ~VoxelMatrixErosion() override;

    // Refuses an empty element and one with an even (or negative) size; the stored element
    // then stays as it was.
    void setStructElt(const VoxelMatrix<T>& element);
    const VoxelMatrix<T>& getStructElt() const { return structElt_; }

    // Reports progress once per (row, column) pair; never polls the cancel flag.
    void apply(VoxelMatrix<T>& volume) override;

private:
    T maxValue_ = std::numeric_limits<T>::max();
    VoxelMatrix<T> structElt_;
    VoxelMatrix<T> paddedMatrix_;
};

#define VOXIRA_EXTERN_VOXEL_MATRIX_EROSION(T) extern template class VoxelMatrixErosion<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_EXTERN_VOXEL_MATRIX_EROSION)
#undef VOXIRA_EXTERN_VOXEL_MATRIX_EROSION

} // namespace voxira
