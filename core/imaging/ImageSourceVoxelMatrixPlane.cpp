/*
 * Records a voxel-matrix file name and a plane, and caches the file's sizes from a header-only
 * load.
 */
#include "core/imaging/ImageSourceVoxelMatrixPlane.h"

#include "core/imaging/VoxelMatrix.h"

namespace voxira {

// Two zeros, so getRows and getCols answer 0 before any file is set.
ImageSourceVoxelMatrixPlane::ImageSourceVoxelMatrixPlane() : size_(2)
{
    size_[0] = 0;
    size_[1] = 0;
}

ImageSourceVoxelMatrixPlane::~ImageSourceVoxelMatrixPlane() = default;

ImageSourceVoxelMatrixPlane* ImageSourceVoxelMatrixPlane::clone() const
{
    return new ImageSourceVoxelMatrixPlane(*this);
}

void ImageSourceVoxelMatrixPlane::setFilename(const std::string& name)
{
    filename_ = name;
    VoxelMatrix<float> header;
    header.loadHeader(name);
    size_ = header.getSize();
}

} // namespace voxira
