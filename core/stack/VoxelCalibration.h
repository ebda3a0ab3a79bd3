#pragma once

#include "core/foundation/Vector.h"
#include "core/stack/LengthUnit.h"

namespace voxira {

// Length unit and size of one voxel. The size holds exactly three values in
// the voxel matrix's order of dimensions: element 0 the distance between rows
// (height), 1 between columns (width), 2 between planes (depth).
class VoxelCalibration {
public:
    VoxelCalibration();

    void setLengthUnit(const LengthUnit& unit) { unit_ = unit; }
    LengthUnit& getLengthUnit() { return unit_; }
    const LengthUnit& getLengthUnit() const { return unit_; }

    // Throws SizeError unless the vector has exactly three values; the
    // calibration is then left unchanged.
    void setVoxelSize(const Vector<float>& size);
    const Vector<float>& getVoxelSize() const { return size_; }

    void setVoxelHeight(float height) { size_[0] = height; }
    float getVoxelHeight() const { return size_[0]; }
    void setVoxelWidth(float width) { size_[1] = width; }
    float getVoxelWidth() const { return size_[1]; }
    void setVoxelDepth(float depth) { size_[2] = depth; }
    float getVoxelDepth() const { return size_[2]; }

private:
    LengthUnit unit_;
    Vector<float> size_;
};

} // namespace voxira
