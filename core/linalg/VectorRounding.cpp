/*
 * Element-wise rounding for vectors of each floating type. Each public overload delegates to one
 * of two templates, which fill a new vector of the same size by applying the scalar round or
 * roundToMultiple to every element. The input vector is only read.
 */
#include "core/linalg/VectorRounding.h"

namespace voxira {

namespace {

template <class T> Vector<int> roundElements(const Vector<T>& v)
{
    const int n = v.getSize();
    Vector<int> r(n);
    // The scalar round from ScalarFunctions, stored into an int element.
    for (int i = 0; i < n; ++i) r[i] = round(v[i]);
    return r;
}

template <class T> Vector<T> roundElementsToMultiple(const Vector<T>& v, T step)
{
    const int n = v.getSize();
    Vector<T> r(n);
    // The same step is used for every element.
    for (int i = 0; i < n; ++i) r[i] = roundToMultiple(v[i], step);
    return r;
}

} // namespace

Vector<int> round(const Vector<float>& v) { return roundElements(v); }
Vector<int> round(const Vector<double>& v) { return roundElements(v); }
Vector<int> round(const Vector<long double>& v) { return roundElements(v); }

Vector<float> roundToMultiple(const Vector<float>& v, float step)
{
    return roundElementsToMultiple(v, step);
}
Vector<double> roundToMultiple(const Vector<double>& v, double step)
{
    return roundElementsToMultiple(v, step);
}
Vector<long double> roundToMultiple(const Vector<long double>& v, long double step)
{
    return roundElementsToMultiple(v, step);
}

} // namespace voxira
