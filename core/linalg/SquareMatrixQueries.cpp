/*
 * Read-only queries on a square matrix: its three diagonals as new vectors, its trace,
 * exact-equality tests for symmetry and antisymmetry, and a handedness test on its first three
 * columns. Each query reads the elements through row_ and rows_ and leaves the matrix unchanged.
 * The tests compare each element below the diagonal with its mirror above, so each pair is visited
 * once. The class is explicitly instantiated for every square numeric type at the end.
 */
#include "core/linalg/SquareMatrix.h"

namespace voxira {

template <class T>
Vector<T> SquareMatrix<T>::getDiagonal() const
    requires detail::hasSquareNumerics<T>
{
    const int n = this->rows_;
    Vector<T> r(n);
    T* d = r.getData();
    for (int i = 0; i < n; ++i) d[i] = this->row_[i][i];
    return r;
}

// Of the 0 x 0 matrix, the two off-diagonals are empty vectors.
template <class T>
Vector<T> SquareMatrix<T>::getUpperDiagonal() const
    requires detail::hasSquareNumerics<T>
{
    // For a 0 x 0 matrix n is -1, so the size is clamped to 0 and the loop does nothing; for a 3 x
    // 3 matrix the result is (a01, a12).
    const int n = this->rows_ - 1;
    Vector<T> r(n > 0 ? n : 0);
    T* d = r.getData();
    for (int i = 0; i < n; ++i) d[i] = this->row_[i][i + 1];
    return r;
}

template <class T>
Vector<T> SquareMatrix<T>::getLowerDiagonal() const
    requires detail::hasSquareNumerics<T>
{
    const int n = this->rows_ - 1;
    Vector<T> r(n > 0 ? n : 0);
    T* d = r.getData();
    // Element i comes from row i + 1, so a 3 x 3 matrix gives (a10, a21).
    for (int i = 0; i < n; ++i) d[i] = this->row_[i + 1][i];
    return r;
}

template <class T>
T SquareMatrix<T>::trace() const
    requires detail::hasSquareNumerics<T>
{
    // The trace of a 0 x 0 matrix is T(0).
    T sum = T(0);
    for (int i = 0; i < this->rows_; ++i) sum += this->row_[i][i];
    return sum;
}

template <class T>
bool SquareMatrix<T>::isSymmetric() const
    requires detail::hasSquareNumerics<T>
{
    // Starting at i = 1 with j < i visits each strictly lower element once; the diagonal always
    // equals its own mirror, so it is not compared here. Equality is exact, with no tolerance.
    for (int i = 1; i < this->rows_; ++i) {
        const T* ri = this->row_[i].getData();
        for (int j = 0; j < i; ++j)
            if (!(ri[j] == this->row_[j][i])) return false;
    }
    return true;
}

template <class T>
bool SquareMatrix<T>::isAntisymmetric() const
    requires detail::hasSquareNumerics<T>
{
    // Each lower element must exactly equal the negation of its mirror above the diagonal.
    for (int i = 1; i < this->rows_; ++i) {
        const T* ri = this->row_[i].getData();
        for (int j = 0; j < i; ++j)
            if (!(ri[j] == -this->row_[j][i])) return false;
    }
    return true;
}

template <class T>
bool SquareMatrix<T>::isRightHanded() const
    requires detail::hasSquareNumerics<T>
{
    const int n = this->rows_;
    Vector<T> c0(n);
    Vector<T> c1(n);
    Vector<T> c2(n);
    // Columns 1 and 2 exist only from order 3 on; smaller matrices leave those vectors unset,
    // and the vector product refuses any order but 3 before reading them.
    for (int i = 0; i < n; ++i) {
        const T* ri = this->row_[i].getData();
        c0[i] = ri[0];
        if (n > 1) c1[i] = ri[1];
        if (n > 2) c2[i] = ri[2];
    }
    // The triple product c0 x c1 . c2 is compared with zero, so a degenerate set of columns with
    // product 0 counts as right-handed.
    return c0.vectorProduct(c1).scalarProduct(c2) >= T(0);
}

// Explicit instantiation for each type in the square-numeric list, so the templates above need not
// be visible to callers.
#define VOXIRA_INSTANTIATE_SQUARE_MATRIX(T) template class SquareMatrix<T>;
VOXIRA_FOR_EACH_SQUARE_NUMERIC_TYPE(VOXIRA_INSTANTIATE_SQUARE_MATRIX)
#undef VOXIRA_INSTANTIATE_SQUARE_MATRIX

} // namespace voxira
