/*
 * Samples a density map at every vertex of the listed shapes and reads percentiles off the sorted
 * samples. Each vertex becomes a fractional (row, column, plane) index from the grid's first node
 * and step. LinearInterpolation turns that index into a value. NaN samples are moved to the end,
 * the rest sorted once, and every request answered from the same sorted vector. percentile wraps a
 * single request.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/filters/LinearInterpolation.h"
#include "core/foundation/Exception.h"
#include "core/foundation/Vector.h"
#include "core/fusion/DensityEstimator.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/Grid.h"
#include "core/geometry/Shape.h"
#include "core/imaging/VoxelMatrix.h"

namespace voxira {

namespace {
const char* const percentilesWhere = "Vector<T> DensityEstimator<T>::percentiles(const "
                                     "VoxelMatrix<T>&,const Grid<T>&,const Vector<float>&) const";
} // namespace

template <class T>
Vector<T> DensityEstimator<T>::percentiles(const VoxelMatrix<T>& density, const Grid<T>& grid,
                                           const Vector<float>& requested) const
{
    // The step is checked first, so a grid that is not three-dimensional fails before nodes are
    // read.
    const Vector<T> width = grid.step();
    if (width.getSize() != 3)
        throwError<UsageError>(percentilesWhere, "The grid is not three-dimensional");
    std::vector<Vector<T>> nodes;
    grid.nodes(nodes);
    // The first node of each axis is the origin of the fractional indices. Example: first 0 and
    // width 0.5 put x = 1.25 at index 2.5, halfway between nodes 2 and 3.
    const T first[3] = {nodes[0][0], nodes[1][0], nodes[2][0]};

    std::size_t count = 0;
    // Null shapes are skipped. A shape with no vertices is not checked for dimension, since it
    // adds no sample.
    for (std::size_t s = 0; s < shapes_.size(); ++s) {
        if (!shapes_[s]) continue;
        if (shapes_[s]->size() > 0 && shapes_[s]->dimension() < 3)
            throwError<UsageError>(percentilesWhere,
                                   "Shape " + std::to_string(s) + " is not three-dimensional");
        // The total lets samples reserve once instead of growing vertex by vertex.
        count += static_cast<std::size_t>(shapes_[s]->size());
    }

    std::vector<T> samples;
    samples.reserve(count);
    for (const Shape<T>* shape : shapes_) {
        if (!shape) continue;
        const LinearInterpolation<T> interpolation;
        for (ConstVertexIterator<T> v(*shape); *v; v++) {
            const T* x = (*v)->getData();
            const float r = static_cast<float>((x[0] - first[0]) / width[0]);
            const float c = static_cast<float>((x[1] - first[1]) / width[1]);
            const float p = static_cast<float>((x[2] - first[2]) / width[2]);
            // The index goes to the interpolation as float, even when T is wider.
            samples.push_back(interpolation.value(r, c, p, density));
        }
    }

    // Not-a-number samples (a map of 0 / 0) go last, where the sorted-vector percentile
    // expects them; the numbers are sorted once.
    const auto numbers =
        std::partition(samples.begin(), samples.end(), [](T value) { return !std::isnan(value); });
    std::sort(samples.begin(), numbers);
    // Copies the partitioned samples into a Vector, whose percentile method answers the requests.
    Vector<T> sorted(static_cast<int>(samples.size()));
    std::copy(samples.begin(), samples.end(), sorted.getData());

    Vector<T> result(requested.getSize());
    for (int q = 0; q < requested.getSize(); ++q)
        result[q] = sorted.percentile(requested[q]);
    return result;
}

template <class T>
T DensityEstimator<T>::percentile(const VoxelMatrix<T>& density, const Grid<T>& grid,
                                  float requested) const
{
    // A one-element request, so a single percentile still makes one full pass over the vertices
    // and one sort.
    Vector<float> one(1);
    one[0] = requested;
    return percentiles(density, grid, one)[0];
}

// Only these two members are instantiated here, for each float type. They are defined in this
// file, not in DensityEstimator.cpp where the rest of the class is instantiated.
#define VOXIRA_INSTANTIATE_DENSITY_SAMPLING(T)                                                     \
    template Vector<T> DensityEstimator<T>::percentiles(const VoxelMatrix<T>&, const Grid<T>&,     \
                                                        const Vector<float>&) const;               \
    template T DensityEstimator<T>::percentile(const VoxelMatrix<T>&, const Grid<T>&, float) const;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_DENSITY_SAMPLING)
#undef VOXIRA_INSTANTIATE_DENSITY_SAMPLING

} // namespace voxira
