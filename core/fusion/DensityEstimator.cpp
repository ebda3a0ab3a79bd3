/*
 * Implements the estimator base: a shape list that is only referenced, an owned list of mask
 * records with their meshes, cell-centre computation and the mask step every estimate ends with.
 * Mask records come in through addMask, addMasks and setMasks and leave as OwnedDensityMask
 * handles from setMasks, removeMask and clearMasks, whose deleter frees record and mesh together.
 * The mask step computes the cell centres once and builds a row classifier for each mask whose
 * mesh allows it. It then sweeps bands of rows in parallel, each band borrowing a lane of meshes,
 * and zeroes every value that some mask rejects. checkEstimate holds the refusals derived
 * estimators run before they write.
 */
#include "core/fusion/DensityEstimator.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "core/foundation/Exception.h"
#include "core/foundation/Parallel.h"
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
// Signature text passed to throwError, so a report names the operation that refused.
const char* const addMasksWhere =
    "void DensityEstimator<T>::addMasks(const std::vector<Shape<T>*>&)";
const char* const cellCentresWhere = "void DensityEstimator<T>::cellCentres(Vector<T>&,Vector<T>&,"
                                     "Vector<T>&,const VoxelMatrix<T>&,const Grid<T>&) const";

// The cell centres min + (i + 0.5) extent / n of one axis.
template <class T> void axisCentres(Vector<T>& centres, int n, long double min, long double extent)
{
    // The value is computed in long double and cast to T only at the end. Example: n = 4, min = 0,
    // extent = 8 gives (i + 0.5) * 8 / 4, so the centres are 1, 3, 5, 7.
    centres.setSize(n);
    for (int i = 0; i < n; ++i)
        centres[i] = static_cast<T>((i + 0.5L) * extent / n + min);
}
} // namespace

// The qualified call runs this class's removeShape, and shapes are only unlisted, never deleted.
// masks_ then frees each record and its mesh through the handles' deleter when the member is
// destroyed.
template <class T> DensityEstimator<T>::~DensityEstimator()
{
    while (!shapes_.empty())
        DensityEstimator<T>::removeShape(shapes_.back());
}

template <class T> void DensityEstimator<T>::addShape(Shape<T>* shape)
{
    // The linear search keeps each pointer listed once. A null pointer is listed like any other
    // and is refused later by checkEstimate.
    if (std::find(shapes_.begin(), shapes_.end(), shape) == shapes_.end()) shapes_.push_back(shape);
}

template <class T> void DensityEstimator<T>::removeShape(Shape<T>* shape)
{
    // Erase-remove takes out every occurrence. Removing an unlisted shape changes nothing.
    shapes_.erase(std::remove(shapes_.begin(), shapes_.end(), shape), shapes_.end());
}

template <class T> void DensityEstimator<T>::addShapes(const std::vector<Shape<T>*>& shapes)
{
    for (Shape<T>* shape : shapes)
        addShape(shape);
}

template <class T> void DensityEstimator<T>::addMask(DensityMask<T>* mask)
{
    // A null record is ignored, so masks_ never holds a null handle.
    if (!mask) return;
    const auto listed =
        std::find_if(masks_.begin(), masks_.end(),
                     [mask](const OwnedDensityMask<T>& m) { return m.get() == mask; });
    // Adopting a pointer that is already owned would delete it twice, so a listed record is left
    // as it is.
    if (listed == masks_.end()) masks_.emplace_back(mask);
}

template <class T> void DensityEstimator<T>::addMasks(const std::vector<Shape<T>*>& surfaces)
{
    // Every surface is checked before any mask is built, so a TypeError leaves the list unchanged.
    // A null entry fails the cast and is refused the same way.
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
        // The mesh is handed to the record before the record is handed to masks_. From then on,
        // the list's deleter frees both.
        mask->setMesh(mesh.release());
        masks_.emplace_back(mask.release());
    }
}

// Runs in two passes. First, the old handles are split into those named in the new list and those
// to hand back. Then the new list is walked in order, skipping nulls and repeats; a record already
// owned moves its own handle, and a new pointer is adopted. Example: old {A, B}, given {B, C, B,
// null}: the list becomes {B, C} and A is returned.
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
        // taken keeps a pointer listed twice from being adopted twice, which would delete it
        // twice.
        if (!mask || std::find(taken.begin(), taken.end(), mask) != taken.end()) continue;
        taken.push_back(mask);
        const auto own =
            std::find_if(kept.begin(), kept.end(),
                         [mask](const OwnedDensityMask<T>& m) { return m.get() == mask; });
        // Every handle in kept names a pointer from masks, and the walk reaches that pointer's
        // first occurrence. So each one is moved out here, and destroying kept frees nothing.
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
    // An unlisted pointer, null included, gives back an empty handle and leaves ownership where it
    // was.
    if (listed == masks_.end()) return nullptr;
    // The handle is moved out before the erase, so the caller takes ownership and the record is
    // not deleted.
    OwnedDensityMask<T> record = std::move(*listed);
    masks_.erase(listed);
    return record;
}

