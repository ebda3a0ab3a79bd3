#pragma once

#include <type_traits>

// Element arithmetic of the matrix operations: integers wrap at the width of T,
// bool adds as or, subtracts as exclusive or and multiplies as and.
namespace voxira::matrixops {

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

// The running sum of a matrix product: extended precision for float and double.
template <class T>
using ProductSum =
    std::conditional_t<std::is_same_v<T, float> || std::is_same_v<T, double>, long double, T>;

} // namespace voxira::matrixops
