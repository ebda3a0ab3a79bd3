#pragma once

#include "core/foundation/Vector.h"
#include "core/geometry/Curve.h"

namespace voxira {

// Smooths a planar contour by cutting its Fourier descriptors. The vertices are one period of
// z(j) = x(j) + i y(j); descriptor k is c(k) = (1/n) sum over j of z(j) e^(-2 pi i jk / n),
// the frequency k up to n / 2 and k - n above, c(0) the centroid. The descriptors are single
// precision whatever T is. Open curves are filtered as closed ones; only the first two
// coordinates are read and written, in place, so the curve's vertex store must be its own.
//
// A curve needs two vertices or more: with fewer, the fidelity and the descriptor search
// throw the SizeError of the empty amplitude sum and the curve is left unchanged.
template <class T> class FourierCurveSmoothing {
public:
    FourierCurveSmoothing() = default;
    ~FourierCurveSmoothing() = default;

    // re and im take the curve's vertex count n and receive the descriptors. SizeError for a
    // curve of fewer than two coordinates.
    static void computeDescriptors(const Curve<T>& curve, Vector<float>& re, Vector<float>& im);
    // Transforms the descriptors back in place (re and im then hold x and y) and writes them
    // into the curve; a curve of another vertex count is first replaced by a closed 2-D curve
    // of n vertices. The int instance rounds to the nearest integer.
    static void computeCurve(Vector<float>& re, Vector<float>& im, Curve<T>& curve);
    // The share of the total amplitude A (frequencies other than 0) that the frequencies
    // +-1 ... +-numDescriptors carry; 1 when A is 0. RangeError for a count outside 0 ... n - 1.
    static float computeFidelity(const Vector<float>& re, const Vector<float>& im,
                                 int numDescriptors);
    // The smallest count whose fidelity reaches fidelity; 0 when A * fidelity is not positive,
    // at most n - 1.
    static int computeNumDescriptors(const Vector<float>& re, const Vector<float>& im,
                                     float fidelity);
    // Zeroes the descriptors of the frequencies beyond +-numDescriptors. RangeError for a
    // count outside 0 ... n - 1.
    static void truncateDescriptors(Vector<float>& re, Vector<float>& im, int numDescriptors);

    // Keeps the fewest frequencies that reach the fidelity; returns their count.
    static int smoothByFidelity(Curve<T>& curve, float fidelity);
    // Keeps the frequencies up to +-numDescriptors; returns the fidelity they had.
    static float smoothByNumDescriptors(Curve<T>& curve, int numDescriptors);
};

extern template class FourierCurveSmoothing<double>;
extern template class FourierCurveSmoothing<long double>;
extern template class FourierCurveSmoothing<float>;
extern template class FourierCurveSmoothing<int>;

} // namespace voxira
