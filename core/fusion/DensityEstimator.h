#pragma once

#include <vector>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/ProgressSubject.h"
#include "core/fusion/DensityMask.h"

namespace voxira {

template <class T> class BoundingBox;
template <class T> class Grid;
template <class T> class Shape;
template <class T> class Vector;
template <class T> class VoxelMatrix;

// The base of the estimators that fill a density map from the vertices of a list of shapes.
// The map is a voxel matrix laid over a box: rows along x, columns along y, planes along z.
// Every estimate ends with the mask step, which clears the values that a mask rejects at the
// cell centres min + (i + 0.5) extent / n.
//
// Shapes are referenced, never owned, each listed once. Mask records are owned while listed,
// together with their meshes; the operations that take records out hand them back.
template <class T> class DensityEstimator : public ProgressSubject {
public:
    DensityEstimator() = default;
    ~DensityEstimator() override;
    DensityEstimator(const DensityEstimator&) = delete;
    DensityEstimator& operator=(const DensityEstimator&) = delete;

    // Lists the shape unless it is listed already.
    virtual void addShape(Shape<T>* shape);
    // Takes the shape out of the list; the shape is not deleted.
    virtual void removeShape(Shape<T>* shape);
    void addShapes(const std::vector<Shape<T>*>& shapes);
    const std::vector<Shape<T>*>& getShapes() const { return shapes_; }

    // Fills the density over the box from the listed shapes, then applies the masks.
    virtual void estimate(VoxelMatrix<T>& density, const BoundingBox<T>& box) = 0;
    // Sets to 0 every value whose cell centre lies outside a keep-inside mask or inside a
    // cut-out mask. Reports "Applying masks onto density map", one step per row, and finishes
    // with the empty text, with or without masks.
    virtual void applyMasks(VoxelMatrix<T>& density, const BoundingBox<T>& box);

    // Takes the record over unless it is listed already.
    void addMask(DensityMask<T>* mask);
    // One keep-inside mask per surface, bounded by the surface's triangles and those of its
    // caps. TypeError for an element that is not a quadrangular mesh, before any mask is added.
    void addMasks(const std::vector<Shape<T>*>& surfaces);
    // The list becomes the given records (each taken over once); the records of the old list
    // that are not among them are handed back.
    std::vector<OwnedDensityMask<T>> setMasks(const std::vector<DensityMask<T>*>& masks);
    // Hands the record back; null when it is not listed.
    OwnedDensityMask<T> removeMask(DensityMask<T>* mask);
    std::vector<OwnedDensityMask<T>> clearMasks();
    // The listed records, which stay owned by the estimator.
    const std::vector<OwnedDensityMask<T>>& getMasks() const { return masks_; }
    int getMaskCount() const { return static_cast<int>(masks_.size()); }
    DensityMask<T>* getMask(int i) const { return masks_[i].get(); }

    // The cell centres along the three axes of the density over the box, computed in extended
    // precision.
    static void gridCoordinates(Vector<T>& xs, Vector<T>& ys, Vector<T>& zs,
                                const VoxelMatrix<T>& density, const BoundingBox<T>& box);
    // The same over the grid's box. UsageError, before any entry is written, for a box that is
    // not three-dimensional and for a shallow output of another size.
    void cellCentres(Vector<T>& xs, Vector<T>& ys, Vector<T>& zs, const VoxelMatrix<T>& density,
                     const Grid<T>& grid) const;

    // The density values at the requested percentiles (in percent) of the map sampled at every
    // vertex of the listed shapes: each vertex is placed in the grid's cells (cell centres at
    // the nodes) and the map interpolated linearly there, the nearest border cell beyond the
    // map. One pass over the vertices and one sort, whatever the number of requests. The
    // grid's UsageError for a grid without cells, UsageError for a grid or shape that is not
    // three-dimensional, SizeError "This vector is empty." without a vertex.
    Vector<T> percentiles(const VoxelMatrix<T>& density, const Grid<T>& grid,
                          const Vector<float>& requested) const;
    T percentile(const VoxelMatrix<T>& density, const Grid<T>& grid, float requested) const;

    // A setting that the estimators keep for their callers and do not read themselves; false
    // after construction.
    DensityEstimator& setOption(bool option)
    {
        option_ = option;
        return *this;
    }
    bool getOption() const { return option_; }

protected:
    // The refusals every estimate makes before it writes: UsageError without a shape, for a
    // box or a density that is not three-dimensional and for a shape that is not.
    void checkEstimate(const VoxelMatrix<T>& density, const BoundingBox<T>& box,
                       const char* where) const;

private:
    std::vector<Shape<T>*> shapes_;
    std::vector<OwnedDensityMask<T>> masks_;
    bool option_ = false;
};

#define VOXIRA_EXTERN_DENSITY_ESTIMATOR(T) extern template class DensityEstimator<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_DENSITY_ESTIMATOR)
#undef VOXIRA_EXTERN_DENSITY_ESTIMATOR

} // namespace voxira
