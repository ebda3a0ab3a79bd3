#pragma once

#include "core/foundation/Vector.h"
#include "core/imaging/PixelMatrix.h"
#include "core/imaging/VoxelMatrix.h"

namespace voxira {

// The value of a pixel or voxel matrix at a position in index space given as floats: i along
// the rows, j along the columns and k along the planes. An empty matrix throws SizeError;
// a NaN coordinate gives NaN.
template <class T> class Interpolation {
public:
    Interpolation() = default;
    virtual ~Interpolation();

    virtual T value(float i, float j, const PixelMatrix<T>& matrix) const = 0;
    virtual T value(float i, float j, float k, const VoxelMatrix<T>& volume) const = 0;
    // The planar value at (position[0], position[1]) and the volume value at (position[0],
    // position[1], position[2]); further elements are ignored, a shorter position throws
    // SizeError.
    virtual T value(const Vector<float>& position, const PixelMatrix<T>& matrix) const;
    virtual T value(const Vector<float>& position, const VoxelMatrix<T>& volume) const;
};

#define VOXIRA_EXTERN_INTERPOLATION(T) extern template class Interpolation<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_INTERPOLATION)
#undef VOXIRA_EXTERN_INTERPOLATION

} // namespace voxira
