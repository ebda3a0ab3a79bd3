#pragma once

#include "core/registration/ShapeTransform.h"

namespace voxira {

// A shape transform that is fitted: fit computes and keeps the transform that brings the
// source onto the target, which transform and apply then use.
template <class T> class ShapeRegistration : public ShapeTransform<T> {
public:
    ShapeRegistration() = default;
    ~ShapeRegistration() override;

    virtual void fit(const Shape<T>& source, const Shape<T>& target) = 0;
};

#define VOXIRA_EXTERN_SHAPE_REGISTRATION(T) extern template class ShapeRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_SHAPE_REGISTRATION)
#undef VOXIRA_EXTERN_SHAPE_REGISTRATION

} // namespace voxira
