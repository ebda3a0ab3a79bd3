#pragma once

#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/BoundingBox.h"

namespace voxira {

// A regular grid of cells over a box: the box and the number of cells along each of its axes.
// The cell size along axis i is extent(i) / counts[i], and the node of cell j is its centre,
// min[i] + (j + 0.5) * extent(i) / counts[i]. Floating element types only.
template <class T> class Grid {
public:
    Grid() = default;

    BoundingBox<T>& boundingBox() { return box_; }
    const BoundingBox<T>& boundingBox() const { return box_; }
    Vector<int>& counts() { return counts_; }
    const Vector<int>& counts() const { return counts_; }
    // The counts stay as they are.
    void setBoundingBox(const BoundingBox<T>& box) { box_ = box; }
    void setCounts(const Vector<int>& counts) { counts_ = counts; }
    // Grows the box to a whole number of cells of size step, which become the counts.
    void setStep(const T step) { counts_ = box_.gridSize(step); }

    // The box is valid and there is one count per axis.
    bool isValid() const { return box_.isValid() && counts_.getSize() == box_.dimension(); }
    // The cell size along each axis. UsageError for a grid that is not valid or has an axis
    // without cells.
    Vector<T> step() const;
    // One vector of cell centres per axis; entries that axes already holds keep their
    // storage. Refused like step().
    void nodes(std::vector<Vector<T>>& axes) const;

private:
    void requireCells(const char* where) const;

    BoundingBox<T> box_;
    Vector<int> counts_;
};

#define VOXIRA_EXTERN_GRID(T) extern template class Grid<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_GRID)
#undef VOXIRA_EXTERN_GRID

} // namespace voxira
