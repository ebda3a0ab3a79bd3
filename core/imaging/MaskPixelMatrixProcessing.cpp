/*
 * Defines the out-of-line destructor of the masked pixel-matrix operation and instantiates the
 * class for each processing element type.
 */
#include "core/imaging/MaskPixelMatrixProcessing.h"

namespace voxira {

template <class T> MaskPixelMatrixProcessing<T>::~MaskPixelMatrixProcessing() = default;

#define VOXIRA_INSTANTIATE_MASK_PIXEL_MATRIX_PROCESSING(T)                                         \
    template class MaskPixelMatrixProcessing<T>;
// The header declares these instantiations extern, so other units link against the ones made here.
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_INSTANTIATE_MASK_PIXEL_MATRIX_PROCESSING)
#undef VOXIRA_INSTANTIATE_MASK_PIXEL_MATRIX_PROCESSING

} // namespace voxira
