/*
 * Fills diagonals and bands of a square matrix without changing its order. Each member checks the
 * vector sizes against the current order before writing anything, so a mismatch throws SizeError
 * and leaves every element as it was. The set members then clear the whole matrix with zeroRows
 * and write their bands, while the paste members overwrite only the positions of one diagonal.
 * This file is instantiated for the four numeric types only.
 */
#include "core/linalg/SquareMatrix.h"

namespace voxira {

namespace {
const char* const kIncompatible = "Incompatible matrix and vector dimensions";

// Throws a SizeError that keeps the class's default message.
[[noreturn]] void throwUndocumentedSizeError(const char* where)
{
    SizeError e;
    e.setWhere(where);
    throw e;
}

// Every element of the first n row vectors becomes 0.
template <class T> void zeroRows(Vector<T>* rows, const int n)
{
    for (int i = 0; i < n; ++i) {
        T* row = rows[i].getData();
        const int size = rows[i].getSize();
        for (int j = 0; j < size; ++j) row[j] = T(0);
    }
}
} // namespace


template <class T>
void SquareMatrix<T>::setDiagonal(const Vector<T>& d)
    requires detail::hasSquareNumerics<T>
{
    if (d.getSize() != this->rows_)
        throwUndocumentedSizeError("void SquareMatrix<T>::setDiagonal(const Vector<T>&)");
    zeroRows(this->row_, this->rows_);
    const T* dd = d.getData();
    for (int i = 0; i < this->rows_; ++i) this->row_[i][i] = dd[i];
}

template <class T>
void SquareMatrix<T>::setDiagonal(const T value)
    requires detail::hasSquareNumerics<T>
{
    // There is no size test: the value lands on every diagonal position of the current order, and
    // on none for order 0.
    zeroRows(this->row_, this->rows_);
    for (int i = 0; i < this->rows_; ++i) this->row_[i][i] = value;
}

template <class T>
void SquareMatrix<T>::pasteDiagonal(const Vector<T>& d)
    requires detail::hasSquareNumerics<T>
{
    if (d.getSize() != this->rows_)
        throwError<SizeError>("void SquareMatrix<T>::pasteDiagonal(...)", kIncompatible);
    const T* dd = d.getData();
    for (int i = 0; i < d.getSize(); ++i) this->row_[i][i] = dd[i];
}

template <class T>
void SquareMatrix<T>::pasteLowerDiagonal(const Vector<T>& v)
    requires detail::hasSquareNumerics<T>
{
    // v has n - 1 entries: at order 4, a three-element v fills (1, 0), (2, 1) and (3, 2).
    if (v.getSize() + 1 != this->rows_)
        throwError<SizeError>("void SquareMatrix<T>::pasteLowerDiagonal(...)", kIncompatible);
    const T* vv = v.getData();
    for (int i = 0; i < v.getSize(); ++i) this->row_[i + 1][i] = vv[i];
}

template <class T>
void SquareMatrix<T>::pasteUpperDiagonal(const Vector<T>& v)
    requires detail::hasSquareNumerics<T>
{
    if (v.getSize() + 1 != this->rows_)
        throwError<SizeError>("void SquareMatrix<T>::pasteUpperDiagonal(...)", kIncompatible);
    const T* vv = v.getData();
    for (int i = 0; i < v.getSize(); ++i) this->row_[i][i + 1] = vv[i];
}

template <class T>
void SquareMatrix<T>::pasteLowerDiagonal2(const Vector<T>& v)
    requires detail::hasSquareNumerics<T>
{
    // v has two fewer entries than the order: at order 4, v[0] goes to (2, 0) and v[1] to (3, 1).
    if (v.getSize() + 2 != this->rows_)
        throwError<SizeError>("void SquareMatrix<T>::pasteLowerDiagonal2(...)", kIncompatible);
    const T* vv = v.getData();
    for (int i = 0; i < v.getSize(); ++i) this->row_[i + 2][i] = vv[i];
}

template <class T>
void SquareMatrix<T>::pasteUpperDiagonal2(const Vector<T>& v)
    requires detail::hasSquareNumerics<T>
{
    if (v.getSize() + 2 != this->rows_)
        throwError<SizeError>("void SquareMatrix<T>::pasteUpperDiagonal2(...)", kIncompatible);
    const T* vv = v.getData();
    for (int i = 0; i < v.getSize(); ++i) this->row_[i][i + 2] = vv[i];
}

template <class T>
void SquareMatrix<T>::setLowerBidiagonal(const Vector<T>& d, const Vector<T>& l)
    requires detail::hasSquareNumerics<T>
{
    const int n = this->rows_;
    // Order 0 never passes, since l would need size -1, so the final write to (n - 1, n - 1)
    // always has a row to go to.
    if (n != d.getSize() || n != l.getSize() + 1)
        throwUndocumentedSizeError(
            "void SquareMatrix<T>::setLowerBidiagonal(const Vector<T>&, const Vector<T>&)");
    zeroRows(this->row_, this->rows_);
    Vector<T>* r = this->row_;
    // The loop writes d[0..n-2] beside their band entries; the last diagonal element has no band
    // entry after it and is written once the loop ends. At order 3 this gives (0,0)=d0, (1,0)=l0,
    // (1,1)=d1, (2,1)=l1, then (2,2)=d2.
    for (int i = 0; i + 1 < n; ++i) {
        r[i][i] = d[i];
        r[i + 1][i] = l[i];
    }
    r[n - 1][n - 1] = d[n - 1];
}

template <class T>
void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>& d, const Vector<T>& u)
    requires detail::hasSquareNumerics<T>
{
    const int n = this->rows_;
    if (n != d.getSize() || n != u.getSize() + 1)
        throwUndocumentedSizeError(
            "void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>&, const Vector<T>&)");
    zeroRows(this->row_, this->rows_);
    Vector<T>* r = this->row_;
    for (int i = 0; i + 1 < n; ++i) {
        r[i][i] = d[i];
        r[i][i + 1] = u[i];
    }
    r[n - 1][n - 1] = d[n - 1];
}

template <class T>
void SquareMatrix<T>::setTridiagonal(const Vector<T>& d, const Vector<T>& u, const Vector<T>& l)
    requires detail::hasSquareNumerics<T>
{
    const int n = this->rows_;
    // At order 1, u and l are both empty and only (0, 0) is written.
    if (n != d.getSize() || n != u.getSize() + 1 || n != l.getSize() + 1)
        throwUndocumentedSizeError("void SquareMatrix<T>::setTridiagonal(...)");
    zeroRows(this->row_, this->rows_);
    Vector<T>* r = this->row_;
    for (int i = 0; i + 1 < n; ++i) {
        r[i][i] = d[i];
        r[i][i + 1] = u[i];
        r[i + 1][i] = l[i];
    }
    r[n - 1][n - 1] = d[n - 1];
}

// Only the four numeric types are instantiated, because every member here carries the
// hasSquareNumerics constraint.
#define VOXIRA_INSTANTIATE_SQUARE_MATRIX(T) template class SquareMatrix<T>;
VOXIRA_FOR_EACH_SQUARE_NUMERIC_TYPE(VOXIRA_INSTANTIATE_SQUARE_MATRIX)
#undef VOXIRA_INSTANTIATE_SQUARE_MATRIX

} // namespace voxira
