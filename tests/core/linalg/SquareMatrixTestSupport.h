/*
 * Shared helpers for the SquareMatrix tests: builders from nested double lists or case tables, a
 * per-type rounding allowance, and assertion helpers. The helpers compare matrices within an
 * absolute tolerance and vectors exactly, reporting the first mismatching element.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "core/linalg/SquareMatrix.h"
#include "tests/core/linalg/MatrixTestSupport.h"

namespace voxira::test {

using SquareNumericTypes = ::testing::Types<int, float, double, long double>;

template <class T> SquareMatrix<T> makeSquare(std::initializer_list<std::initializer_list<double>> rows)
{
    // Built through the conversion from Matrix, so unequal row and column counts throw SizeError
    // there.
    return SquareMatrix<T>(makeMatrix<T>(rows));
}

// The same from rows held in a table of cases.
template <class T> SquareMatrix<T> fromRows(const std::vector<std::vector<double>>& rows)
{
    // The order comes from the row count alone; each row is read only up to that order.
    const int n = static_cast<int>(rows.size());
    SquareMatrix<T> m(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m(i, j) = static_cast<T>(rows[i][j]);
    return m;
}

// Rounding allowance of the floating types for well-conditioned small systems.
template <class T> constexpr T closeTolerance()
{
    if constexpr (std::is_same_v<T, float>)
        return T(1e-4);
    else if constexpr (std::is_same_v<T, double>)
        return T(1e-11);
    else
        return T(1e-14);
}

template <class T, class U>
::testing::AssertionResult nearMatrix(const Matrix<T>& a, const Matrix<U>& b, long double tolerance)
{
    // Sizes are checked first so the element loop never reads outside either matrix.
    if (a.getRows() != b.getRows() || a.getCols() != b.getCols())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int i = 0; i < a.getRows(); ++i)
        for (int j = 0; j < a.getCols(); ++j) {
            const long double x = a(i, j);
            const long double y = b(i, j);
            // Written as a negated <= so that a NaN on either side fails the comparison.
            if (!(std::fabs(x - y) <= tolerance))
                return ::testing::AssertionFailure()
                       << "element (" << i << ", " << j << "): " << x << " vs " << y;
        }
    return ::testing::AssertionSuccess();
}

template <class T> ::testing::AssertionResult sameVector(const Vector<T>& a, const Vector<T>& b)
{
    if (a.getSize() != b.getSize())
        return ::testing::AssertionFailure() << "sizes " << a.getSize() << " and " << b.getSize();
    for (int i = 0; i < a.getSize(); ++i)
        if (!(a[i] == b[i]))
            return ::testing::AssertionFailure() << "element " << i << ": " << +a[i] << " vs " << +b[i];
    return ::testing::AssertionSuccess();
}

} // namespace voxira::test
