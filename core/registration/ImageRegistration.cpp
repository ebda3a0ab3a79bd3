/*
 * Defines the out-of-line virtual destructor of the image registration base and instantiates it
 * for each floating type.
 */
#include "core/registration/ImageRegistration.h"

namespace voxira {

template <class T> ImageRegistration<T>::~ImageRegistration() = default;

#define VOXIRA_INSTANTIATE_IMAGE_REGISTRATION(T) template class ImageRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_IMAGE_REGISTRATION)
#undef VOXIRA_INSTANTIATE_IMAGE_REGISTRATION

} // namespace voxira
