/*
 * Instantiates Vector explicitly for each element type, matching the header's extern template
 * declarations.
 */
#include "core/foundation/Vector.h"

namespace voxira {

#define VOXIRA_INSTANTIATE_VECTOR(T) template class Vector<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_VECTOR)
#undef VOXIRA_INSTANTIATE_VECTOR

} // namespace voxira
