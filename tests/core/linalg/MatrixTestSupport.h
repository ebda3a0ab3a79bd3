/*
 * Helpers for matrix tests. They build Matrix and Vector values from nested brace lists of
 * doubles. They compare two matrices element by element, with a gtest message that names the first
 * difference. They also compute a reference product in long double. The helpers share no state and
 * use only element access and the size getters, so their results do not depend on the matrix
 * arithmetic under test.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/foundation/Exception.h"
#include "core/linalg/Matrix.h"
#include "tests/support/ElementTypes.h"
#include "tests/support/ExpectError.h"

namespace voxira::test {

using testing::ElementTypes;
using testing::FloatTypes;
using testing::IntegralTypes;
using testing::NumericTypes;
using testing::throwsWith;

// A matrix of the given rows; every row must have the same length.
template <class T> Matrix<T> makeMatrix(std::initializer_list<std::initializer_list<double>> rows)
{
    const int n = static_cast<int>(rows.size());
    // The column count comes from the first row, and an empty list gives a 0x0 matrix. Each double
    // is converted with static_cast, so for an integral T a value such as 2.7 becomes 2.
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

// The product a b, summed in long double, independent of the matrix products under test.
template <class T> Matrix<long double> productOf(const Matrix<T>& a, const Matrix<T>& b)
{
    Matrix<long double> r(a.getRows(), b.getCols());
    for (int i = 0; i < a.getRows(); ++i)
        for (int j = 0; j < b.getCols(); ++j) {
            long double s = 0;
            // The inner length is a's column count, so b must have at least that many rows.
            for (int k = 0; k < a.getCols(); ++k)
                s += static_cast<long double>(a(i, k)) * static_cast<long double>(b(k, j));
            r(i, j) = s;
        }
    return r;
}

} // namespace voxira::test
