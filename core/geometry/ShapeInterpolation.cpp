#include "core/geometry/ShapeInterpolation.h"

#include <memory>

#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/VertexIterator.h"

namespace voxira {

namespace {
const char* const applyWhere = "void ShapeInterpolation<T>::apply(const T, Shape<T>&)";
} // namespace

template <class T> void ShapeInterpolation<T>::apply(const T step, Shape<T>& out)
{
    if (!source_ || !target_)
        throwError<ProgramError>(applyWhere, "Missing source and/or target shape");
    // Plain comparisons: a step that is not a number passes and blends nothing.
    if (step < 0 || step > 1)
        throwError<UsageError>(applyWhere, "Interpolation step out of [0-1] range");

    if (step == 1) {
        out = *target_;
        out.detach();
        return;
    }
    const bool blend = step > 0;
    if (blend && target_->size() < source_->size())
        throwError<SizeError>(applyWhere,
                              "The target shape has fewer vertices than the source shape");

    // When out is the target, copying the source into it would lose the target's vertices
    // before they are read; a clone keeps them on the old server.
    std::unique_ptr<Shape<T>> keptTarget;
    if (blend && &out == target_) keptTarget.reset(target_->clone());
    const Shape<T>& target = keptTarget ? *keptTarget : *target_;

    out = *source_;
    out.detach();
    if (!blend) return;

    ConstVertexIterator<T> s(*source_);
    ConstVertexIterator<T> t(target);
    for (VertexIterator<T> o(out); *o && *s && *t; o++, s++, t++) {
        Vector<T> d = **t - **s;
        d *= step;
        **o += d;
    }
}

#define VOXIRA_INSTANTIATE_SHAPE_INTERPOLATION(T) template class ShapeInterpolation<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_SHAPE_INTERPOLATION)
#undef VOXIRA_INSTANTIATE_SHAPE_INTERPOLATION

} // namespace voxira
