#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "core/linalg/SquareMatrix.h"
#include "tests/core/linalg/MatrixTestSupport.h"

namespace voxira::test {

using SquareNumericTypes = ::testing::Types<int, float, double, long double>;

template <class T> SquareMatrix<T> makeSquare(std::initializer_list<std::initializer_list<double>> rows)
{
    return SquareMatrix<T>(makeMatrix<T>(rows));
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

// The product a b of two square matrices of one order, summed in long double.
template <class T> Matrix<long double> productOf(const Matrix<T>& a, const Matrix<T>& b)
{
    const int n = a.getRows();
    Matrix<long double> r(n, b.getCols());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < b.getCols(); ++j) {
            long double s = 0;
            for (int k = 0; k < a.getCols(); ++k)
                s += static_cast<long double>(a(i, k)) * static_cast<long double>(b(k, j));
            r(i, j) = s;
        }
    return r;
}

template <class T, class U>
::testing::AssertionResult nearMatrix(const Matrix<T>& a, const Matrix<U>& b, long double tolerance)
{
    if (a.getRows() != b.getRows() || a.getCols() != b.getCols())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int i = 0; i < a.getRows(); ++i)
        for (int j = 0; j < a.getCols(); ++j) {
            const long double x = a(i, j);
            const long double y = b(i, j);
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
