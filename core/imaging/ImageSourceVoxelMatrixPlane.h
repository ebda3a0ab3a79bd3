#pragma once

#include <string>

#include "core/imaging/ImageSource.h"

namespace voxira {

// One plane of a voxel-matrix file of floats. Setting the name reads the file's sizes only;
// the plane index is checked against them when the plane is read.
class ImageSourceVoxelMatrixPlane : public ImageSource {
public:
    ImageSourceVoxelMatrixPlane();
    ImageSourceVoxelMatrixPlane(const ImageSourceVoxelMatrixPlane& other) = default;
    ImageSourceVoxelMatrixPlane& operator=(const ImageSourceVoxelMatrixPlane& other) = default;
    ~ImageSourceVoxelMatrixPlane() override;

    ImageSourceVoxelMatrixPlane* clone() const override;
    int getType() const override { return ImageSourceType::VoxelMatrixPlane; }
    bool isValid() const override { return !filename_.empty() && plane_ >= 0; }
    int getRows() const override { return size_[0]; }
    int getCols() const override { return size_[1]; }
    int getDepth() const override { return 32; }
    const Colormap* getColormap() const override { return nullptr; }

    // Stores the name, then reads the file's (rows, cols, planes); errors of the header read
    // pass on unchanged and leave the former sizes.
    void setFilename(const std::string& name);
    const std::string& getFilename() const { return filename_; }
    // The 0-based plane; -1 while unset.
    void setPlane(int plane) { plane_ = plane; }
    int getPlane() const { return plane_; }
    // (0, 0) while no file was read, then (rows, cols, planes).
    const Vector<int>& getSize() const { return size_; }

private:
    std::string filename_;
    Vector<int> size_;
    int plane_ = -1;
};

} // namespace voxira
