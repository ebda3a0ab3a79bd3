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

// The types of hasSquareNumerics, for the files that define only members constrained to
// them: instantiating those files for the other types would give nothing but bodies that
// clang 14 still instantiates, and refuses, despite their constraints.
#define VOXIRA_FOR_EACH_SQUARE_NUMERIC_TYPE(X)                                                     \
    X(int)                                                                                         \
    X(float)                                                                                       \
    X(double)                                                                                      \
    X(long double)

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
    // The set members zero every element first, the paste members write one diagonal only.
    // None resizes: the vector sizes must fit the order, else SizeError and no change.
    void setDiagonal(const Vector<T>& d)
        requires detail::hasSquareNumerics<T>;
    void setDiagonal(const T value)
        requires detail::hasSquareNumerics<T>;
    void pasteDiagonal(const Vector<T>& d)
        requires detail::hasSquareNumerics<T>;
    // (i + 1, i) = v[i].
    void pasteLowerDiagonal(const Vector<T>& v)
        requires detail::hasSquareNumerics<T>;
    // (i, i + 1) = v[i].
    void pasteUpperDiagonal(const Vector<T>& v)
        requires detail::hasSquareNumerics<T>;
    // (i + 2, i) = v[i].
    void pasteLowerDiagonal2(const Vector<T>& v)
        requires detail::hasSquareNumerics<T>;
    // (i, i + 2) = v[i].
    void pasteUpperDiagonal2(const Vector<T>& v)
        requires detail::hasSquareNumerics<T>;
    void setLowerBidiagonal(const Vector<T>& d, const Vector<T>& l)
        requires detail::hasSquareNumerics<T>;
    void setUpperBidiagonal(const Vector<T>& d, const Vector<T>& u)
        requires detail::hasSquareNumerics<T>;
    // Diagonal, super-diagonal, sub-diagonal.
    void setTridiagonal(const Vector<T>& d, const Vector<T>& u, const Vector<T>& l)
        requires detail::hasSquareNumerics<T>;
    // --- End of diagonal and band setters ---

    // --- LU decomposition, inverse, determinant and solve ---
    // Crout factorisation in place with partial pivoting on implicitly scaled rows: L below
    // the diagonal (unit diagonal not stored), U on and above it. index[k] is the row exchanged
    // with row k at step k. Returns the parity of the permutation (+1 or -1). A pivot of
    // magnitude <= tolerance throws MathError. Refused for int.
    int luDecomp(Vector<int>& index, const T tolerance)
        requires detail::hasSquareNumerics<T>;
    // Solves in place with a matrix left by luDecomp and its index. Refused for int.
    void luSolve(Vector<T>& b, const Vector<int>& index) const
        requires detail::hasSquareNumerics<T>;
    // Both work on a copy with the fixed pivot tolerance 2.384185791015625e-6. The inverse of
    // a singular matrix throws MathError; its determinant is 0.
    SquareMatrix inverse() const
        requires detail::hasSquareNumerics<T>;
    T determinant() const
        requires detail::hasSquareNumerics<T>;
    // --- End of LU decomposition, inverse, determinant and solve ---

    // --- Tridiagonal solvers ---
    // The tridiagonal matrix has diagonal d (n), super-diagonal u and sub-diagonal l (n - 1).
    // A pivot of magnitude <= Vector<T>::epsilon() fails. Refused for int.
    // x holds the right-hand side on entry and the solution on return.
    static void tridiagSolve(Vector<T>& x, const Vector<T>& d, const Vector<T>& u,
                             const Vector<T>& l)
        requires detail::hasSquareNumerics<T>;
    // This matrix becomes the n x n inverse of the tridiagonal matrix.
    void tridiagInverse(const Vector<T>& d, const Vector<T>& u, const Vector<T>& l)
        requires detail::hasSquareNumerics<T>;
    // Adds the corners alpha = A(n - 1, 0) and beta = A(0, n - 1).
    static void cyclicTridiagSolve(Vector<T>& x, const Vector<T>& d, const Vector<T>& u,
                                   const Vector<T>& l, const T alpha, const T beta)
        requires detail::hasSquareNumerics<T>;
    // --- End of tridiagonal solvers ---

    // --- Jacobi rotations and eigen-decomposition ---
    // (i, j) and (k, l) as the pair (g, h) of a plane rotation with sine s and
    // tau = s / (1 + cos). Indices are not tested.
    void jacobiRotate(const int i, const int j, const int k, const int l, const T s, const T tau)
        requires detail::hasSquareNumerics<T>;
    // Orders the eigenvalues decreasingly, moving the eigenvector columns with them; each
    // exchange negates one vector, so the determinant of vectors is kept.
    static void sortEigen(Vector<T>& values, SquareMatrix& vectors)
        requires detail::hasSquareNumerics<T>;
    // Cyclic Jacobi on the diagonal and upper triangle; column j of vectors is the unit
    // eigenvector of values[j]. Non-finite input, or no convergence, throws MathError.
    // Refused for int.
    void eigenJacobi(Vector<T>& values, SquareMatrix& vectors, const bool sort) const
        requires detail::hasSquareNumerics<T>;
    // --- End of Jacobi rotations and eigen-decomposition ---

    // --- Queries ---
    // The order n.
    int getSize() const { return this->rows_; }
    using Matrix<T>::getSize;
    Vector<T> getDiagonal() const
        requires detail::hasSquareNumerics<T>;
    // Elements (i, i + 1) and (i + 1, i); n - 1 elements, none for n = 0.
    Vector<T> getUpperDiagonal() const
        requires detail::hasSquareNumerics<T>;
    Vector<T> getLowerDiagonal() const
        requires detail::hasSquareNumerics<T>;
    T trace() const
        requires detail::hasSquareNumerics<T>;
    // Exact comparisons of (i, j) with (j, i), resp. with -(j, i), below the diagonal.
    bool isSymmetric() const
        requires detail::hasSquareNumerics<T>;
    bool isAntisymmetric() const
        requires detail::hasSquareNumerics<T>;
    // For a 3 x 3 matrix: the determinant c2 . (c0 x c1) is not negative; other orders
    // throw the SizeError of the vector product.
    bool isRightHanded() const
        requires detail::hasSquareNumerics<T>;
    // --- End of queries ---
};

#define VOXIRA_EXTERN_SQUARE_MATRIX(T) extern template class SquareMatrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_EXTERN_SQUARE_MATRIX)
#undef VOXIRA_EXTERN_SQUARE_MATRIX

} // namespace voxira
