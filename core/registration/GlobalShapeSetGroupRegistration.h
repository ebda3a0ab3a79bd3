#pragma once

#include "core/registration/ShapeSetGroupRegistration.h"

namespace voxira {

// Brings every member of a group into one common pose without a fixed target: pass after
// pass, each member in turn is fitted rigidly onto the average of the other members' reference
// shapes (closed quadrangular meshes), until the mean residual between members settles. The
// run stops after at most maxPasses passes, or after the pass during which it was canceled
// (then it sends notifyCanceled instead of notifyFinished).
template <class T> class GlobalShapeSetGroupRegistration : public ShapeSetGroupRegistration<T> {
public:
    static constexpr int maxPasses = 1000;

    GlobalShapeSetGroupRegistration() = default;
    ~GlobalShapeSetGroupRegistration() override;

    // UsageError before anything moves for fewer than two members, a member whose references
    // are not all closed quadrangular meshes (or that has none), or members with different
    // numbers of references.
    void apply(ShapeSetGroup<T>& group) override;

private:
    void run(ShapeSetGroup<T>& group);
};

#define VOXIRA_EXTERN_GLOBAL_SHAPE_SET_GROUP_REGISTRATION(T)                                       \
    extern template class GlobalShapeSetGroupRegistration<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_GLOBAL_SHAPE_SET_GROUP_REGISTRATION)
#undef VOXIRA_EXTERN_GLOBAL_SHAPE_SET_GROUP_REGISTRATION

} // namespace voxira
