/*
 * Gives SeparableFilter its out-of-line destructor and instantiates the class for each float type.
 */
#include "core/filters/SeparableFilter.h"

namespace voxira {

template <class T> SeparableFilter<T>::~SeparableFilter() = default;

#define VOXIRA_INSTANTIATE_SEPARABLE_FILTER(T) template class SeparableFilter<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_SEPARABLE_FILTER)
#undef VOXIRA_INSTANTIATE_SEPARABLE_FILTER

} // namespace voxira
