#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/foundation/Exception.h"
#include "core/linalg/Matrix.h"

namespace voxira::test {

using ElementTypes = ::testing::Types<bool, char, unsigned char, short, unsigned short, int,
                                      unsigned int, float, double, long double>;
using FloatTypes = ::testing::Types<float, double, long double>;

// A matrix of the given rows; every row must have the same length.
template <class T> Matrix<T> makeMatrix(std::initializer_list<std::initializer_list<double>> rows)
{
    const int n = static_cast<int>(rows.size());
    const int p = n > 0 ? static_cast<int>(rows.begin()->size()) : 0;
    Matrix<T> m(n, p);
    int i = 0;
    for (const auto& row : rows) {
        int j = 0;
        for (double x : row) m(i, j++) = static_cast<T>(x);
        ++i;
    }
    return m;
}

template <class T> Vector<T> makeVector(std::initializer_list<double> values)
{
    Vector<T> v(static_cast<int>(values.size()));
    int i = 0;
    for (double x : values) v[i++] = static_cast<T>(x);
    return v;
}

// Element-by-element equality with the sizes, without relying on Matrix::operator==.
template <class T>
::testing::AssertionResult sameMatrix(const Matrix<T>& a, const Matrix<T>& b)
{
    if (a.getRows() != b.getRows() || a.getCols() != b.getCols())
        return ::testing::AssertionFailure()
               << "sizes " << a.getRows() << "x" << a.getCols() << " and " << b.getRows() << "x"
               << b.getCols();
    for (int i = 0; i < a.getRows(); ++i)
        for (int j = 0; j < a.getCols(); ++j)
            if (!(a(i, j) == b(i, j)))
                return ::testing::AssertionFailure()
                       << "element (" << i << ", " << j << "): " << +a(i, j) << " vs " << +b(i, j);
    return ::testing::AssertionSuccess();
}

// Runs f, which must throw E with the given where and what texts.
template <class E, class F>
::testing::AssertionResult throwsWith(F&& f, const std::string& where, const std::string& what)
{
    try {
        f();
    } catch (const E& e) {
        if (e.getWhere() != where || e.getWhat() != what)
            return ::testing::AssertionFailure()
                   << "threw where \"" << e.getWhere() << "\" what \"" << e.getWhat() << "\"";
        return ::testing::AssertionSuccess();
    } catch (...) {
        return ::testing::AssertionFailure() << "threw another exception";
    }
    return ::testing::AssertionFailure() << "did not throw";
}

} // namespace voxira::test
