#pragma once

#include <type_traits>

#include "core/linalg/Matrix.h"

namespace voxira {

namespace detail {
// The element types with the full set of square-matrix members; the other six have
// construction, resizing, assignment and destruction only.
template <class T>
constexpr bool hasSquareNumerics = std::is_same_v<T, int> || std::is_same_v<T, float> ||
                                   std::is_same_v<T, double> || std::is_same_v<T, long double>;
} // namespace detail

// An n x n matrix. Every resize, also one reached through the Matrix<T> interface,
// refuses unequal counts and leaves the matrix unchanged.
template <class T>
class SquareMatrix : public Matrix<T> {
public:
    // --- Construction, resizing and initialisers ---
    SquareMatrix() = default;
    explicit SquareMatrix(const int n);
    SquareMatrix(const SquareMatrix& other);
    SquareMatrix(SquareMatrix&& other) noexcept : Matrix<T>(std::move(other)) {}
    // Throws SizeError when m is not square.
    SquareMatrix(const Matrix<T>& m);
    // The rotation of the quaternion (w, x, y, z), not normalised first; 4 x 4 with the
    // homogeneous row and column when homogeneous is true, else 3 x 3.
    SquareMatrix(const T w, const T x, const T y, const T z, const bool homogeneous = false)
        requires detail::hasSquareNumerics<T>;
    ~SquareMatrix() override;

    SquareMatrix& operator=(const SquareMatrix& other);
    using Matrix<T>::operator=;

    void setSize(const int n, const int p) override;
    void setSize(const int n);
    using Matrix<T>::setSize;

    void setIdentity(const int n)
        requires detail::hasSquareNumerics<T>;
    // The identity at the current order.
    void setIdentity()
        requires detail::hasSquareNumerics<T>;
    void setZeros(const int n)
        requires detail::hasSquareNumerics<T>;
    void setOnes(const int n)
        requires detail::hasSquareNumerics<T>;
    using Matrix<T>::setZeros;
    using Matrix<T>::setOnes;
    // Element (i, j) = 1 / (i + j + 1); resizes first when n > 0. Refused for int.
    void setHilbert(const int n)
        requires detail::hasSquareNumerics<T>;
    // --- End of construction, resizing and initialisers ---

    // --- Diagonal and band setters ---
    // --- End of diagonal and band setters ---

    // --- LU decomposition, inverse, determinant and solve ---
    // --- End of LU decomposition, inverse, determinant and solve ---

    // --- Tridiagonal solvers ---
    // --- End of tridiagonal solvers ---

    // --- Jacobi rotations and eigen-decomposition ---
    // --- End of Jacobi rotations and eigen-decomposition ---

    // --- Queries ---
    // --- End of queries ---
};

#define VOXIRA_EXTERN_SQUARE_MATRIX(T) extern template class SquareMatrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_EXTERN_SQUARE_MATRIX)
#undef VOXIRA_EXTERN_SQUARE_MATRIX

} // namespace voxira
