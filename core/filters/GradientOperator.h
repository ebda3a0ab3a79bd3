#pragma once

#include "core/foundation/ElementTypes.h"
#include "core/imaging/PixelMatrixProcessing.h"
#include "core/imaging/VoxelMatrixProcessing.h"

namespace voxira {

// The base of the gradient filters: one derivative per axis, in place, and the gradient
// magnitude built on them as the in-place apply of images and volumes. x runs along the
// column index, y along the row index and z along the plane index; a derivative is positive
// where the intensity grows along its axis. Nothing reports progress or polls cancellation.
template <class T>
class GradientOperator : public virtual PixelMatrixProcessing<T>,
                         public virtual VoxelMatrixProcessing<T> {
public:
    GradientOperator() = default;
    ~GradientOperator() override;

    // The matrix becomes the magnitude of its gradient, at the same size.
    void apply(PixelMatrix<T>& matrix) override;
    // The volume becomes the magnitude of its 3-D gradient; an error of a derivative leaves
    // the extra volumes released.
    void apply(VoxelMatrix<T>& volume) override;

    // Derivative along y.
    virtual void gradientAlongColumns(PixelMatrix<T>& matrix) = 0;
    // Derivative along x.
    virtual void gradientAlongRows(PixelMatrix<T>& matrix) = 0;
    // Derivatives along x and y.
    virtual void gradient1(PixelMatrix<T>& matrix) = 0;
    virtual void gradient2(PixelMatrix<T>& matrix) = 0;
    // Derivatives along x, y and z.
    virtual void gradient1(VoxelMatrix<T>& volume) = 0;
    virtual void gradient2(VoxelMatrix<T>& volume) = 0;
    virtual void gradient3(VoxelMatrix<T>& volume) = 0;
};

#define VOXIRA_EXTERN_GRADIENT_OPERATOR(T) extern template class GradientOperator<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_GRADIENT_OPERATOR)
#undef VOXIRA_EXTERN_GRADIENT_OPERATOR

} // namespace voxira