template <class T> std::vector<OwnedDensityMask<T>> DensityEstimator<T>::clearMasks()
{
    std::vector<OwnedDensityMask<T>> records = std::move(masks_);
    // A moved-from vector is only valid but unspecified; clear() makes the list certainly empty.
    masks_.clear();
    return records;
}

template <class T>
void DensityEstimator<T>::gridCoordinates(Vector<T>& xs, Vector<T>& ys, Vector<T>& zs,
                                          const VoxelMatrix<T>& density, const BoundingBox<T>& box)
{
    // Static, and checks nothing: the caller must pass a box with three coordinates. Rows follow
    // x, columns y and planes z.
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
    // Every output has taken its size by this point, so a failing setSize above leaves all three
    // unwritten.
    gridCoordinates(xs, ys, zs, density, box);
}

// Named rather than anonymous: the mask step's lambdas, members of the exported template,
// capture these.
namespace densitymasks {
// What one row of the mask step works with: per mask its mesh, its line classifier when the
// mesh is classified by rows, and the answers of its last line. The first lane works on the
// masks' own meshes; the others on private copies, as a mesh and its copies sharing a vertex
// server must stay in one thread.
template <class T> struct MaskLane {
    // Owned detached copies of the masks' meshes. This stays empty in the first lane, which points
    // at the masks' own meshes.
    std::vector<std::unique_ptr<TriMesh<T>>> copies;
    // One entry per mask, in mask order, pointing into the masks' meshes or into copies. Null for
    // a mask without a mesh.
    std::vector<const TriMesh<T>*> meshes;
    // Null where the mask's mesh is tested point by point.
    std::vector<std::unique_ptr<TriMeshInsideRows<T>>> lines;
    // Filled by classify for the current (row, column) line, one entry per plane; nonzero means
    // inside.
    std::vector<std::vector<char>> answers;
    // Reused for each node so the inner loop does not allocate.
    Vector<T> point{3};
};

// A detached copy of the mesh: the same vertices, triangles and lists on a server of its own.
template <class T> std::unique_ptr<TriMesh<T>> privateCopy(const TriMesh<T>& mesh)
{
    auto copy = std::make_unique<TriMesh<T>>(mesh);
    // detach gives the copy a vertex server of its own. Without it, the copy would share state
    // with the source across threads.
    copy->detach();
    return copy;
}
} // namespace densitymasks

