#include "core/filters/GaussianFilter.h"

#include <climits>
#include <cmath>

namespace voxira {

namespace {

const char* const constructorWhere = "GaussianFilter<T>::GaussianFilter(T)";
const char* const setSigmaWhere = "void GaussianFilter<T>::setSigma(T)";
const char* const invalidSigma = "Invalid standard deviation";

// The kernel has 2 ceil(2 sigma) + 1 taps: sigma must be a number above -0.5 whose tap count
// fits in an int. NaN fails every comparison.
template <class T> bool isValidSigma(T sigma)
{
    if (!std::isfinite(sigma) || !(sigma > T(-0.5))) return false;
    const long double halfWidth = std::ceil(2.0L * static_cast<long double>(sigma));
    return halfWidth <= static_cast<long double>((INT_MAX - 1) / 2);
}

} // namespace

template <class T> GaussianFilter<T>::GaussianFilter(T sigma) : sigma_(sigma)
{
    if (!isValidSigma(sigma)) throwError<ValueError>(constructorWhere, invalidSigma);
    buildKernels();
}

template <class T> GaussianFilter<T>::~GaussianFilter() = default;

template <class T> void GaussianFilter<T>::setSigma(T sigma)
{
    if (sigma == sigma_) return;
    if (!isValidSigma(sigma)) throwError<ValueError>(setSigmaWhere, invalidSigma);
    sigma_ = sigma;
    buildKernels();
}

template <class T> void GaussianFilter<T>::buildKernels()
{
    const int h = static_cast<int>(std::ceil(T(2) * sigma_));
    Vector<T> kernel(2 * h + 1);
    kernel[h] = T(1);
    // exp(-k^2 / (2 sigma^2)) in T; c is not used when h is 0 (sigma 0 gives -inf).
    const T c = T(-0.5) / (sigma_ * sigma_);
    T tails = T(0);
    for (int k = 1; k <= h; ++k) {
        const T kk = static_cast<T>(k) * static_cast<T>(k);
        const T w = std::exp(c * kk);
        kernel[h + k] = w;
        kernel[h - k] = w;
        tails += w;
    }
    const T sum = T(1) + T(2) * tails;
    for (int t = 0; t < 2 * h + 1; ++t)
        kernel[t] /= sum;
    this->setKernelI(kernel);
    this->setKernelJ(kernel);
    this->setKernelK(kernel);
}

#define VOXIRA_INSTANTIATE_GAUSSIAN_FILTER(T) template class GaussianFilter<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_GAUSSIAN_FILTER)
#undef VOXIRA_INSTANTIATE_GAUSSIAN_FILTER

} // namespace voxira
