/*
 * Counts the voxel matrix's elements, or only those where a mask is non-zero, into nBins bins by
 * adding up the per-plane histograms of its pixel matrices. Zero bins are accepted only when there
 * is nothing to count.
 */
#include "core/imaging/VoxelMatrix.h"

namespace voxira {

namespace {
const char* const histogramWhere = "Vectorui VoxelMatrix<T>::histogram(...)";

// A negative count is refused before allocation; zero gives the empty vector that both overloads
// return in their empty cases.
Vectorui zeroCounts(int nBins)
{
    if (nBins < 0) throwError<UsageError>(histogramWhere, "The number of bins is negative");
    Vectorui counts(nBins);
    counts.setZeros();
    return counts;
}

[[noreturn]] void refuseNoBins()
{
    throwError<UsageError>(histogramWhere, "There is no bin to count the elements in");
}
} // namespace

template <class T> Vectorui VoxelMatrix<T>::histogram(T origin, T binWidth, int nBins) const
{
    Vectorui counts = zeroCounts(nBins);
    // With no bins, an empty volume yields the empty vector and any element at all is a
    // UsageError.
    if (nBins == 0) {
        if (rows_ > 0 && cols_ > 0 && planes_ > 0) refuseNoBins();
        return counts;
    }
    for (int k = 0; k < planes_; ++k)
        counts += planeArray_[k].histogram(origin, binWidth, nBins);
    return counts;
}

template <class T>
Vectorui VoxelMatrix<T>::histogram(T origin, T binWidth, int nBins, const VoxelMatrix& mask) const
{
    if (!hasSameSize(mask)) throwError<SizeError>(histogramWhere, "Incompatible mask size");
    Vectorui counts = zeroCounts(nBins);
    if (nBins == 0) {
        // Nothing to count in: refused unless the mask selects nothing.
        for (int k = 0; k < planes_; ++k)
            for (int i = 0; i < rows_; ++i) {
                const T* m = mask.planeArray_[k][i].getData();
                for (int j = 0; j < cols_; ++j)
                    if (!(m[j] == T(0))) refuseNoBins();
            }
        return counts;
    }
    for (int k = 0; k < planes_; ++k)
        counts += planeArray_[k].histogram(origin, binWidth, nBins, mask.planeArray_[k]);
    return counts;
}

#define VOXIRA_INSTANTIATE_VOXEL_MATRIX(T) template class VoxelMatrix<T>;
VOXIRA_FOR_EACH_VOXEL_TYPE(VOXIRA_INSTANTIATE_VOXEL_MATRIX)
#undef VOXIRA_INSTANTIATE_VOXEL_MATRIX

} // namespace voxira
