/*
 * Defines the dilatation filter's members: the setter validates the element before storing it, and
 * apply hands the volume, the stored element, the reusable padding matrix and the start value to
 * the shared grey-level routine in its dilating form, with the filter as progress subject.
 */
#include "core/filters/VoxelMatrixDilatation.h"

#include <limits>
#include <type_traits>

#include "core/filters/VoxelMatrixMorphology.h"

namespace voxira {

namespace {
// The negated largest value for the signed types (not the most negative int or short).
template <class T> constexpr T startValue()
{
    // No unsigned value lies below 0; for signed types negating max stays in range, so int gives
    // -2147483647.
    if constexpr (std::is_unsigned_v<T>)
        return T(0);
    else
        return static_cast<T>(-std::numeric_limits<T>::max());
}
} // namespace

template <class T> VoxelMatrixDilatation<T>::~VoxelMatrixDilatation() = default;

template <class T> void VoxelMatrixDilatation<T>::setStructElt(const VoxelMatrix<T>& element)
{
    // A refused element throws here, before the assignment, so structElt_ keeps its old value.
    detail::checkStructuringElement(element, "void VoxelMatrixDilatation<T>::setStructElt(...)");
    structElt_ = element;
}

template <class T> void VoxelMatrixDilatation<T>::apply(VoxelMatrix<T>& volume)
{
    detail::greyMorphology<false>(volume, structElt_, paddedMatrix_, startValue<T>(), *this);
}

#define VOXIRA_INSTANTIATE_VOXEL_MATRIX_DILATATION(T) template class VoxelMatrixDilatation<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_INSTANTIATE_VOXEL_MATRIX_DILATATION)
#undef VOXIRA_INSTANTIATE_VOXEL_MATRIX_DILATATION

} // namespace voxira
