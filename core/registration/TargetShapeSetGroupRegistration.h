#pragma once

#include "core/registration/ShapeSetGroupRegistration.h"

namespace voxira {

// One pass that fits every member of a group rigidly onto a target set (normally one of the
// members) and moves it there, measuring the group residuals before and after; each apply
// appends two entries to both histories.
template <class T> class TargetShapeSetGroupRegistration : public ShapeSetGroupRegistration<T> {
public:
    TargetShapeSetGroupRegistration() = default;
    ~TargetShapeSetGroupRegistration() override;

    // Not owned.
    void setTarget(ShapeSet<T>* target) { target_ = target; }
    ShapeSet<T>* getTarget() const { return target_; }

    // UsageError before anything changes without a target or for members with different
    // numbers of reference shapes. The measurements' errors (fewer than two members: an empty
    // residual list) and those of the member fits pass through.
    void apply(ShapeSetGroup<T>& group) override;

private:
    void measure(const ShapeSetGroup<T>& group);

    ShapeSet<T>* target_ = nullptr;
};

#define VOXIRA_EXTERN_TARGET_SHAPE_SET_GROUP_REGISTRATION(T)                                       \
    extern template class TargetShapeSetGroupRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_TARGET_SHAPE_SET_GROUP_REGISTRATION)
#undef VOXIRA_EXTERN_TARGET_SHAPE_SET_GROUP_REGISTRATION

} // namespace voxira
