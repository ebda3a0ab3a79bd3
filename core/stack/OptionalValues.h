#pragma once

#include <optional>

#include "core/foundation/Exception.h"

namespace voxira::optional_values {

// Helpers of the property records, whose values are each defined or not. Values compare
// with plain ==, so a NaN equals nothing, itself included.

// The value; ProgramError when it is undefined.
template <class V>
const V& defined(const std::optional<V>& value, const char* where, const char* what)
{
    if (!value) throwError<ProgramError>(where, what);
    return *value;
}

// Both undefined, or both defined with equal values.
template <class V> bool same(const std::optional<V>& a, const std::optional<V>& b)
{
    if (a.has_value() != b.has_value()) return false;
    return !a || *a == *b;
}

// b's value when b defines one, else a.
template <class V> std::optional<V> overridden(const std::optional<V>& a, const std::optional<V>& b)
{
    return b ? b : a;
}

// a's value when b lacks it or holds another value.
template <class V> std::optional<V> differing(const std::optional<V>& a, const std::optional<V>& b)
{
    if (a && !(b && *a == *b)) return a;
    return std::nullopt;
}

// The value both define equally.
template <class V> std::optional<V> shared(const std::optional<V>& a, const std::optional<V>& b)
{
    if (a && b && *a == *b) return a;
    return std::nullopt;
}

} // namespace voxira::optional_values
