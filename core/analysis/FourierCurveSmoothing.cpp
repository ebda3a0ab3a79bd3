#include "core/analysis/FourierCurveSmoothing.h"

#include <cmath>
#include <type_traits>

#include "core/analysis/FourierTransform.h"
#include "core/foundation/Exception.h"
#include "core/linalg/Matrix.h"

namespace voxira {

namespace {

const char* const descriptorsWhere = "void FourierCurveSmoothing<T>::computeDescriptors(...)";
const char* const curveWhere = "void FourierCurveSmoothing<T>::computeCurve(...)";
const char* const fidelityWhere = "float FourierCurveSmoothing<T>::computeFidelity(...)";
const char* const truncateWhere = "void FourierCurveSmoothing<T>::truncateDescriptors(...)";
const char* const notPlanar = "The curve has fewer than two coordinates";

// Descriptor k's amplitude for every k, and their total over k = 1 ... n - 1.
struct Amplitudes {
    Vector<float> amplitude;
    float total;
};

// Throws the SizeError of the empty sum when there are fewer than two descriptors.
Amplitudes amplitudesOf(const Vector<float>& re, const Vector<float>& im)
{
    Amplitudes a;
    FourierTransform<float>().powerSpectrum(a.amplitude, re, im);
    const int n = a.amplitude.getSize();
    for (int k = 0; k < n; ++k)
        a.amplitude[k] = std::sqrt(a.amplitude[k]);
    // The centroid term is left out of the total.
    const Vector<float> rest = n > 1 ? a.amplitude.getSubVector(1, n - 1) : Vector<float>();
    a.total = rest.sum();
    return a;
}

// Keeps the arrays inside the descriptors: a count of n - 1 already keeps them all.
void requireCount(int numDescriptors, int n, const char* where)
{
    if (numDescriptors < 0 || numDescriptors > n - 1)
        throwError<RangeError>(where,
                               formatMessage("The number of descriptors %d lies outside 0 to %d",
                                             numDescriptors, n - 1));
}

template <class T> float toDescriptor(T x, int n)
{
    if constexpr (std::is_same_v<T, int>)
        return static_cast<float>(static_cast<double>(x) / n);
    else if constexpr (std::is_same_v<T, float>)
        return x / static_cast<float>(n);
    else
        return static_cast<float>(x) / static_cast<float>(n);
}

// Rounding to the nearest integer keeps an integer contour in place when nothing is cut;
// truncation would pull it toward the origin at every use.
template <class T> T fromDescriptor(float x)
{
    if constexpr (std::is_same_v<T, int>)
        return detail::convertElement<int>(std::floor(static_cast<double>(x) + 0.5));
    else
        return static_cast<T>(x);
}

} // namespace

template <class T>
void FourierCurveSmoothing<T>::computeDescriptors(const Curve<T>& curve, Vector<float>& re,
                                                  Vector<float>& im)
{
    const int n = curve.size();
    if (n > 0 && curve.dimension() < 2) throwError<SizeError>(descriptorsWhere, notPlanar);
    re.setSize(n);
    im.setSize(n);
    for (int j = 0; j < n; ++j) {
        const Vector<T>& v = curve.vertex(j);
        re[j] = toDescriptor(v[0], n);
        im[j] = toDescriptor(v[1], n);
    }
    FourierTransform<float>().computeForward(re, im);
}

template <class T>
void FourierCurveSmoothing<T>::computeCurve(Vector<float>& re, Vector<float>& im, Curve<T>& curve)
{
    const int n = re.getSize();
    if (n > 0 && curve.size() == n && curve.dimension() < 2)
        throwError<SizeError>(curveWhere, notPlanar);
    FourierTransform<float>().computeBackward(re, im);
    if (curve.size() != n) curve = Curve<T>(2, n, 0, 0, false);
    for (int j = 0; j < n; ++j) {
        Vector<T>& v = curve.vertex(j);
        v[0] = fromDescriptor<T>(re[j]);
        v[1] = fromDescriptor<T>(im[j]);
    }
}

template <class T>
float FourierCurveSmoothing<T>::computeFidelity(const Vector<float>& re, const Vector<float>& im,
                                                int numDescriptors)
{
    const Amplitudes a = amplitudesOf(re, im);
    const int n = re.getSize();
    requireCount(numDescriptors, n, fidelityWhere);
    // Coincident vertices: nothing to lose, and 0 / 0 would reach the caller as NaN.
    if (a.total == 0) return 1;
    float kept = 0;
    for (int k = 1; k <= numDescriptors; ++k)
        kept += a.amplitude[k] + a.amplitude[n - k];
    return kept / a.total;
}

template <class T>
int FourierCurveSmoothing<T>::computeNumDescriptors(const Vector<float>& re,
                                                    const Vector<float>& im, float fidelity)
{
    const Amplitudes a = amplitudesOf(re, im);
    const int n = re.getSize();
    const float target = a.total * fidelity;
    if (!(target > 0)) return 0;
    // A fidelity above 1 may never be reached: the search ends once all n - 1 pairs count.
    int count = 0;
    float kept = 0;
    do {
        ++count;
        kept += a.amplitude[count] + a.amplitude[n - count];
    } while (kept < target && count < n - 1);
    return count;
}

template <class T>
void FourierCurveSmoothing<T>::truncateDescriptors(Vector<float>& re, Vector<float>& im,
                                                   int numDescriptors)
{
    const int n = re.getSize();
    if (im.getSize() != n)
        throwError<SizeError>(truncateWhere, "Real and imaginary parts have different sizes");
    requireCount(numDescriptors, n, truncateWhere);
    for (int k = numDescriptors + 1; k <= n - numDescriptors - 1; ++k) {
        re[k] = 0;
        im[k] = 0;
    }
}

template <class T> int FourierCurveSmoothing<T>::smoothByFidelity(Curve<T>& curve, float fidelity)
{
    Vector<float> re;
    Vector<float> im;
    computeDescriptors(curve, re, im);
    const int count = computeNumDescriptors(re, im, fidelity);
    truncateDescriptors(re, im, count);
    computeCurve(re, im, curve);
    return count;
}

template <class T>
float FourierCurveSmoothing<T>::smoothByNumDescriptors(Curve<T>& curve, int numDescriptors)
{
    Vector<float> re;
    Vector<float> im;
    computeDescriptors(curve, re, im);
    // Measured on the full descriptors, before any is cut.
    const float fidelity = computeFidelity(re, im, numDescriptors);
    truncateDescriptors(re, im, numDescriptors);
    computeCurve(re, im, curve);
    return fidelity;
}

template class FourierCurveSmoothing<double>;
template class FourierCurveSmoothing<long double>;
template class FourierCurveSmoothing<float>;
template class FourierCurveSmoothing<int>;

} // namespace voxira
