#pragma once

#include <type_traits>

namespace voxira::element {

// Sum, difference and product in the arithmetic of the element type T: the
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

// A mask element selects when it compares unequal to zero (a NaN selects, -0 does not).
template <class T> inline bool isSet(T v) { return v != T(0); }

} // namespace voxira::element
