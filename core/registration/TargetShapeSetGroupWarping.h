#pragma once

#include "core/foundation/ElementTypes.h"
#include "core/foundation/ProgressSubject.h"
#include "core/registration/ShapeSetGroup.h"

namespace voxira {

// Warps every member of a group onto a target set with a polynomial warp fitted on the
// member's reference vertices and the target's, and counts the vertices at which the warp
// folds or flattens space. The evaluation count is the number of vertices tested, child
// shapes such as mesh caps included, so the Jacobian errors never exceed it.
template <class T> class TargetShapeSetGroupWarping : public ProgressSubject {
public:
    TargetShapeSetGroupWarping() = default;
    ~TargetShapeSetGroupWarping() override;

    // Not owned.
    void setTarget(ShapeSet<T>* target) { target_ = target; }
    ShapeSet<T>* getTarget() const { return target_; }
    // Both 0 before the first apply.
    int getEvaluationCount() const { return evaluationCount_; }
    int getJacobianErrorCount() const { return jacobianErrorCount_; }

    // Moves every shape of every member in place by its member's warp of that degree.
    // UsageError without a target, before anything changes; the fits' errors pass through,
    // the members before the failing one warped and counted.
    void apply(ShapeSetGroup<T>& group, int degree);

private:
    ShapeSet<T>* target_ = nullptr;
    int evaluationCount_ = 0;
    int jacobianErrorCount_ = 0;
};

#define VOXIRA_EXTERN_TARGET_SHAPE_SET_GROUP_WARPING(T)                                            \
    extern template class TargetShapeSetGroupWarping<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_TARGET_SHAPE_SET_GROUP_WARPING)
#undef VOXIRA_EXTERN_TARGET_SHAPE_SET_GROUP_WARPING

} // namespace voxira
