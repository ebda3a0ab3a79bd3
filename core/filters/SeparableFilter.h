/*
 * Makes the base's protected kernel, factor and divisor setters public, so a user can build an
 * arbitrary separable filter; all filtering and scaling stay in SeparableFilterBase.
 */
#pragma once

#include "core/filters/SeparableFilterBase.h"

namespace voxira {

// The separable filter whose user sets each kernel and the factor.
template <class T> class SeparableFilter : public SeparableFilterBase<T> {
public:
    SeparableFilter() = default;
    ~SeparableFilter() override;

    using SeparableFilterBase<T>::setKernelI;
    using SeparableFilterBase<T>::setKernelJ;
    using SeparableFilterBase<T>::setKernelK;
    using SeparableFilterBase<T>::setKernelX;
    using SeparableFilterBase<T>::setKernelY;
    using SeparableFilterBase<T>::setFactor;
    using SeparableFilterBase<T>::setDivisor;
};

// Declared extern for each floating type, so including files do not instantiate the class
// themselves and must link against an explicit instantiation.
#define VOXIRA_EXTERN_SEPARABLE_FILTER(T) extern template class SeparableFilter<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_SEPARABLE_FILTER)
#undef VOXIRA_EXTERN_SEPARABLE_FILTER

} // namespace voxira
