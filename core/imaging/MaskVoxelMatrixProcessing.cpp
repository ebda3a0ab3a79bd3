/*
 * Defines the out-of-line destructor of the masked voxel-matrix operation and instantiates the
 * class for each processing element type.
 */
#include "core/imaging/MaskVoxelMatrixProcessing.h"

namespace voxira {

template <class T> MaskVoxelMatrixProcessing<T>::~MaskVoxelMatrixProcessing() = default;

#define VOXIRA_INSTANTIATE_MASK_VOXEL_MATRIX_PROCESSING(T)                                         \
    template class MaskVoxelMatrixProcessing<T>;
// The header declares these instantiations extern, so other units link against the ones made here.
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_INSTANTIATE_MASK_VOXEL_MATRIX_PROCESSING)
#undef VOXIRA_INSTANTIATE_MASK_VOXEL_MATRIX_PROCESSING

} // namespace voxira
