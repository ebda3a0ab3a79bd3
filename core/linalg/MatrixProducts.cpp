#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "core/foundation/ElementArithmetic.h"
#include "core/linalg/Matrix.h"

namespace voxira {

namespace {

// The running sum of a matrix product: extended precision for float and double.
template <class T>
using ProductSum =
    std::conditional_t<std::is_same_v<T, float> || std::is_same_v<T, double>, long double, T>;

// Columns of the right factor whose sums run side by side: four sums, the factor and a
// product fill six of the eight x87 registers.
constexpr int panelWidth = 4;
// Bytes of the left factor's rows that are multiplied with one panel in turn.
constexpr std::size_t rowBlockBytes = 256 * 1024;

// out[t] = sum over k of a[k] * panel[k][t] for the panelWidth columns of a packed panel.
template <class T> void productPanel(const T* a, const T* panel, int inner, T* out)
{
    using Sum = ProductSum<T>;
    Sum s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int k = 0; k < inner; ++k, panel += panelWidth) {
        const Sum x = a[k];
        s0 += x * static_cast<Sum>(panel[0]);
        s1 += x * static_cast<Sum>(panel[1]);
        s2 += x * static_cast<Sum>(panel[2]);
        s3 += x * static_cast<Sum>(panel[3]);
    }
    out[0] = static_cast<T>(s0);
    out[1] = static_cast<T>(s1);
    out[2] = static_cast<T>(s2);
    out[3] = static_cast<T>(s3);
}

// The same for the first `width` columns of a panel (the last, narrower one).
template <class T> void productColumns(const T* a, const T* panel, int inner, int width, T* out)
{
    using Sum = ProductSum<T>;
    for (int t = 0; t < width; ++t) {
        Sum s = 0;
        for (int k = 0; k < inner; ++k)
            s += static_cast<Sum>(a[k]) * static_cast<Sum>(panel[k * panelWidth + t]);
        out[t] = static_cast<T>(s);
    }
}

} // namespace

template <class T> Matrix<T> Matrix<T>::operator*(const Matrix& m) const
{
    if (cols_ != m.rows_)
        throwError<SizeError>("Matrix<T> Matrix<T>::operator*(const Matrix&) const",
                              "The dimensions of the two matrices are not compatible");
    Matrix c(rows_, m.cols_);
    const int inner = std::max(cols_, 0);
    if constexpr (std::is_floating_point_v<T>) {
        // Each element is summed over k in ascending order; the blocking only decides which
        // sums run side by side, so the results are those of the plain triple loop.
        if (m.cols_ < 1) return c;
        // A block of rows meets each panel of panelWidth columns of m, stored k by k, while
        // both are in the cache.
        const std::size_t panelSize = static_cast<std::size_t>(inner) * panelWidth;
        const std::unique_ptr<T[]> panel(new T[std::max<std::size_t>(panelSize, 1)]);
        const int blockRows =
            std::max(1, static_cast<int>(rowBlockBytes / (sizeof(T) * std::max(inner, 1))));
        for (int i0 = 0; i0 < rows_; i0 += blockRows) {
            const int i1 = std::min(rows_, i0 + blockRows);
            for (int j0 = 0; j0 < m.cols_; j0 += panelWidth) {
                const int width = std::min(panelWidth, m.cols_ - j0);
                for (int k = 0; k < inner; ++k) {
                    const T* b = m.row_[k].getData() + j0;
                    T* p = panel.get() + static_cast<std::size_t>(k) * panelWidth;
                    for (int t = 0; t < width; ++t)
                        p[t] = b[t];
                }
                for (int i = i0; i < i1; ++i) {
                    const T* a = row_[i].getData();
                    T* out = c.row_[i].getData() + j0;
                    if (width == panelWidth)
                        productPanel(a, panel.get(), inner, out);
                    else
                        productColumns(a, panel.get(), inner, width, out);
                }
            }
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        for (int i = 0; i < rows_; ++i) {
            const bool* a = row_[i].getData();
            bool* out = c.row_[i].getData();
            for (int j = 0; j < m.cols_; ++j) {
                bool any = false;
                for (int k = 0; k < inner && !any; ++k)
                    any = a[k] && m.row_[k][j];
                out[j] = any;
            }
        }
    } else {
        // Row i of the product gathers a[i][k] times row k of m, k ascending, so that the
        // innermost loop runs along contiguous rows.
        const int cols = m.cols_;
        for (int i = 0; i < rows_; ++i) {
            const T* a = row_[i].getData();
            T* out = c.row_[i].getData();
            for (int j = 0; j < cols; ++j)
                out[j] = 0;
            for (int k = 0; k < inner; ++k) {
                const T x = a[k];
                const T* b = m.row_[k].getData();
                for (int j = 0; j < cols; ++j)
                    out[j] = element::add(out[j], element::mul(x, b[j]));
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
