#pragma once

#include <type_traits>

namespace voxira::element {

// Sum, difference, product, quotient and negation in the arithmetic of the element type T: the
// narrow integer types compute in int and are narrowed back, every integer
// type wraps at its width, and bool acts as OR, exclusive OR and AND.
template <class T> inline T add(T a, T b)
{
    if constexpr (std::is_same_v<T, bool>)
        return a || b;
    else
        return static_cast<T>(a + b);
}

template <class T> inline T sub(T a, T b)
{
    if constexpr (std::is_same_v<T, bool>)
        return a != b;
    else
        return static_cast<T>(a - b);
}

template <class T> inline T mul(T a, T b)
{
    if constexpr (std::is_same_v<T, bool>)
        return a && b;
    else
        return static_cast<T>(a * b);
}

// The divisor is non-zero for the integer types and true for bool (checked by the callers).
template <class T> inline T div(T a, T b)
{
    if constexpr (std::is_same_v<T, bool>)
        return a;
    else if constexpr (std::is_same_v<T, int>)
        // The most negative int divided by -1 wraps to itself instead of trapping.
        return b == -1 ? static_cast<int>(0u - static_cast<unsigned int>(a)) : a / b;
    else
        return static_cast<T>(a / b);
}

template <class T> inline T neg(T a)
{
    if constexpr (std::is_same_v<T, bool>)
        return a;
    else if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(0u - static_cast<unsigned int>(a));
    else
        return static_cast<T>(-a);
}

// A mask element selects when it compares unequal to zero (a NaN selects, -0 does not).
template <class T> inline bool isSet(T v)
{
    return v != T(0);
}

} // namespace voxira::element
