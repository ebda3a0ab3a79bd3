#pragma once

#include <climits>
#include <cmath>

namespace voxira {

namespace detail {
// floor(v) as int; NaN and values outside int give INT_MIN, as the hardware conversion does.
template <class R> inline int floorToInt(R v)
{
    const R f = std::floor(v);
    if (!(f >= static_cast<R>(INT_MIN) && f <= static_cast<R>(INT_MAX))) return INT_MIN;
    return static_cast<int>(f);
}
} // namespace detail

// Nearest integer, halves upward (-2.5 gives -2). The float form sums in double.
inline int round(float x) { return detail::floorToInt(static_cast<double>(x) + 0.5); }
inline int round(double x) { return detail::floorToInt(x + 0.5); }
inline int round(long double x) { return detail::floorToInt(x + 0.5L); }

// The multiple of step nearest to x.
inline float roundToMultiple(float x, float step)
{
    const float q = x / step;
    return step * static_cast<float>(round(q));
}
inline double roundToMultiple(double x, double step)
{
    const double q = x / step;
    return step * static_cast<double>(round(q));
}
inline long double roundToMultiple(long double x, long double step)
{
    const long double q = x / step;
    return step * static_cast<long double>(round(q));
}

inline float sqr(float x) { return x * x; }
inline double sqr(double x) { return x * x; }
inline long double sqr(long double x) { return x * x; }
inline int sqr(int x) { return x * x; } // wraps modulo 2^32

} // namespace voxira
