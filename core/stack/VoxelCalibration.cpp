/*
 * Starts every voxel at 1 x 1 x 1 and checks the length of a size vector before copying it.
 */
#include "core/stack/VoxelCalibration.h"

namespace voxira {

VoxelCalibration::VoxelCalibration() : size_(3)
{
    for (int i = 0; i < 3; ++i)
        size_[i] = 1.0f;
}

void VoxelCalibration::setVoxelSize(const Vector<float>& size)
{
    if (size.getSize() != 3)
        throwError<SizeError>("void VoxelCalibration::setVoxelSize(const Vector<float>&)",
                              "Size vector does not contain three values as expected");
    // A vector that is the calibration's own size needs no copy.
    if (&size == &size_) return;
    for (int i = 0; i < 3; ++i)
        size_[i] = size[i];
}

} // namespace voxira
