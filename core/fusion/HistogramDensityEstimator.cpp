/*
 * Fills a voxel matrix with per-cell vertex counts of the listed shapes inside a box, then applies
 * the base's masks.
 */
#include "core/fusion/HistogramDensityEstimator.h"

#include <cmath>

#include "core/foundation/Exception.h"
#include "core/foundation/Vector.h"
#include "core/geometry/BoundingBox.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/Shape.h"
#include "core/imaging/VoxelMatrix.h"

namespace voxira {

namespace {
const char* const estimateWhere =
    "void HistogramDensityEstimator<T>::estimate(VoxelMatrix<T>&,const BoundingBox<T>&)";

// The cell of coordinate x among n cells from min over extent; -1 for a coordinate that is
// not a number.
template <class T> int cellOf(T x, T min, T extent, int n)
{
    // For example, with n = 4, min 0 and extent 8: x = 5 gives floor(2.5) = 2, and x = 8 gives 4,
    // which is clamped to cell 3. A slightly negative f is clamped to 0, and a NaN f gives -1.
    const T f = std::floor(static_cast<T>(n) * (x - min) / extent);
    if (!(f >= 0)) return f < 0 ? 0 : -1;
    return f >= static_cast<T>(n) ? n - 1 : static_cast<int>(f);
}
} // namespace

template <class T> HistogramDensityEstimator<T>::~HistogramDensityEstimator() = default;

template <class T>
void HistogramDensityEstimator<T>::estimate(VoxelMatrix<T>& density, const BoundingBox<T>& box)
{
    // The checks come before setZeros, so a refused call leaves the density untouched.
    this->checkEstimate(density, box, estimateWhere);
    const Vector<T> extents = box.extents();
    // The negated test also refuses a NaN extent, so cellOf never divides by zero or NaN.
    for (int a = 0; a < 3; ++a)
        if (!(extents[a] > 0)) throwError<UsageError>(estimateWhere, "The box has a zero extent");
    const int rows = density.getRows();
    const int cols = density.getCols();
    const int planes = density.getPlanes();
    const Vector<T>& min = box.min();

    density.setZeros();
    for (const Shape<T>* shape : this->getShapes())
        for (ConstVertexIterator<T> v(*shape); *v; v++) {
            const Vector<T>& p = **v;
            // A vertex outside the box is skipped here, before any cell index is computed.
            if (!box.contains(p)) continue;
            const int i = cellOf(p[0], min[0], extents[0], rows);
            const int j = cellOf(p[1], min[1], extents[1], cols);
            const int k = cellOf(p[2], min[2], extents[2], planes);
            // Only a NaN coordinate gives -1, so such a vertex is not counted.
            if (i < 0 || j < 0 || k < 0) continue;
            density(i, j, k) += 1;
        }
    // Masks are applied after all counting, so they act on the finished counts.
    this->applyMasks(density, box);
}

#define VOXIRA_INSTANTIATE_HISTOGRAM_DENSITY_ESTIMATOR(T)                                          \
    template class HistogramDensityEstimator<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_HISTOGRAM_DENSITY_ESTIMATOR)
#undef VOXIRA_INSTANTIATE_HISTOGRAM_DENSITY_ESTIMATOR

} // namespace voxira
