#pragma once

#include "core/filters/SeparableFilterBase.h"

namespace voxira {

// Smooths a pixel or voxel matrix in place with an isotropic Gaussian of standard deviation
// sigma (in pixels), truncated at ceil(2 sigma) pixels on either side of the centre and
// normalised to sum 1. The same kernel runs along every axis; a sigma in (-0.5, 0] gives the
// single tap 1, which leaves the data unchanged.
template <class T> class GaussianFilter : public SeparableFilterBase<T> {
public:
    // ValueError for a sigma that gives no kernel: NaN, infinite, -0.5 or less, or a
    // half-width beyond an int-sized kernel.
    explicit GaussianFilter(T sigma);
    ~GaussianFilter() override;

    // Rebuilds the kernels unless sigma is unchanged; a refused sigma (as above) leaves the
    // filter as it was.
    void setSigma(T sigma);
    T getSigma() const { return sigma_; }

private:
    void buildKernels();

    T sigma_;
};

#define VOXIRA_EXTERN_GAUSSIAN_FILTER(T) extern template class GaussianFilter<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_EXTERN_GAUSSIAN_FILTER)
#undef VOXIRA_EXTERN_GAUSSIAN_FILTER

} // namespace voxira
