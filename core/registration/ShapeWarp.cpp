/*
 * Defines the non-rigid warp base's destructor and instantiates it for every float element type.
 */
#include "core/registration/ShapeWarp.h"

namespace voxira {

template <class T> ShapeWarp<T>::~ShapeWarp() = default;

#define VOXIRA_INSTANTIATE_SHAPE_WARP(T) template class ShapeWarp<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_SHAPE_WARP)
#undef VOXIRA_INSTANTIATE_SHAPE_WARP

} // namespace voxira
