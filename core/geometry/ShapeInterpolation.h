#pragma once

#include "core/geometry/Shape.h"

namespace voxira {

// Blends two shapes of the same vertex structure vertex by vertex: step 0 gives the source,
// step 1 the target, a step in between source + step (target - source) for every pair of
// vertices matched by their place in each shape's iteration order. The result goes into a
// shape the caller supplies, which gets a server of its own; the source and the target are
// never changed, copied or deleted and must outlive apply(). Floating element types only.
template <class T> class ShapeInterpolation {
public:
    ShapeInterpolation() = default;

    void setSource(Shape<T>& source) { source_ = &source; }
    void setTarget(Shape<T>& target) { target_ = &target; }

    // out takes the vertex structure of the source (of the target for step 1). The output may
    // be the source or the target itself. Errors of the checks leave out unchanged: a missing
    // shape (ProgramError), a step outside [0, 1] (UsageError), a target with fewer vertices
    // than the source (SizeError).
    void apply(const T step, Shape<T>& out);

private:
    Shape<T>* source_ = nullptr;
    Shape<T>* target_ = nullptr;
};

#define VOXIRA_EXTERN_SHAPE_INTERPOLATION(T) extern template class ShapeInterpolation<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_SHAPE_INTERPOLATION)
#undef VOXIRA_EXTERN_SHAPE_INTERPOLATION

} // namespace voxira
