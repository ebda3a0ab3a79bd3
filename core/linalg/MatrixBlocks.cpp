/*
 * Copies data between a matrix and its rows, columns and rectangular blocks. paste, setRow and
 * setColumn write into the matrix; getRow, getColumn, getBlock and toVector build new vectors or
 * matrices from it; swapRows exchanges the storage of two rows. paste, setRow, setColumn and
 * toVector compare sizes and throw SizeError on a mismatch.
 */
#include "core/linalg/Matrix.h"

namespace voxira {

template <class T> void Matrix<T>::paste(int row, int column, const Matrix& block)
{
    // Negative positions are refused too: they would write before the first row or column.
    if (row < 0 || column < 0 || row + block.rows_ > rows_ || column + block.cols_ > cols_)
        throwError<SizeError>("void Matrix<T>::paste(...)",
                              "Cannot paste block at specified position");
    if (&block == this) return; // only (0, 0) fits, and it changes nothing
    for (int r = 0; r < block.rows_; ++r) {
        const T* src = block.row_[r].getData();
        // dst starts column elements into the target row, so paste(1, 2, b) puts b(0, 0) at (1, 2)
        // and b(r, c) at (1 + r, 2 + c).
        T* dst = row_[row + r].getData() + column;
        for (int c = 0; c < block.cols_; ++c) dst[c] = src[c];
    }
}

template <class T> void Matrix<T>::setRow(const int i, const Vector<T>& v)
{
    // The length must equal cols_, so assigning the row cannot change its length.
    if (v.getSize() != cols_)
        throwError<SizeError>("void Matrix<T>::setRow(const int,const Vector<T>&)",
                              "Incompatible matrix row and vector dimensions");
    // v may be row i itself, as in setRow(i, m[i]); there is then nothing to copy.
    if (&v == &row_[i]) return;
    row_[i] = v;
}

template <class T> void Matrix<T>::setColumn(const int j, const Vector<T>& v)
{
    if (v.getSize() != rows_)
        throwError<SizeError>("void Matrix<T>::setColumn(const int,const Vector<T>&)",
                              "Incompatible matrix column and vector dimensions");
    const T* x = v.getData();
    for (int i = 0; i < rows_; ++i) row_[i][j] = x[i];
}

template <class T> Vector<T> Matrix<T>::getRow(int i) const
{
    return Vector<T>(row_[i]);
}

template <class T> Vector<T> Matrix<T>::getColumn(int j) const
{
    Vector<T> v(rows_);
    for (int i = 0; i < rows_; ++i) v[i] = row_[i][j];
    return v;
}

template <class T> void Matrix<T>::getColumn(Vector<T>& target, int j) const
{
    // target takes the row count as its length before the column is copied into it.
    target.setSize(rows_);
    for (int i = 0; i < rows_; ++i) target[i] = row_[i][j];
}

template <class T> Matrix<T> Matrix<T>::getBlock(int r1, int r2, int c1, int c2) const
{
    Matrix b;
    // Counts come from inclusive ranges: r1 = 2 and r2 = 4 give 3 rows. An r2 below r1 gives a
    // count below 1, which setSize records without storage, and the block is returned with no
    // rows.
    b.setSize(r2 - r1 + 1, c2 - c1 + 1);
    if (r2 < r1) return b;
    for (int i = r1; i <= r2; ++i) {
        const T* src = row_[i].getData();
        T* dst = b.row_[i - r1].getData();
        for (int j = c1; j <= c2; ++j) dst[j - c1] = src[j];
    }
    return b;
}

template <class T> void Matrix<T>::swapRows(int i, int k)
{
    row_[i].swap(row_[k]);
}

template <class T> Vector<T> Matrix<T>::toVector() const
{
    // Row i goes to offset i * cols_; a 2 x 3 matrix gives total 6 with row 1 at 3 to 5, and the
    // check below refuses any row that would run past total.
    const int total = rows_ > 0 && cols_ > 0 ? rows_ * cols_ : 0;
    // A row longer than the column count (resized through operator[]) does not fit.
    for (int i = 0; i < rows_; ++i)
        if (i * cols_ + row_[i].getSize() > total)
            throwError<SizeError>("Vector Vector<T>::paste(...)",
                                  "Vector to large to be pasted at specified position");
    Vector<T> v(total);
    T* out = v.getData();
    for (int i = 0; i < rows_; ++i) {
        const T* src = row_[i].getData();
        const int size = row_[i].getSize();
        // A row shorter than cols_ writes only its own length, leaving the rest of its span in v
        // unwritten.
        for (int j = 0; j < size; ++j) out[i * cols_ + j] = src[j];
    }
    return v;
}

#define VOXIRA_INSTANTIATE_MATRIX_BLOCKS(T)                                                        \
    template void Matrix<T>::paste(int, int, const Matrix&);                                       \
    template void Matrix<T>::setRow(const int, const Vector<T>&);                                  \
    template void Matrix<T>::setColumn(const int, const Vector<T>&);                               \
    template Vector<T> Matrix<T>::getRow(int) const;                                               \
    template Vector<T> Matrix<T>::getColumn(int) const;                                            \
    template void Matrix<T>::getColumn(Vector<T>&, int) const;                                     \
    template Matrix<T> Matrix<T>::getBlock(int, int, int, int) const;                              \
    template void Matrix<T>::swapRows(int, int);                                                   \
    template Vector<T> Matrix<T>::toVector() const;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_MATRIX_BLOCKS)
#undef VOXIRA_INSTANTIATE_MATRIX_BLOCKS

} // namespace voxira
