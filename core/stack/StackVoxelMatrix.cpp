/*
 * Builds a voxel volume from a stack: one plane per slice in stack order, with rows from the
 * corrected height and columns from the corrected width. The calibration comes from the stack's
 * length unit and pixel calibration, with the stack's slice spacing as the voxel depth. A bad
 * channel, an empty stack or unequal slice sizes are rejected before any image is read, and each
 * plane is checked again after its image is set.
 */
#include "core/stack/Stack.h"

#include "core/foundation/Exception.h"
#include "core/imaging/Image.h"
#include "core/imaging/VoxelMatrix.h"
#include "core/stack/StackSlice.h"

namespace voxira {

namespace {
const char* const voxelMatrixWhere = "VoxelMatrix<T> Stack::getVoxelMatrix(int) const";
} // namespace

template <class T> VoxelMatrix<T> Stack::getVoxelMatrix(int channel) const
{
    // Channel 0 reduces the image to 8 bits and sets it whole; channels 1 to 3 select image
    // channel channel - 1, so channel 2 reads image channel 1.
    if (channel < 0 || channel > 3) throwError<ValueError>(voxelMatrixWhere, "Invalid channel");
    const int n = getNumSlices();
    if (n == 0) throwError<SizeError>(voxelMatrixWhere, "The stack has no slices");
    // Planes of different sizes would leave a volume that later arithmetic reads past, so
    // the sizes are checked before any image is read.
    const unsigned int width = slices_[0]->getCorrectedWidth();
    const unsigned int height = slices_[0]->getCorrectedHeight();
    // Every slice is compared against the first slice's corrected size.
    for (int i = 1; i < n; ++i)
        if (slices_[i]->getCorrectedWidth() != width || slices_[i]->getCorrectedHeight() != height)
            throwError<SizeError>(voxelMatrixWhere, "The slices differ in size");

    VoxelMatrix<T> result;
    // The order of the arguments is rows (height), columns (width), then one plane per slice.
    result.setSize(static_cast<int>(height), static_cast<int>(width), n);
    VoxelCalibration calibration;
    calibration.setLengthUnit(getLengthUnit());
    calibration.setVoxelHeight(pixelCalibration_.getPixelHeight());
    calibration.setVoxelWidth(pixelCalibration_.getPixelWidth());
    // The depth is the stack's default spacing, so slices that carry positions of their own do not
    // change it.
    calibration.setVoxelDepth(sliceSpacing_);
    result.setVoxelCalibration(calibration);

    // One Image is reused for every slice read.
    Image image;
    for (int i = 0; i < n; ++i) {
        slices_[i]->readImage(image);
        if (channel == 0) {
            image.make8bits();
            result[i].setImage(image);
        } else {
            result[i].setImage(image, channel - 1);
        }
        // The plane is checked after its image is set, since an image can differ from the
        // corrected size its slice reports.
        if (result[i].getRows() != result.getRows() || result[i].getCols() != result.getCols())
            throwError<SizeError>(voxelMatrixWhere,
                                  "A slice image has another size than its source");
    }
    return result;
}

#define VOXIRA_INSTANTIATE_STACK_VOXEL_MATRIX(T)                                                   \
    template VoxelMatrix<T> Stack::getVoxelMatrix<T>(int) const;
// The volume is instantiated for four element types, int among them.
VOXIRA_INSTANTIATE_STACK_VOXEL_MATRIX(double)
VOXIRA_INSTANTIATE_STACK_VOXEL_MATRIX(long double)
VOXIRA_INSTANTIATE_STACK_VOXEL_MATRIX(float)
VOXIRA_INSTANTIATE_STACK_VOXEL_MATRIX(int)
#undef VOXIRA_INSTANTIATE_STACK_VOXEL_MATRIX

} // namespace voxira
