/*
 * Explicitly instantiates ShapeSetPair for each float type, matching the header's extern
 * declarations.
 */
#include "core/fusion/ShapeSetPair.h"

namespace voxira {

#define VOXIRA_INSTANTIATE_SHAPE_SET_PAIR(T) template class ShapeSetPair<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_SHAPE_SET_PAIR)
#undef VOXIRA_INSTANTIATE_SHAPE_SET_PAIR

} // namespace voxira
