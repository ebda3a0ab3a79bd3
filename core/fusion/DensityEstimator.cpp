#include "core/fusion/DensityEstimator.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/foundation/Exception.h"
#include "core/foundation/Vector.h"
#include "core/geometry/BoundingBox.h"
#include "core/geometry/Grid.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/Shape.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/TriMeshInsideRows.h"
#include "core/imaging/VoxelMatrix.h"

namespace voxira {

namespace {
const char* const addMasksWhere =
    "void DensityEstimator<T>::addMasks(const std::vector<Shape<T>*>&)";
const char* const cellCentresWhere = "void DensityEstimator<T>::cellCentres(Vector<T>&,Vector<T>&,"
                                     "Vector<T>&,const VoxelMatrix<T>&,const Grid<T>&) const";

// The cell centres min + (i + 0.5) extent / n of one axis.
template <class T> void axisCentres(Vector<T>& centres, int n, long double min, long double extent)
{
    centres.setSize(n);
    for (int i = 0; i < n; ++i)
        centres[i] = static_cast<T>((i + 0.5L) * extent / n + min);
}
} // namespace

template <class T> DensityEstimator<T>::~DensityEstimator()
{
    while (!shapes_.empty())
        DensityEstimator<T>::removeShape(shapes_.back());
}

template <class T> void DensityEstimator<T>::addShape(Shape<T>* shape)
{
    if (std::find(shapes_.begin(), shapes_.end(), shape) == shapes_.end()) shapes_.push_back(shape);
}

template <class T> void DensityEstimator<T>::removeShape(Shape<T>* shape)
{
    shapes_.erase(std::remove(shapes_.begin(), shapes_.end(), shape), shapes_.end());
}

template <class T> void DensityEstimator<T>::addShapes(const std::vector<Shape<T>*>& shapes)
{
    for (Shape<T>* shape : shapes)
        addShape(shape);
}

template <class T> void DensityEstimator<T>::addMask(DensityMask<T>* mask)
{
    if (!mask) return;
    const auto listed =
        std::find_if(masks_.begin(), masks_.end(),
                     [mask](const OwnedDensityMask<T>& m) { return m.get() == mask; });
    if (listed == masks_.end()) masks_.emplace_back(mask);
}

template <class T> void DensityEstimator<T>::addMasks(const std::vector<Shape<T>*>& surfaces)
{
    for (std::size_t k = 0; k < surfaces.size(); ++k)
        if (!dynamic_cast<const QuadMesh<T>*>(surfaces[k]))
            throwError<TypeError>(addMasksWhere,
                                  "Surface " + std::to_string(k) + " is not a quadrangular mesh");
    for (Shape<T>* surface : surfaces) {
        // The caps close the surface: without them the inside test would see holes at its ends.
        QuadMesh<T> closed(dynamic_cast<const QuadMesh<T>&>(*surface));
        closed.mergeCaps();
        auto mesh = std::make_unique<TriMesh<T>>(closed.toTriMesh(true));
        auto mask = std::make_unique<DensityMask<T>>();
        mask->setMesh(mesh.release());
        masks_.emplace_back(mask.release());
    }
}

template <class T>
std::vector<OwnedDensityMask<T>>
DensityEstimator<T>::setMasks(const std::vector<DensityMask<T>*>& masks)
{
    std::vector<OwnedDensityMask<T>> kept;
    std::vector<OwnedDensityMask<T>> returned;
    std::vector<DensityMask<T>*> taken;
    for (OwnedDensityMask<T>& old : masks_) {
        if (std::find(masks.begin(), masks.end(), old.get()) != masks.end())
            kept.push_back(std::move(old));
        else
            returned.push_back(std::move(old));
    }
    masks_.clear();
    for (DensityMask<T>* mask : masks) {
        if (!mask || std::find(taken.begin(), taken.end(), mask) != taken.end()) continue;
        taken.push_back(mask);
        const auto own =
            std::find_if(kept.begin(), kept.end(),
                         [mask](const OwnedDensityMask<T>& m) { return m.get() == mask; });
        if (own != kept.end())
            masks_.push_back(std::move(*own));
        else
            masks_.emplace_back(mask);
    }
    return returned;
}

template <class T> OwnedDensityMask<T> DensityEstimator<T>::removeMask(DensityMask<T>* mask)
{
    const auto listed =
        std::find_if(masks_.begin(), masks_.end(),
                     [mask](const OwnedDensityMask<T>& m) { return m.get() == mask; });
    if (listed == masks_.end()) return nullptr;
    OwnedDensityMask<T> record = std::move(*listed);
    masks_.erase(listed);
    return record;
}

template <class T> std::vector<OwnedDensityMask<T>> DensityEstimator<T>::clearMasks()
{
    std::vector<OwnedDensityMask<T>> records = std::move(masks_);
    masks_.clear();
    return records;
}

template <class T>
void DensityEstimator<T>::gridCoordinates(Vector<T>& xs, Vector<T>& ys, Vector<T>& zs,
                                          const VoxelMatrix<T>& density, const BoundingBox<T>& box)
{
    const Vector<T> extents = box.extents();
    axisCentres(xs, density.getRows(), box.min()[0], extents[0]);
    axisCentres(ys, density.getCols(), box.min()[1], extents[1]);
    axisCentres(zs, density.getPlanes(), box.min()[2], extents[2]);
}

template <class T>
void DensityEstimator<T>::cellCentres(Vector<T>& xs, Vector<T>& ys, Vector<T>& zs,
                                      const VoxelMatrix<T>& density, const Grid<T>& grid) const
{
    const BoundingBox<T>& box = grid.boundingBox();
    if (box.dimension() != 3 || box.max().getSize() != 3)
        throwError<UsageError>(cellCentresWhere, "The box is not three-dimensional");
    // A shallow output that cannot take its size fails before any output is written.
    const int sizes[3] = {density.getRows(), density.getCols(), density.getPlanes()};
    Vector<T>* outputs[3] = {&xs, &ys, &zs};
    for (int a = 0; a < 3; ++a)
        if (outputs[a]->isShallow()) outputs[a]->setSize(sizes[a]);
    gridCoordinates(xs, ys, zs, density, box);
}

template <class T>
void DensityEstimator<T>::applyMasks(VoxelMatrix<T>& density, const BoundingBox<T>& box)
{
    const int rows = density.getRows();
    const int cols = density.getCols();
    const int planes = density.getPlanes();
    this->notifyStarted("Applying masks onto density map");
    Vector<T> xs, ys, zs;
    if (!masks_.empty()) gridCoordinates(xs, ys, zs, density, box);
    // Masks whose meshes can be classified a line of nodes at a time answer from their line;
    // the others run the per-node test in mask order, as it may throw.
    std::vector<std::unique_ptr<TriMeshInsideRows<T>>> lines(masks_.size());
    std::vector<std::vector<char>> answers(masks_.size());
    for (std::size_t m = 0; m < masks_.size(); ++m)
        if (masks_[m]->getMesh()) {
            lines[m] = std::make_unique<TriMeshInsideRows<T>>(*masks_[m]->getMesh(), xs, ys, zs);
            if (!lines[m]->byRows()) lines[m].reset();
        }
    Vector<T> point(3);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols && !masks_.empty(); ++j) {
            for (std::size_t m = 0; m < masks_.size(); ++m)
                if (lines[m]) lines[m]->classify(i, j, answers[m]);
            for (int k = 0; k < planes; ++k) {
                point[0] = xs[i];
                point[1] = ys[j];
                point[2] = zs[k];
                for (std::size_t m = 0; m < masks_.size(); ++m) {
                    const TriMesh<T>* mesh = masks_[m]->getMesh();
                    if (!mesh) continue;
                    const bool inside = lines[m] ? answers[m][k] != 0 : mesh->contains(point);
                    if (inside != masks_[m]->isInside()) {
                        density(i, j, k) = 0;
                        break;
                    }
                }
            }
        }
        this->notifyProgressed(static_cast<unsigned int>(i), static_cast<unsigned int>(rows));
    }
    this->notifyFinished("");
}

template <class T>
void DensityEstimator<T>::checkEstimate(const VoxelMatrix<T>& density, const BoundingBox<T>& box,
                                        const char* where) const
{
    if (shapes_.empty()) throwError<UsageError>(where, "The estimator has no shape");
    if (density.getRows() < 1 || density.getCols() < 1 || density.getPlanes() < 1)
        throwError<UsageError>(where, "The density map is not three-dimensional");
    if (box.dimension() != 3 || box.max().getSize() != 3)
        throwError<UsageError>(where, "The box is not three-dimensional");
    for (std::size_t k = 0; k < shapes_.size(); ++k)
        if (!shapes_[k] || shapes_[k]->dimension() != 3)
            throwError<UsageError>(where,
                                   "Shape " + std::to_string(k) + " is not three-dimensional");
}

#define VOXIRA_INSTANTIATE_DENSITY_ESTIMATOR(T) template class DensityEstimator<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_DENSITY_ESTIMATOR)
#undef VOXIRA_INSTANTIATE_DENSITY_ESTIMATOR

} // namespace voxira
