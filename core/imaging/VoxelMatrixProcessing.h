#pragma once

#include "core/foundation/ProgressSubject.h"
#include "core/imaging/VoxelMatrix.h"

namespace voxira {

// An operation that transforms a voxel matrix in place. ProgressSubject is a virtual base, so
// that an operation on both pixel and voxel matrices has one monitor list and one cancel flag.
template <class T> class VoxelMatrixProcessing : public virtual ProgressSubject {
public:
    VoxelMatrixProcessing() = default;
    ~VoxelMatrixProcessing() override;

    virtual void apply(VoxelMatrix<T>& matrix) = 0;
};

} // namespace voxira

// X(T) for the element types of the voxel and masked processing bases.
#define VOXIRA_FOR_EACH_PROCESSING_TYPE(X)                                                         \
    X(short)                                                                                       \
    X(unsigned short)                                                                              \
    X(int)                                                                                         \
    X(unsigned int)                                                                                \
    X(float)                                                                                       \
    X(double)                                                                                      \
    X(long double)

namespace voxira {
#define VOXIRA_EXTERN_VOXEL_MATRIX_PROCESSING(T) extern template class VoxelMatrixProcessing<T>;
VOXIRA_FOR_EACH_PROCESSING_TYPE(VOXIRA_EXTERN_VOXEL_MATRIX_PROCESSING)
#undef VOXIRA_EXTERN_VOXEL_MATRIX_PROCESSING
} // namespace voxira
