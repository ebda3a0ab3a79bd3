/*
 * Manages the storage of Matrix: row_ owns an array of row vectors and rows_ and cols_ record the
 * requested counts. The constructors, copy assignment and fill-to-size calls go through setSize,
 * which releases the old rows before building new ones unless the counts are unchanged. Moves and
 * swaps exchange the three members and copy no element.
 */
#include "core/linalg/Matrix.h"

#include <utility>

namespace voxira {

template <class T> Matrix<T>::Matrix(const int n, const int p)
{
    // The call is qualified, and during construction it would reach this class's setSize in any
    // case, never a derived override.
    Matrix<T>::setSize(n, p);
}

template <class T> Matrix<T>::Matrix(const Vector<T>& v, const bool row)
{
    const int size = v.getSize();
    if (row) {
        Matrix<T>::setSize(1, size);
        row_[0] = v;
    } else {
        Matrix<T>::setSize(size, 1);
        for (int i = 0; i < size; ++i) row_[i][0] = v[i];
    }
}

template <class T> Matrix<T>::Matrix(const Matrix& m)
{
    Matrix<T>::setSize(m.rows_, m.cols_);
    for (int i = 0; i < rows_; ++i) row_[i] = m.row_[i];
}

template <class T> Matrix<T>::Matrix(Matrix&& m) noexcept
{
    // The members start as 0, 0 and null, so the swap hands m the empty state; deleting its null
    // array in the destructor does nothing.
    std::swap(rows_, m.rows_);
    std::swap(cols_, m.cols_);
    std::swap(row_, m.row_);
}

template <class T> Matrix<T>::~Matrix()
{
    delete[] row_;
}

template <class T> void Matrix<T>::release()
{
    delete[] row_; // destroys the rows last to first
    row_ = nullptr;
    rows_ = 0;
    cols_ = 0;
}

template <class T> Matrix<T>& Matrix<T>::operator=(const Matrix& m)
{
    if (&m == this) return *this;
    // When the counts already match, setSize keeps the existing rows and only their values are
    // overwritten; otherwise the old rows are released first.
    setSize(m.rows_, m.cols_);
    for (int i = 0; i < rows_; ++i) row_[i] = m.row_[i];
    return *this;
}

template <class T> void Matrix<T>::swap(Matrix& m)
{
    std::swap(rows_, m.rows_);
    std::swap(cols_, m.cols_);
    std::swap(row_, m.row_);
}

template <class T> void Matrix<T>::setSize(const int n, const int p)
{
    if (n == rows_ && p == cols_) return;
    release();
    // After release row_ is null, so setSize(0, 5) records 0 x 5 with no storage at all.
    if (n < 1) {
        rows_ = n;
        cols_ = p;
        return;
    }
    // Should an allocation fail, the matrix stays empty rather than pointing at released rows.
    Vector<T>* rows = new Vector<T>[n];
    // A row that fails to take its length frees the whole new array before the exception goes on.
    try {
        for (int i = 0; i < n; ++i) rows[i].setSize(p);
    } catch (...) {
        delete[] rows;
        throw;
    }
    row_ = rows;
    rows_ = n;
    cols_ = p;
}

template <class T> void Matrix<T>::setSize(const Vector<int>& size)
{
    // A size vector of fewer than two elements stands for missing counts of 0.
    const int n = size.getSize() > 0 ? size[0] : 0;
    const int p = size.getSize() > 1 ? size[1] : 0;
    // For example {3} gives 3 x 0, and an empty vector gives 0 x 0.
    setSize(n, p);
}

namespace {
template <class T> void fillRows(Vector<T>* rows, int n, T value)
{
    for (int i = 0; i < n; ++i) {
        T* data = rows[i].getData();
        const int size = rows[i].getSize();
        for (int j = 0; j < size; ++j) data[j] = value;
    }
}
} // namespace

template <class T> void Matrix<T>::setZeros()
{
    fillRows(row_, rows_, static_cast<T>(0));
}

template <class T> void Matrix<T>::setOnes()
{
    fillRows(row_, rows_, static_cast<T>(1));
}

template <class T> void Matrix<T>::setZeros(const int n, const int p)
{
    setSize(n, p);
    setZeros();
}

template <class T> void Matrix<T>::setOnes(const int n, const int p)
{
    setSize(n, p);
    setOnes();
}

template <class T> Vector<int> Matrix<T>::getSize() const
{
    // Returned as {rows, cols}, the layout setSize(const Vector<int>&) reads back.
    Vector<int> size(2);
    size[0] = rows_;
    size[1] = cols_;
    return size;
}

// Explicitly instantiates the class for each element type; the header declares the same set
// extern, so other files use these instances.
#define VOXIRA_INSTANTIATE_MATRIX(T) template class Matrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_MATRIX)
#undef VOXIRA_INSTANTIATE_MATRIX

} // namespace voxira
