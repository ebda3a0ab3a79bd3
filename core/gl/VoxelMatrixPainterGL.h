#pragma once

#include "core/geometry/BoundingBox.h"
#include "core/gl/PainterGL.h"
#include "core/gl/ShapePainterAttributesGL.h"
#include "core/imaging/VoxelMatrix.h"

namespace voxira {

// Draws a voxel matrix laid over a 3-D box as one glyph per voxel at the centre of its cell,
// sized in proportion to the voxel's value: the largest value gets 0.45 of the smallest cell
// step. Rows run along x, columns along y, planes along z. A voxel whose size is not above 0
// draws nothing; without a voxel matrix nothing is drawn.
template <class T> class VoxelMatrixPainterGL : public PainterGL<T> {
public:
    VoxelMatrixPainterGL() = default;
    ~VoxelMatrixPainterGL() override = default;

    void setAttributes(const ShapePainterAttributesGL& a) { attributes = a; }
    ShapePainterAttributesGL& getAttributes() { return attributes; }
    void setVoxelMatrix(VoxelMatrix<T>* m) { matrix = m; }
    VoxelMatrix<T>* getVoxelMatrix() const { return matrix; }
    void setBoundingBox(const BoundingBox<T>& b) { box = b; }

    // The box set, not one computed from the values.
    BoundingBox<T> boundingBox() const override { return box; }
    // SizeError for a matrix without voxels or an unset box, UsageError for a box that is not
    // three-dimensional; nothing is drawn then.
    void paint() override;

private:
    ShapePainterAttributesGL attributes;
    VoxelMatrix<T>* matrix = nullptr;
    BoundingBox<T> box;
};

extern template class VoxelMatrixPainterGL<float>;
extern template class VoxelMatrixPainterGL<double>;
extern template class VoxelMatrixPainterGL<long double>;

} // namespace voxira
