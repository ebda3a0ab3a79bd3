/*
 * Construction, resizing and the whole-matrix initialisers of SquareMatrix, built on the storage
 * and resizing of Matrix<T>. Every resize here goes through the two-argument setSize override,
 * which refuses unequal counts before Matrix<T>::setSize runs. The filling members can therefore
 * write on the assumption of an n x n matrix.
 */
#include "core/linalg/SquareMatrix.h"

#include <string>

namespace voxira {

template <class T> SquareMatrix<T>::SquareMatrix(const int n)
{
    Matrix<T>::setSize(n, n);
}

template <class T> SquareMatrix<T>::SquareMatrix(const SquareMatrix& other) : Matrix<T>(other) {}

template <class T> SquareMatrix<T>::SquareMatrix(const Matrix<T>& m)
{
    // Tested before this object is sized, so a non-square m throws a SizeError that carries the
    // class's default message.
    if (m.getRows() != m.getCols()) {
        SizeError e;
        e.setWhere("SquareMatrix<T>::SquareMatrix(const Matrix<T>&)");
        throw e;
    }
    Matrix<T>::setSize(m.getRows(), m.getRows());
    for (int i = 0; i < this->rows_; ++i) this->row_[i] = m[i];
}

template <class T>
SquareMatrix<T>::SquareMatrix(const T w, const T x, const T y, const T z, const bool homogeneous)
    requires detail::hasSquareNumerics<T>
{
    // The homogeneous border is written first; the 3 x 3 block below is filled in the same way for
    // both sizes.
    if (homogeneous) {
        Matrix<T>::setSize(4, 4);
        for (int i = 0; i < 3; ++i) {
            this->row_[i][3] = 0;
            this->row_[3][i] = 0;
        }
        this->row_[3][3] = 1;
    } else {
        Matrix<T>::setSize(3, 3);
    }
    Vector<T>* r = this->row_;
    // Every entry is quadratic in (w, x, y, z), so the result is the squared norm times the
    // rotation: (1, 0, 0, 0) gives the identity, (2, 0, 0, 0) gives four times it, and the zero
    // quaternion gives the zero block.
    r[0][0] = w * w + x * x - y * y - z * z;
    r[0][1] = 2 * (x * y - w * z);
    r[0][2] = 2 * (x * z + w * y);
    r[1][0] = 2 * (x * y + w * z);
    r[1][1] = w * w - x * x + y * y - z * z;
    r[1][2] = 2 * (y * z - w * x);
    r[2][0] = 2 * (x * z - w * y);
    r[2][1] = 2 * (y * z + w * x);
    r[2][2] = w * w - x * x - y * y + z * z;
}

template <class T> SquareMatrix<T>::~SquareMatrix() = default;

template <class T> SquareMatrix<T>& SquareMatrix<T>::operator=(const SquareMatrix& other)
{
    Matrix<T>::operator=(other);
    return *this;
}

template <class T> void SquareMatrix<T>::setSize(const int n, const int p)
{
    if (n != p)
        throwError<SizeError>("void SquareMatrix<T>::setSize(const int, const int)",
                              "Arguments n and p have distinct values.");
    Matrix<T>::setSize(n, n);
}

template <class T> void SquareMatrix<T>::setSize(const int n)
{
    setSize(n, n);
}

namespace {

// Shared by both setIdentity members: clang 14 instantiates constrained members for every
// type of the class and would refuse a call from one to the other there.
template <class T> void fillIdentity(Matrix<T>& m)
{
    m.setZeros();
    for (int i = 0; i < m.getRows(); ++i)
        m(i, i) = 1;
}

} // namespace

template <class T>
void SquareMatrix<T>::setIdentity(const int n)
    requires detail::hasSquareNumerics<T>
{
    setSize(n, n);
    fillIdentity(*this);
}

template <class T>
void SquareMatrix<T>::setIdentity()
    requires detail::hasSquareNumerics<T>
{
    // No resize happens, so an empty matrix stays empty.
    fillIdentity(*this);
}

template <class T>
void SquareMatrix<T>::setZeros(const int n)
    requires detail::hasSquareNumerics<T>
{
    setSize(n, n);
    Matrix<T>::setZeros();
}

template <class T>
void SquareMatrix<T>::setOnes(const int n)
    requires detail::hasSquareNumerics<T>
{
    setSize(n, n);
    Matrix<T>::setOnes();
}

template <class T>
void SquareMatrix<T>::setHilbert(const int n)
    requires detail::hasSquareNumerics<T>
{
    if constexpr (std::is_same_v<T, int>) {
        refuseType<int>("void SquareMatrix<int>::setHilbert(const int)");
    } else {
        // For n <= 0 the current order is kept, so setHilbert(0) refills the existing matrix. At
        // order 3, row 0 is 1, 1/2, 1/3 and row 1 is 1/2, 1/3, 1/4.
        if (n > 0) setSize(n, n);
        for (int i = 0; i < this->rows_; ++i) {
            T* row = this->row_[i].getData();
            for (int j = 0; j < this->cols_; ++j) row[j] = T(1) / T(i + j + 1);
        }
    }
}

// Explicit instantiation for every element type, matching the extern template declarations of the
// header.
#define VOXIRA_INSTANTIATE_SQUARE_MATRIX(T) template class SquareMatrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_SQUARE_MATRIX)
#undef VOXIRA_INSTANTIATE_SQUARE_MATRIX

} // namespace voxira
