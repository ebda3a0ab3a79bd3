#pragma once

#include "core/filters/NeighbourhoodFilter.h"
#include "core/imaging/VoxelMatrixProcessing.h"

namespace voxira {

// The per-voxel isotropy filter: every non-zero voxel becomes a measure of how evenly the
// intensity of its cubic neighbourhood spreads in the three directions, from the weighted
// covariance of the neighbourhood's voxel positions (1 for an isotropic spread, towards 0 for
// a flat or linear one). The measure's near-zero tolerance follows the window size.
template <class T>
class IsotropyFilter : public NeighbourhoodFilter, public VoxelMatrixProcessing<T> {
public:
    // Half-width 1, mode 1.
    IsotropyFilter();
    ~IsotropyFilter() override;

    // Sets the half-width r and the tolerance (2r + 1)^3 * Vector<T>::epsilon().
    void setRadius(const int radius) override;
    // 0: the ratio of the smallest to the largest covariance eigenvalue; 1: 27 det / trace^3,
    // the cube of the ratio of their geometric to their arithmetic mean; anything else gives 0.
    void setMode(const int mode) { mode_ = mode; }
    int getMode() const { return mode_; }

    // Every voxel becomes the measure of the window of half-width r around it, clipped to the
    // volume, with the voxel values as masses (a zero voxel gives 0). Nothing happens for a
    // radius below 1. Reports one step per (plane, column) line along the rows and polls the
    // cancel flag after each; a cancelled application leaves the volume as it was and does
    // not report its end.
    void apply(VoxelMatrix<T>& volume) override;

    // The measure from the ten weighted sums of a neighbourhood: the weight s, the first
    // moments s1, s2, s3, the squares s11, s22, s33 and the products s12, s13, s23.
    T isotropy(T s, T s1, T s2, T s3, T s11, T s22, T s33, T s12, T s13, T s23) const;

protected:
    T tolerance_;
    int mode_ = 1;
};

#define VOXIRA_EXTERN_ISOTROPY_FILTER(T) extern template class IsotropyFilter<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_ISOTROPY_FILTER)
#undef VOXIRA_EXTERN_ISOTROPY_FILTER

} // namespace voxira
