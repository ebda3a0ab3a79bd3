/*
 * Implements the element-wise arithmetic and the equality of Matrix. In-place operators walk the
 * rows with forEachElement or combineRow and apply element::add, sub, mul or div to each element.
 * Matrix-valued operators either copy the matrix and call the matching in-place operator, or build
 * a new result of the same counts through combineRows. Matrix operands are compared first by their
 * counts and then row by row, so a SizeError may come from either level. Only the members listed
 * at the end are instantiated here, once per element type.
 */
#include <type_traits>

#include "core/foundation/ElementArithmetic.h"
#include "core/linalg/Matrix.h"

namespace voxira {

namespace {

// Applies e = op(e, x) to every element, over each row's own length.
template <class T, class Op> void forEachElement(Vector<T>* rows, int n, Op op)
{
    // Each row is walked over its own length rather than cols_, so the loop follows the storage
    // each row actually has.
    for (int i = 0; i < n; ++i) {
        T* data = rows[i].getData();
        const int size = rows[i].getSize();
        for (int j = 0; j < size; ++j)
            data[j] = op(data[j]);
    }
}

// Combines row a with row b of the same size in place: a[j] = op(a[j], b[j]).
template <class T, class Op> void combineRow(Vector<T>& a, const Vector<T>& b, Op op)
{
    T* x = a.getData();
    const T* y = b.getData();
    // The length comes from a; callers compare b's length with it before calling.
    const int size = a.getSize();
    for (int j = 0; j < size; ++j)
        x[j] = op(x[j], y[j]);
}

} // namespace

// In-place arithmetic

template <class T> void Matrix<T>::operator+=(const Matrix& b)
{
    if (rows_ != b.rows_ || cols_ != b.cols_)
        throwError<SizeError>("void Matrix<T>::operator+=(const Matrix&)",
                              "The dimensions of the two matrices differ");
    // Equal counts do not prove equal row lengths, so each pair of rows is compared again before
    // it is combined.
    for (int i = 0; i < rows_; ++i) {
        if (row_[i].getSize() != b.row_[i].getSize())
            throwError<SizeError>("void Vector<T>::operator+=(const Vector&)",
                                  "Incompatible vector dimensions");
        combineRow(row_[i], b.row_[i], [](T u, T v) { return element::add(u, v); });
    }
}

template <class T> void Matrix<T>::operator-=(const Matrix& b)
{
    if (rows_ != b.rows_ || cols_ != b.cols_)
        throwError<SizeError>("void Matrix<T>::operator-=(const Matrix&)",
                              "The dimensions of the two matrices differ");
    for (int i = 0; i < rows_; ++i) {
        if (row_[i].getSize() != b.row_[i].getSize())
            throwError<SizeError>("void Vector<T>::operator-=(const Vector&)",
                                  "Incompatible vector dimensions");
        combineRow(row_[i], b.row_[i], [](T u, T v) { return element::sub(u, v); });
    }
}

template <class T> void Matrix<T>::operator+=(const T x)
{
    // x is captured by value; the lambda returns the new element, which forEachElement stores
    // back.
    forEachElement(row_, rows_, [x](T e) { return element::add(e, x); });
}

template <class T> void Matrix<T>::operator-=(const T x)
{
    forEachElement(row_, rows_, [x](T e) { return element::sub(e, x); });
}

template <class T> void Matrix<T>::operator*=(const T x)
{
    forEachElement(row_, rows_, [x](T e) { return element::mul(e, x); });
}

template <class T> void Matrix<T>::operator/=(const T x)
{
    // An integer division by zero would stop the program.
    if constexpr (!std::is_floating_point_v<T>) {
        // bool is not a floating type, so a false divisor is refused as well; floating types go on
        // to element::div even with a zero divisor.
        if (x == T(0))
            throwError<MathError>("void Matrix<T>::operator/=(const T)", "Division by zero");
    }
    forEachElement(row_, rows_, [x](T e) { return element::div(e, x); });
}

template <class T> void Matrix<T>::fill(const T value)
{
    for (int i = 0; i < rows_; ++i) {
        T* data = row_[i].getData();
        const int size = row_[i].getSize();
        for (int j = 0; j < size; ++j)
            data[j] = value;
    }
}

template <class T> void Matrix<T>::apply(T (*fn)(T))
{
    // fn serves directly as the operation, so each element e becomes fn(e).
    forEachElement(row_, rows_, fn);
}

// Arithmetic operators

namespace {
template <class T, class Op>
void combineRows(Matrix<T>& r, const Matrix<T>& a, const Matrix<T>& b, const char* vectorWhere,
                 Op op)
{
    // Rows are counted from a; the caller has already checked that b has the same counts.
    for (int i = 0; i < a.getRows(); ++i) {
        const Vector<T>& x = a[i];
        const Vector<T>& y = b[i];
        const int size = x.getSize();
        if (y.getSize() != size)
            throwError<SizeError>(vectorWhere, "Incompatible vector dimensions");
        Vector<T>& target = r[i];
        // The result row takes the length of a's row, so r follows a row by row even where a row's
        // length is not cols_.
        target.setSize(size);
        T* t = target.getData();
        const T* xs = x.getData();
        const T* ys = y.getData();
        for (int j = 0; j < size; ++j)
            t[j] = op(xs[j], ys[j]);
    }
}
} // namespace

template <class T> Matrix<T> Matrix<T>::operator+(const Matrix& b) const
{
    if (rows_ != b.rows_ || cols_ != b.cols_)
        throwError<SizeError>("Matrix<T> Matrix<T>::operator+(const Matrix&) const",
                              "The dimensions of the two matrices differ");
    // r is sized but its elements are not initialised; combineRows writes each one.
    Matrix r(rows_, cols_);
    combineRows(r, *this, b, "Vector Vector<T>::operator+(const Vector&) const",
                [](T u, T v) { return element::add(u, v); });
    return r;
}

template <class T> Matrix<T> Matrix<T>::operator-(const Matrix& b) const
{
    if (rows_ != b.rows_ || cols_ != b.cols_)
        throwError<SizeError>("Matrix<T> Matrix<T>::operator-(const Matrix&) const",
                              "The dimensions of the two matrices differ");
    Matrix r(rows_, cols_);
    combineRows(r, *this, b, "Vector<T> Vector<T>::operator-(const Vector&) const",
                [](T u, T v) { return element::sub(u, v); });
    return r;
}

template <class T> Matrix<T> Matrix<T>::pointwiseProduct(const Matrix& b) const
{
    if (rows_ != b.rows_ || cols_ != b.cols_)
        throwError<SizeError>("Matrix<T> Matrix<T>::pointwiseProduct(const Matrix&) const",
                              "The dimensions of the two matrices differ");
    Matrix r(rows_, cols_);
    // Reads cols_ elements from each row of both operands; row lengths are not compared here.
    for (int i = 0; i < rows_; ++i) {
        T* t = r.row_[i].getData();
        const T* x = row_[i].getData();
        const T* y = b.row_[i].getData();
        for (int j = 0; j < cols_; ++j)
            t[j] = element::mul(x[j], y[j]);
    }
    return r;
}

template <class T> Matrix<T> Matrix<T>::operator+(const T x) const
{
    // Copies the matrix and reuses the in-place operator, so the scalar forms share its element
    // arithmetic.
    Matrix r(*this);
    r += x;
    return r;
}

template <class T> Matrix<T> Matrix<T>::operator-(const T x) const
{
    Matrix r(*this);
    r -= x;
    return r;
}

template <class T> Matrix<T> Matrix<T>::operator*(const T x) const
{
    Matrix r(*this);
    r *= x;
    return r;
}

template <class T> Matrix<T> Matrix<T>::operator/(const T x) const
{
    Matrix r(*this);
    // Through /=, an integer or bool divisor of zero throws MathError before any element changes.
    r /= x;
    return r;
}

template <class T> bool Matrix<T>::operator==(const Matrix& b) const
{
    // Different counts compare unequal at once; two matrices with the same counts and no elements
    // compare equal.
    if (rows_ != b.rows_ || cols_ != b.cols_) return false;
    for (int i = 0; i < rows_; ++i) {
        const int size = row_[i].getSize();
        if (b.row_[i].getSize() != size) return false;
        const T* x = row_[i].getData();
        const T* y = b.row_[i].getData();
        // Uses the element type's own ==, so a NaN on either side makes the matrices unequal.
        for (int j = 0; j < size; ++j)
            if (!(x[j] == y[j])) return false;
    }
    return true;
}

template <class T> bool Matrix<T>::operator!=(const Matrix& b) const
{
    // Defined through operator==, so both share the same size and element rules.
    return !(*this == b);
}

// Because the header declares Matrix<T> extern, each member defined in this file needs an explicit
// instantiation here for every element type, or calls from other files would not link.
#define VOXIRA_INSTANTIATE_MATRIX_ARITHMETIC(T)                                                    \
    template void Matrix<T>::operator+=(const Matrix&);                                            \
    template void Matrix<T>::operator-=(const Matrix&);                                            \
    template void Matrix<T>::operator+=(const T);                                                  \
    template void Matrix<T>::operator-=(const T);                                                  \
    template void Matrix<T>::operator*=(const T);                                                  \
    template void Matrix<T>::operator/=(const T);                                                  \
    template void Matrix<T>::fill(const T);                                                        \
    template void Matrix<T>::apply(T (*)(T));                                                      \
    template Matrix<T> Matrix<T>::operator+(const Matrix&) const;                                  \
    template Matrix<T> Matrix<T>::operator-(const Matrix&) const;                                  \
    template Matrix<T> Matrix<T>::pointwiseProduct(const Matrix&) const;                           \
    template Matrix<T> Matrix<T>::operator+(const T) const;                                        \
    template Matrix<T> Matrix<T>::operator-(const T) const;                                        \
    template Matrix<T> Matrix<T>::operator*(const T) const;                                        \
    template Matrix<T> Matrix<T>::operator/(const T) const;                                        \
    template bool Matrix<T>::operator==(const Matrix&) const;                                      \
    template bool Matrix<T>::operator!=(const Matrix&) const;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_MATRIX_ARITHMETIC)
#undef VOXIRA_INSTANTIATE_MATRIX_ARITHMETIC

} // namespace voxira
