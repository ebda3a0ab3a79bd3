/*
 * Derives a grid's cell size per axis and the cell-centre coordinates per axis. Both go through
 * one shared check, which refuses a grid that is not valid or has an axis without cells.
 */
#include "core/geometry/Grid.h"

namespace voxira {

namespace {
const char* const invalidGrid = "The grid is not valid";
const char* const emptyAxis = "The grid has an axis without cells";
} // namespace

template <class T> void Grid<T>::requireCells(const char* where) const
{
    // A count below one would make step and nodes divide by zero or size an axis negatively.
    if (!isValid()) throwError<UsageError>(where, invalidGrid);
    for (int i = 0; i < counts_.getSize(); ++i)
        if (counts_[i] < 1) throwError<UsageError>(where, emptyAxis);
}

template <class T> Vector<T> Grid<T>::step() const
{
    requireCells("Vector<T> Grid<T>::step() const");
    Vector<T> s = box_.extents();
    for (int i = 0; i < s.getSize(); ++i)
        s[i] /= static_cast<T>(counts_[i]);
    return s;
}

template <class T> void Grid<T>::nodes(std::vector<Vector<T>>& axes) const
{
    requireCells("void Grid<T>::nodes(vector<Vector<T> >&) const");
    const Vector<T> e = box_.extents();
    const Vector<T>& origin = box_.min();
    const int d = box_.dimension();
    axes.resize(static_cast<std::size_t>(d));
    for (int i = 0; i < d; ++i) {
        Vector<T>& axis = axes[static_cast<std::size_t>(i)];
        const int n = counts_[i];
        axis.setSize(n);
        // Example: min 0, extent 10, n 4 give centres 1.25, 3.75, 6.25 and 8.75.
        for (int j = 0; j < n; ++j)
            axis[j] =
                ((static_cast<T>(j) + static_cast<T>(0.5)) * e[i]) / static_cast<T>(n) + origin[i];
    }
}

#define VOXIRA_INSTANTIATE_GRID(T) template class Grid<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_GRID)
#undef VOXIRA_INSTANTIATE_GRID

} // namespace voxira
