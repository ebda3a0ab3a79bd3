#include <type_traits>

#include "core/foundation/ElementArithmetic.h"
#include "core/linalg/Matrix.h"

namespace voxira {

namespace {

// The running sum of a matrix product: extended precision for float and double.
template <class T>
using ProductSum =
    std::conditional_t<std::is_same_v<T, float> || std::is_same_v<T, double>, long double, T>;

} // namespace

template <class T> Matrix<T> Matrix<T>::operator*(const Matrix& m) const
{
    if (cols_ != m.rows_)
        throwError<SizeError>("Matrix<T> Matrix<T>::operator*(const Matrix&) const",
                              "The dimensions of the two matrices are not compatible");
    using Sum = ProductSum<T>;
    Matrix c(rows_, m.cols_);
    for (int i = 0; i < rows_; ++i) {
        const T* a = row_[i].getData();
        T* out = c.row_[i].getData();
        for (int j = 0; j < m.cols_; ++j) {
            if constexpr (std::is_same_v<T, bool>) {
                bool any = false;
                for (int k = 0; k < cols_ && !any; ++k)
                    any = a[k] && m.row_[k][j];
                out[j] = any;
            } else if constexpr (std::is_floating_point_v<T>) {
                Sum s = 0;
                for (int k = 0; k < cols_; ++k)
                    s += static_cast<Sum>(a[k]) * static_cast<Sum>(m.row_[k][j]);
                out[j] = static_cast<T>(s);
            } else {
                T s = 0;
                for (int k = 0; k < cols_; ++k)
                    s = element::add(s, element::mul(a[k], m.row_[k][j]));
                out[j] = s;
            }
        }
    }
    return c;
}

template <class T> void Matrix<T>::operator*=(const Matrix& m)
{
    if (m.rows_ != cols_)
        throwError<SizeError>("void Matrix<T>::operator*=(const Matrix&)",
                              "The dimensions of the two matrices are not compatible");
    const Matrix p = *this * m;
    *this = p;
}

template <class T> Vector<T> Matrix<T>::operator*(const Vector<T>& v) const
{
    if (v.getSize() != cols_)
        throwError<SizeError>("Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                              "Incompatible vector and matrix dimensions");
    Vector<T> w(rows_);
    const T* x = v.getData();
    for (int i = 0; i < rows_; ++i) {
        const T* a = row_[i].getData();
        T s = 0;
        for (int k = 0; k < cols_; ++k)
            s = element::add(s, element::mul(a[k], x[k]));
        w[i] = s;
    }
    return w;
}

template <class T> Matrix<T> Matrix<T>::transpose() const
{
    Matrix r(cols_, rows_);
    for (int i = 0; i < rows_; ++i) {
        const T* a = row_[i].getData();
        for (int j = 0; j < cols_; ++j)
            r.row_[j][i] = a[j];
    }
    return r;
}

template <class T> Matrix<T> Matrix<T>::operator-() const
{
    Matrix r(rows_, cols_);
    for (int i = 0; i < rows_; ++i) {
        const int size = row_[i].getSize();
        r.row_[i].setSize(size);
        const T* a = row_[i].getData();
        T* out = r.row_[i].getData();
        for (int j = 0; j < size; ++j)
            out[j] = element::neg(a[j]);
    }
    return r;
}

#define VOXIRA_INSTANTIATE_MATRIX_PRODUCTS(T)                                                      \
    template Matrix<T> Matrix<T>::operator*(const Matrix&) const;                                  \
    template void Matrix<T>::operator*=(const Matrix&);                                            \
    template Vector<T> Matrix<T>::operator*(const Vector<T>&) const;                               \
    template Matrix<T> Matrix<T>::transpose() const;                                               \
    template Matrix<T> Matrix<T>::operator-() const;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_MATRIX_PRODUCTS)
#undef VOXIRA_INSTANTIATE_MATRIX_PRODUCTS

} // namespace voxira
