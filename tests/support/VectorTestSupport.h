#pragma once

#include <initializer_list>
#include <vector>

#include "core/foundation/Vector.h"
#include "tests/support/ElementTypes.h"
#include "tests/support/ExpectError.h"

namespace voxira::testing {

// A vector of exactly these elements.
template <class T> Vector<T> make(std::initializer_list<T> values)
{
    Vector<T> v(static_cast<int>(values.size()));
    int i = 0;
    for (T x : values)
        v[i++] = x;
    return v;
}

// A vector of these integers converted to T (out-of-range values wrap, any nonzero is true).
template <class T> Vector<T> makeInt(std::initializer_list<int> values)
{
    Vector<T> v(static_cast<int>(values.size()));
    int i = 0;
    for (int x : values)
        v[i++] = static_cast<T>(x);
    return v;
}

// The elements of v, for comparing with EXPECT_EQ.
template <class T> std::vector<T> elements(const Vector<T>& v)
{
    return std::vector<T>(v.getData(), v.getData() + v.getSize());
}

// These integers converted to T, to compare with elements().
template <class T> std::vector<T> ints(std::initializer_list<int> values)
{
    std::vector<T> r;
    for (int x : values)
        r.push_back(static_cast<T>(x));
    return r;
}

} // namespace voxira::testing
