#include "core/linalg/Matrix.h"

#include <string>
#include <type_traits>

#include "core/linalg/SquareMatrix.h"

namespace voxira {

namespace {

// The types whose pseudo-inverse is refused before any decomposition is tried.
template <class T>
constexpr bool refusesPinverse =
    std::is_same_v<T, bool> || std::is_same_v<T, short> || std::is_same_v<T, unsigned short> ||
    std::is_same_v<T, int> || std::is_same_v<T, unsigned int>;

// The decomposition with both factors; its failures reach the caller as a plain Exception
// with the caller's where text added to the trace.
template <class T>
Vector<T> decompose(const Matrix<T>& a, SquareMatrix<T>& U, SquareMatrix<T>& V, const char* where)
{
    try {
        return a.svd(&U, &V);
    } catch (Exception& e) {
        e.addTrace(where);
        throw Exception(e);
    }
}

// Singular values up to this count as zero.
template <class T> T dropThreshold(const Vector<T>& s, int n)
{
    return Vector<T>::epsilon() * (static_cast<T>(n) * s.max());
}

} // namespace

template <class T> Matrix<T> Matrix<T>::pinverse() const
{
    if constexpr (refusesPinverse<T>) {
        refuseType<T>(std::string("Matrix<") + typeName<T>() + "> Matrix<" + typeName<T>() +
                      ">::pinverse() const");
    } else {
        SquareMatrix<T> U;
        SquareMatrix<T> V;
        const Vector<T> s = decompose(*this, U, V, "Matrix<T> Matrix<T>::pinverse() const");
        if constexpr (isFloating<T>) {
            const int n = rows_;
            const int p = cols_;
            if (p < 1) return Matrix<T>(0, n);
            const T tol = dropThreshold(s, n);
            for (int j = 0; j < p; ++j) {
                T* u = U[j].getData();
                if (s[j] <= tol) {
                    for (int i = 0; i < n; ++i)
                        u[i] = 0;
                } else {
                    for (int i = 0; i < n; ++i)
                        u[i] = u[i] / s[j];
                }
            }
            return V * U.getBlock(0, p - 1, 0, n - 1);
        } else {
            return Matrix<T>(); // not reached: svd refuses the type
        }
    }
}

template <class T> Vector<T> Matrix<T>::solve(const Vector<T>& b) const
{
    SquareMatrix<T> U;
    SquareMatrix<T> V;
    const Vector<T> s = decompose(*this, U, V, "Vector<T> Matrix<T>::solve(...) const");
    if constexpr (isFloating<T>) {
        const int p = cols_;
        if (p < 1) return Vector<T>();
        const T tol = dropThreshold(s, rows_);
        Vector<T> y(p);
        for (int j = 0; j < p; ++j)
            y[j] = s[j] <= tol ? T(0) : U[j].scalarProduct(b) / s[j];
        return V * y;
    } else {
        return Vector<T>(); // not reached: svd refuses the type
    }
}

#define VOXIRA_INSTANTIATE_MATRIX(T) template class Matrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_MATRIX)
#undef VOXIRA_INSTANTIATE_MATRIX

} // namespace voxira
