#pragma once

#include "core/fusion/DensityEstimator.h"

namespace voxira {

// Counts the vertices of all listed shapes per cell of the box: cell index
// floor(n (v - min) / extent) per axis, a vertex on the upper face in the last cell, vertices
// outside the box not counted. The values are raw counts.
template <class T> class HistogramDensityEstimator : public DensityEstimator<T> {
public:
    HistogramDensityEstimator() = default;
    ~HistogramDensityEstimator() override;

    // UsageError before anything is written: the base's refusals, and a box with a zero
    // extent.
    void estimate(VoxelMatrix<T>& density, const BoundingBox<T>& box) override;
};

#define VOXIRA_EXTERN_HISTOGRAM_DENSITY_ESTIMATOR(T)                                               \
    extern template class HistogramDensityEstimator<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_HISTOGRAM_DENSITY_ESTIMATOR)
#undef VOXIRA_EXTERN_HISTOGRAM_DENSITY_ESTIMATOR

} // namespace voxira
