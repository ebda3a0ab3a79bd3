#pragma once

#include "core/registration/ShapeRegistration.h"

namespace voxira {

// The base of the non-rigid shape registrations; transform and fit stay pure. The mode is a
// setting that the warps do not read.
template <class T> class ShapeWarp : public ShapeRegistration<T> {
public:
    ShapeWarp() = default;
    ~ShapeWarp() override;

    void setMode(int mode) { mode_ = mode; }
    int getMode() const { return mode_; }

private:
    int mode_ = 0;
};

#define VOXIRA_EXTERN_SHAPE_WARP(T) extern template class ShapeWarp<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_SHAPE_WARP)
#undef VOXIRA_EXTERN_SHAPE_WARP

} // namespace voxira
