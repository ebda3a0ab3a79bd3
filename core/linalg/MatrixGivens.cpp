/*
 * Computes Givens rotations and applies them to pairs of rows or columns. givens finds c and s for
 * a pair (a, b); leftGivensTransform rotates rows i and k, rightGivensTransform columns i and k,
 * both through rotatePair, which chooses the arithmetic by element type. Floating types work in
 * long double, char and unsigned char follow the same steps in integer arithmetic, and givens
 * passes any other type to refuseType.
 */
#include "core/linalg/Matrix.h"

#include <cmath>
#include <string>
#include <type_traits>

namespace voxira {

namespace {

// The first element receives x c - y s, the second x s + y c, in the arithmetic the
// element type rotates in: extended precision for the reals, int for the integer types.
template <class T> inline void rotatePair(T& first, T& second, const T& c, const T& s)
{
    if constexpr (isFloating<T>) {
        const long double x = first;
        const long double y = second;
        first = static_cast<T>(x * c - y * s);
        second = static_cast<T>(x * s + y * c);
    } else if constexpr (std::is_same_v<T, bool>) {
        const bool x = first;
        const bool y = second;
        // For bool, products become and, the difference exclusive or and the sum or.
        first = (x && c) != (y && s);
        second = (x && s) || (y && c);
    } else {
        // Widened to int so the products do not wrap at the width of a small T; each result is
        // cast back to T.
        const int x = static_cast<int>(first);
        const int y = static_cast<int>(second);
        first = static_cast<T>(x * static_cast<int>(c) - y * static_cast<int>(s));
        second = static_cast<T>(x * static_cast<int>(s) + y * static_cast<int>(c));
    }
}

} // namespace

template <class T> void Matrix<T>::givens(T& c, T& s, T a, T b)
{
    if constexpr (isFloating<T>) {
        // b = 0 gives the identity rotation and keeps the divisions below from dividing by zero.
        if (b == 0) {
            c = 1;
            s = 0;
        } else if (std::fabs(static_cast<long double>(a)) >
                   std::fabs(static_cast<long double>(b))) {
            // Dividing by the larger magnitude keeps |tau| at most 1, so 1 + tau * tau stays
            // small.
            const long double tau = -static_cast<long double>(b) / a;
            c = static_cast<T>(1.0L / std::sqrt(1.0L + tau * tau));
            s = static_cast<T>(c * tau);
        } else {
            // Example: a = 3, b = 4 gives tau = -0.75, s = 0.8 and c = -0.6; then c a - s b = -5
            // and s a + c b = 0.
            const long double tau = -static_cast<long double>(a) / b;
            s = static_cast<T>(1.0L / std::sqrt(1.0L + tau * tau));
            c = static_cast<T>(s * tau);
        }
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, unsigned char>) {
        // The same steps in integer arithmetic: the factor truncates to 1 for tau = 0, else 0.
        const int ia = a;
        const int ib = b;
        const auto factor = [](T tau) {
            const double t = tau;
            return static_cast<T>(static_cast<int>(1.0 / std::sqrt(1.0 + t * t)));
        };
        if (ib == 0) {
            c = 1;
            s = 0;
        } else if (std::abs(ia) > std::abs(ib)) {
            // Integer division: a = 5, b = 2 gives tau = 0, so c = 1 and s = 0.
            const T tau = static_cast<T>(-ib / ia);
            c = factor(tau);
            s = static_cast<T>(tau * c);
        } else {
            const T tau = static_cast<T>(-ia / ib);
            s = factor(tau);
            c = static_cast<T>(tau * s);
        }
    } else {
        refuseType<T>(std::string("void Matrix<") + typeName<T>() + ">::givens(...)");
    }
}

// c and s are read at every element: they may alias an element of the matrix.
template <class T> void Matrix<T>::leftGivensTransform(const T& c, const T& s, int i, int k)
{
    // Both indices are checked before any row is read.
    if (i < 0 || i >= rows_ || k < 0 || k >= rows_)
        throwError<SizeError>("void Matrix<T>::leftGivensTransform(...)",
                              "Row index outside the matrix");
    T* ri = row_[i].getData();
    T* rk = row_[k].getData();
    for (int j = 0; j < cols_; ++j)
        rotatePair(ri[j], rk[j], c, s);
}

template <class T> void Matrix<T>::rightGivensTransform(const T& c, const T& s, int i, int k)
{
    if (i < 0 || i >= cols_ || k < 0 || k >= cols_)
        throwError<SizeError>("void Matrix<T>::rightGivensTransform(...)",
                              "Column index outside the matrix");
    for (int r = 0; r < rows_; ++r) {
        T* row = row_[r].getData();
        rotatePair(row[i], row[k], c, s);
    }
}

#define VOXIRA_INSTANTIATE_MATRIX(T) template class Matrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_MATRIX)
#undef VOXIRA_INSTANTIATE_MATRIX

} // namespace voxira
