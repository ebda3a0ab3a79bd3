/*
 * Defines the destructor of the abstract pixel-matrix operation out of line and instantiates the
 * class for every element type named in the header.
 */
#include "core/imaging/PixelMatrixProcessing.h"

namespace voxira {

template <class T> PixelMatrixProcessing<T>::~PixelMatrixProcessing() = default;

#define VOXIRA_INSTANTIATE_PIXEL_MATRIX_PROCESSING(T) template class PixelMatrixProcessing<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_PIXEL_MATRIX_PROCESSING)
#undef VOXIRA_INSTANTIATE_PIXEL_MATRIX_PROCESSING

} // namespace voxira