template <class T>
void DensityEstimator<T>::applyMasks(VoxelMatrix<T>& density, const BoundingBox<T>& box)
{
    using densitymasks::MaskLane;
    using densitymasks::privateCopy;
    const int rows = density.getRows();
    const int cols = density.getCols();
    const int planes = density.getPlanes();
    this->notifyStarted("Applying masks onto density map");
    // With no masks the same progress sequence is still reported, one step per row and then
    // finish, so observers see no difference.
    if (masks_.empty()) {
        for (int i = 0; i < rows; ++i)
            this->notifyProgressed(static_cast<unsigned int>(i), static_cast<unsigned int>(rows));
        this->notifyFinished("");
        return;
    }
    Vector<T> xs, ys, zs;
    // The centres are computed once here and only read by every lane.
    gridCoordinates(xs, ys, zs, density, box);
    const std::size_t count = masks_.size();
    // Masks whose meshes can be classified a line of nodes at a time answer from their line;
    // the others run the per-node test in mask order, as it may throw.
    MaskLane<T> first;
    first.meshes.resize(count);
    first.lines.resize(count);
    first.answers.resize(count);
    for (std::size_t m = 0; m < count; ++m) {
        first.meshes[m] = masks_[m]->getMesh();
        // A mask without a mesh gets no classifier and is skipped in the sweep, so it never clears
        // a value.
        if (first.meshes[m]) {
            first.lines[m] = std::make_unique<TriMeshInsideRows<T>>(*first.meshes[m], xs, ys, zs);
            // The classifier is kept only when it reports byRows; otherwise the mask falls back to
            // contains.
            if (!first.lines[m]->byRows()) first.lines[m].reset();
        }
    }

    // Bands of rows of about 16k nodes.
    const std::size_t rowNodes = static_cast<std::size_t>(cols) * static_cast<std::size_t>(planes);
    // Example: 64 columns and 32 planes make 2048 nodes per row, so 16384 / 2048 gives 8 rows per
    // band. Rows wider than 16384 nodes give 0, raised to 1. A zero-width row counts as 1 node,
    // giving 16384.
    const std::size_t band =
        std::max<std::size_t>(1, (std::size_t{1} << 14) / std::max<std::size_t>(1, rowNodes));
    // Each band takes an idle lane; bands that find none make lanes, one at a time, from
    // copies made here, so that the masks' own meshes stay with the first lane.
    std::vector<std::unique_ptr<TriMesh<T>>> sources(count);
    // Copies are made only when the sweep can run on several threads at once. Otherwise one band
    // holds the first lane alone and no second lane is built.
    if (Parallel::threadCount() > 1 &&
        Parallel::pieceCount(static_cast<std::size_t>(rows), band) > 1)
        for (std::size_t m = 0; m < count; ++m)
            if (first.meshes[m]) sources[m] = privateCopy(*first.meshes[m]);
    std::mutex laneMutex;
    std::vector<std::unique_ptr<MaskLane<T>>> lanes;
    std::vector<MaskLane<T>*> idle{&first};
    // Hands out an idle lane when there is one. Otherwise it builds a lane: the copies are made
    // under the lock, so sources is read by one thread at a time. The classifiers are built
    // outside the lock, and the lane is registered in lanes so it lives until the method returns.
    auto takeLane = [&]() -> MaskLane<T>* {
        std::unique_ptr<MaskLane<T>> lane;
        {
            const std::lock_guard<std::mutex> lock(laneMutex);
            if (!idle.empty()) {
                MaskLane<T>* free = idle.back();
                idle.pop_back();
                return free;
            }
            lane = std::make_unique<MaskLane<T>>();
            lane->copies.resize(count);
            for (std::size_t m = 0; m < count; ++m)
                if (first.meshes[m]) {
                    // A second lane is needed only when sources were filled, so a missing copy
                    // here means the condition above did not hold.
                    if (!sources[m]) throw std::logic_error("A mask row without a mesh copy");
                    lane->copies[m] = privateCopy(*sources[m]);
                }
        }
        lane->meshes.resize(count);
        lane->lines.resize(count);
        lane->answers.resize(count);
        for (std::size_t m = 0; m < count; ++m) {
            lane->meshes[m] = lane->copies[m].get();
            // A classifier is built only where the first lane has one, so every lane tests each
            // mask the same way.
            if (first.lines[m])
                lane->lines[m] =
                    std::make_unique<TriMeshInsideRows<T>>(*lane->meshes[m], xs, ys, zs);
        }
        MaskLane<T>* made = lane.get();
        const std::lock_guard<std::mutex> lock(laneMutex);
        lanes.push_back(std::move(lane));
        return made;
    };
    // The lane becomes available to the next band that asks; it stays owned by first or lanes.
    auto giveBack = [&](MaskLane<T>* lane) {
        const std::lock_guard<std::mutex> lock(laneMutex);
        idle.push_back(lane);
    };

    PieceProgress progress = PieceProgress::everyStep(this, static_cast<unsigned int>(rows));
    Parallel::forRanges(
        static_cast<std::size_t>(rows), band, [&](std::size_t begin, std::size_t end) {
            // The lane stays with this band until the band finishes, so its meshes and answers are
            // touched by one thread at a time.
            MaskLane<T>* lane = takeLane();
            try {
                Vector<T>& point = lane->point;
                for (int i = static_cast<int>(begin); i < static_cast<int>(end); ++i) {
                    for (int j = 0; j < cols; ++j) {
                        for (std::size_t m = 0; m < count; ++m)
                            if (lane->lines[m]) lane->lines[m]->classify(i, j, lane->answers[m]);
                        for (int k = 0; k < planes; ++k) {
                            point[0] = xs[i];
                            point[1] = ys[j];
                            point[2] = zs[k];
                            // Masks are tested in list order. The first one that rejects the node
                            // zeroes it and ends the test, so later meshes' contains is never
                            // called for that node. A keep-inside mask rejects outside nodes; a
                            // cut-out mask rejects inside ones.
                            for (std::size_t m = 0; m < count; ++m) {
                                const TriMesh<T>* mesh = lane->meshes[m];
                                if (!mesh) continue;
                                const bool inside = lane->lines[m] ? lane->answers[m][k] != 0
                                                                   : mesh->contains(point);
                                if (inside != masks_[m]->isInside()) {
                                    density(i, j, k) = 0;
                                    break;
                                }
                            }
                        }
                    }
                    // One progress step per finished row.
                    progress.pieceDone();
                }
            } catch (...) {
                // The lane is returned before the exception propagates, so the idle list stays
                // complete for other bands.
                giveBack(lane);
                throw;
            }
            giveBack(lane);
        });
    progress.finish();
    this->notifyFinished("");
}

// The checks run in this order, so with several faults the first one here is the one reported.
template <class T>
void DensityEstimator<T>::checkEstimate(const VoxelMatrix<T>& density, const BoundingBox<T>& box,
                                        const char* where) const
{
    if (shapes_.empty()) throwError<UsageError>(where, "The estimator has no shape");
    if (density.getRows() < 1 || density.getCols() < 1 || density.getPlanes() < 1)
        throwError<UsageError>(where, "The density map is not three-dimensional");
    if (box.dimension() != 3 || box.max().getSize() != 3)
        throwError<UsageError>(where, "The box is not three-dimensional");
    // A null shape is refused like a shape of the wrong dimension.
    for (std::size_t k = 0; k < shapes_.size(); ++k)
        if (!shapes_[k] || shapes_[k]->dimension() != 3)
            throwError<UsageError>(where,
                                   "Shape " + std::to_string(k) + " is not three-dimensional");
}

#define VOXIRA_INSTANTIATE_DENSITY_ESTIMATOR(T) template class DensityEstimator<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_DENSITY_ESTIMATOR)
#undef VOXIRA_INSTANTIATE_DENSITY_ESTIMATOR

} // namespace voxira
