#include "core/filters/IsotropyFilter.h"

#include <cmath>

namespace voxira {

template <class T> IsotropyFilter<T>::IsotropyFilter() : tolerance_(T(0))
{
    IsotropyFilter<T>::setRadius(1);
}

template <class T> IsotropyFilter<T>::~IsotropyFilter() = default;

template <class T> void IsotropyFilter<T>::setRadius(const int radius)
{
    NeighbourhoodFilter::setRadius(radius);
    const long double width = 2.0L * radius + 1.0L;
    tolerance_ =
        static_cast<T>(width * width * width * static_cast<long double>(Vector<T>::epsilon()));
}

template <class T>
T IsotropyFilter<T>::isotropy(T s, T s1, T s2, T s3, T s11, T s22, T s33, T s12, T s13, T s23) const
{
    // Extended precision throughout; the tests against the tolerance are strict as stated.
    using X = long double;
    const X tau = tolerance_;
    const X w = s;
    if (w * w < tau) return T(0);
    if (mode_ != 0 && mode_ != 1) return T(0);

    const X m1 = s1 / w;
    const X m2 = s2 / w;
    const X m3 = s3 / w;
    const X c11 = s11 / w - m1 * m1;
    const X c22 = s22 / w - m2 * m2;
    const X c33 = s33 / w - m3 * m3;
    const X c12 = s12 / w - m1 * m2;
    const X c13 = s13 / w - m1 * m3;
    const X c23 = s23 / w - m2 * m3;
    const X i1 = c11 + c22 + c33;
    const X i2 = c11 * c22 + c11 * c33 + c22 * c33 - (c12 * c12 + c13 * c13 + c23 * c23);
    const X i3 = c11 * c22 * c33 + 2 * c12 * c13 * c23 -
                 (c11 * c23 * c23 + c22 * c13 * c13 + c33 * c12 * c12);

    if (mode_ == 1) {
        if (i3 < tau) return T(0);
        // A trace not above 0 only arises from negative weights.
        if (!(i1 > 0)) return T(0);
        const X r = 27 * i3 / (i1 * i1 * i1);
        return r >= tau ? static_cast<T>(r) : T(0);
    }

    // Mode 0: the eigenvalues are the roots of l^3 - i1 l^2 + i2 l - i3; with l = x + i1 / 3,
    // x^3 + p x + q = 0.
    const X third = i1 / 3;
    const X p = i2 - i1 * i1 / 3;
    const X q = -2 * i1 * i1 * i1 / 27 + i1 * i2 / 3 - i3;
    const X delta = q * q + 4 * p * p * p / 27;
    if (delta < -tau) {
        // Three distinct roots.
        const X rho = std::sqrt(-p / 3);
        const X theta = std::atan2(-std::sqrt(-delta), -q);
        const X largest = third + 2 * rho * std::cos(theta / 3);
        const X smallest = third + 2 * rho * std::cos((theta + X(12.566370614359172)) / 3);
        return smallest > tau ? static_cast<T>(smallest / largest) : T(0);
    }
    if (delta < tau) {
        if (p < -tau) {
            // A repeated root: (third - rho) twice and third + 2 rho when q < 0, else
            // third + rho twice and third - 2 rho.
            const X rho = std::sqrt(-p / 3);
            const X n = q >= 0 ? third - 2 * rho : third - rho;
            const X d = q >= 0 ? third + rho : third + 2 * rho;
            return n < 0 ? T(0) : static_cast<T>(n / d);
        }
        if (p < tau) return T(1); // a triple root
    }
    return T(0);
}

#define VOXIRA_INSTANTIATE_ISOTROPY_FILTER(T) template class IsotropyFilter<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_ISOTROPY_FILTER)
#undef VOXIRA_INSTANTIATE_ISOTROPY_FILTER

} // namespace voxira
