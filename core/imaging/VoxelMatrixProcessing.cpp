/*
 * Defines the voxel processing base's destructor and instantiates the base for each element type
 * in the processing type list.
 */
#include "core/imaging/VoxelMatrixProcessing.h"

namespace voxira {

template <class T> VoxelMatrixProcessing<T>::~VoxelMatrixProcessing() = default;

#define VOXIRA_INSTANTIATE_VOXEL_MATRIX_PROCESSING(T) template class VoxelMatrixProcessing<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_INSTANTIATE_VOXEL_MATRIX_PROCESSING)
#undef VOXIRA_INSTANTIATE_VOXEL_MATRIX_PROCESSING

} // namespace voxira
