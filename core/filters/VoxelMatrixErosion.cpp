/*
 * Defines the erosion filter's members: the setter validates and then stores the element, and
 * apply runs the shared routine in its eroding form with maxValue_ as the value outside the
 * volume.
 */
#include "core/filters/VoxelMatrixErosion.h"

#include "core/filters/VoxelMatrixMorphology.h"

namespace voxira {

template <class T> VoxelMatrixErosion<T>::~VoxelMatrixErosion() = default;

template <class T> void VoxelMatrixErosion<T>::setStructElt(const VoxelMatrix<T>& element)
{
    // Throws before the assignment, so the stored element stays unchanged.
    detail::checkStructuringElement(element, "void VoxelMatrixErosion<T>::setStructElt(...)");
    structElt_ = element;
}

template <class T> void VoxelMatrixErosion<T>::apply(VoxelMatrix<T>& volume)
{
    detail::greyMorphology<true>(volume, structElt_, paddedMatrix_, maxValue_, *this);
}

#define VOXIRA_INSTANTIATE_VOXEL_MATRIX_EROSION(T) template class VoxelMatrixErosion<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_INSTANTIATE_VOXEL_MATRIX_EROSION)
#undef VOXIRA_INSTANTIATE_VOXEL_MATRIX_EROSION

} // namespace voxira
