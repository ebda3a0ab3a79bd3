#pragma once

#include "core/foundation/ElementTypes.h"
#include "core/foundation/ProgressSubject.h"
#include "core/imaging/PixelMatrix.h"

namespace voxira {

// An operation that transforms a pixel matrix in place. ProgressSubject is a virtual base,
// so that an operation on both pixel and voxel matrices has one monitor list and one
// cancel flag.
template <class T> class PixelMatrixProcessing : public virtual ProgressSubject {
public:
    PixelMatrixProcessing() = default;
    ~PixelMatrixProcessing() override;

    virtual void apply(PixelMatrix<T>& matrix) = 0;
};

#define VOXIRA_EXTERN_PIXEL_MATRIX_PROCESSING(T) extern template class PixelMatrixProcessing<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_EXTERN_PIXEL_MATRIX_PROCESSING)
#undef VOXIRA_EXTERN_PIXEL_MATRIX_PROCESSING

} // namespace voxira
