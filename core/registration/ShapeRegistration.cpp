/*
 * Defines the fitted shape transform's destructor out of line and instantiates the class for every
 * float element type.
 */
#include "core/registration/ShapeRegistration.h"

namespace voxira {

template <class T> ShapeRegistration<T>::~ShapeRegistration() = default;

#define VOXIRA_INSTANTIATE_SHAPE_REGISTRATION(T) template class ShapeRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_SHAPE_REGISTRATION)
#undef VOXIRA_INSTANTIATE_SHAPE_REGISTRATION

} // namespace voxira
