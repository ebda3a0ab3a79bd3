#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "core/linalg/Matrix.h"
#include "tests/core/linalg/MatrixTestSupport.h"

namespace voxira::test {

template <class T> Matrix<T> transposeOf(const Matrix<T>& a)
{
    Matrix<T> r(a.getCols(), a.getRows());
    for (int i = 0; i < a.getRows(); ++i)
        for (int j = 0; j < a.getCols(); ++j)
            r(j, i) = a(i, j);
    return r;
}

// The matrix in long double.
template <class T> Matrix<long double> widened(const Matrix<T>& a)
{
    Matrix<long double> r(a.getRows(), a.getCols());
    for (int i = 0; i < a.getRows(); ++i)
        for (int j = 0; j < a.getCols(); ++j)
            r(i, j) = a(i, j);
    return r;
}

template <class T> Matrix<T> narrowed(const Matrix<long double>& a)
{
    Matrix<T> r(a.getRows(), a.getCols());
    for (int i = 0; i < a.getRows(); ++i)
        for (int j = 0; j < a.getCols(); ++j)
            r(i, j) = static_cast<T>(a(i, j));
    return r;
}

// Largest absolute difference between two matrices of equal size.
template <class T, class U> long double maxDifference(const Matrix<T>& a, const Matrix<U>& b)
{
    long double d = 0;
    for (int i = 0; i < a.getRows(); ++i)
        for (int j = 0; j < a.getCols(); ++j)
            d = std::max(d, std::fabs(static_cast<long double>(a(i, j)) -
                                      static_cast<long double>(b(i, j))));
    return d;
}

template <class T> long double maxAbs(const Matrix<T>& a)
{
    long double d = 0;
    for (int i = 0; i < a.getRows(); ++i)
        for (int j = 0; j < a.getCols(); ++j)
            d = std::max(d, std::fabs(static_cast<long double>(a(i, j))));
    return d;
}

template <class T> Matrix<T> identityOf(int n)
{
    Matrix<T> r(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            r(i, j) = i == j ? T(1) : T(0);
    return r;
}

// Distance of a square matrix Q from orthogonality: max |Q^T Q - I|.
template <class T> long double orthogonalityError(const Matrix<T>& q)
{
    return maxDifference(productOf(transposeOf(q), q), identityOf<long double>(q.getRows()));
}

// Entries uniform in [-1, 1] from a fixed seed (the same on every platform).
template <class T> Matrix<T> randomMatrix(int n, int p, std::uint32_t seed)
{
    std::mt19937 engine(seed);
    Matrix<T> r(n, p);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < p; ++j)
            r(i, j) = static_cast<T>(2.0 * (static_cast<double>(engine()) / 4294967295.0) - 1.0);
    return r;
}

// A random n x p matrix of the given rank (at most min(n, p)).
template <class T> Matrix<T> randomMatrixOfRank(int n, int p, int rank, std::uint32_t seed)
{
    const Matrix<T> left = randomMatrix<T>(n, rank, seed);
    const Matrix<T> right = randomMatrix<T>(rank, p, seed + 1);
    return narrowed<T>(productOf(left, right));
}

// The unit roundoff scale of T used for tolerances.
template <class T> long double unitRoundoff()
{
    return static_cast<long double>(std::numeric_limits<T>::epsilon());
}

} // namespace voxira::test
