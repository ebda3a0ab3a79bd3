/*
 * Defines the rigid image registration result's destructor out of line and instantiates the class
 * for every float element type.
 */
#include "core/registration/RigidRegistration.h"

namespace voxira {

template <class T> RigidRegistration<T>::~RigidRegistration() = default;

#define VOXIRA_INSTANTIATE_RIGID_REGISTRATION(T) template class RigidRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_RIGID_REGISTRATION)
#undef VOXIRA_INSTANTIATE_RIGID_REGISTRATION

} // namespace voxira
