/*
 * Fits least-squares polynomials in the three stages that fit chains. monomialBasis lists every
 * monomial of the degree. gramSchmidt makes the monomials orthogonal under the discrete inner
 * product over the sample points. approximate adds each basis polynomial weighted by its
 * projection coefficient. Both later stages skip polynomials whose squared norm at the points is
 * at most a size times epsilon: the basis size in gramSchmidt and the term count in approximate,
 * which are equal along fit.
 */
#include "core/linalg/Polynomial.h"

#include <cmath>
#include <iostream>

#include "core/linalg/Matrix.h"

namespace voxira {

template <class T>
void Polynomial<T>::monomialBasis(int degree, int dimension, std::vector<Polynomial>& out)
{
    const int n = numTerms(degree, dimension);
    // resize keeps existing entries, but setSize zeroes each one below, so no stale coefficient
    // survives.
    out.resize(n);
    for (int i = 0; i < n; ++i) {
        out[i].setSize(degree, dimension);
        // Entry 0 sets the last coefficient, the constant. Example: degree 1, dimension 2 orders
        // the coefficients x0, x1, 1, so entries 0, 1, 2 are 1, x1, x0.
        out[i].coefficients_[n - 1 - i] = T(1);
    }
}

template <class T>
void Polynomial<T>::gramSchmidt(const std::vector<Polynomial>& basis, const std::vector<Vector<T>>& points,
                                std::vector<Polynomial>& out)
{
    const char* where = "void Polynomial<T>::gramSchmidt(...)";
    const int n = static_cast<int>(basis.size());
    const int m = static_cast<int>(points.size());
    if (n == 0) throwError<SizeError>(where, "The basis is empty");
    if (m == 0) throwError<SizeError>(where, "There are no sample points");
    for (int i = 1; i < n; ++i) {
        if (basis[i].degree_ != basis[0].degree_) throwError<SizeError>(where, "Degree mismatch");
        if (basis[i].dimension_ != basis[0].dimension_) throwError<SizeError>(where, "Dimension mismatch");
    }
    for (int i = 1; i < m; ++i)
        if (points[i].getSize() != points[0].getSize()) throwError<SizeError>(where, "Size mismatch");
    // The points must have exactly as many coordinates as there are variables, although evaluate
    // would accept more.
    if (points[0].getSize() != basis[0].dimension_) throwError<SizeError>(where, "Dimension mismatch");

    // Row k holds the values of orthogonal polynomial k at the points, so that
    // projections update the cached values instead of evaluating again.
    std::vector<T> norms(n, T(0));
    Matrix<T> values(n, m);
    const T tau = static_cast<T>(n) * Vector<T>::epsilon();
    out.resize(n);
    unsigned int discarded = 0;
    try {
        for (int k = 0; k < n; ++k) {
            Polynomial& pk = out[k];
            // Assignment gives pk the basis entry's shape and coefficients, and its values at
            // every point then fill row k.
            pk = basis[k];
            T* rk = values[k].getData();
            for (int j = 0; j < m; ++j) rk[j] = pk.evaluate(points[j]);
            T* ck = pk.coefficients_.getData();
            const int terms = pk.coefficients_.getSize();
            // Modified Gram-Schmidt: each projection uses row k as already reduced.
            for (int i = 0; i < k; ++i) {
                // Discarded predecessors are skipped, since dividing by a norm this small would
                // swamp row k.
                if (norms[i] <= tau) continue;
                const T* ri = values[i].getData();
                T d = T(0);
                for (int j = 0; j < m; ++j) d += rk[j] * ri[j];
                // c = <pk, qi> / <qi, qi> over the points. Removing the same c from the
                // coefficients and from the cached values keeps row k equal to pk at the points.
                const T c = d / norms[i];
                const T* ci = out[i].coefficients_.getData();
                for (int t = 0; t < terms; ++t) ck[t] -= c * ci[t];
                for (int j = 0; j < m; ++j) rk[j] -= c * ri[j];
            }
            T s = T(0);
            for (int j = 0; j < m; ++j) s += rk[j] * rk[j];
            norms[k] = s;
            // A discarded polynomial stays in out with its small residue; later projections skip
            // it by its norm.
            if (s <= tau) ++discarded;
        }
    } catch (Exception& e) {
        // The trace gains this function's name before a copy of the exception propagates.
        e.addTrace(where);
        throw Exception(e);
    }

    if (discarded > 0) {
        std::cerr << "Polynomial<T>::gramSchmidt(...): warning: " << discarded << " polynomial(s) discarded."
                  << std::endl;
        if constexpr (std::is_same_v<T, long double>) std::cerr << "epsilon = " << tau << std::endl;
        else std::cerr << "epsilon = " << static_cast<double>(tau) << std::endl;
    }
}

template <class T>
void Polynomial<T>::approximate(const std::vector<Polynomial>& basis, const std::vector<Vector<T>>& points,
                                const Vector<T>& values)
{
    const char* where = "void Polynomial<T>::approximate(const vector<Polynomial>&,const vector<Vector<T> >&,"
                        "const Vector<T>&)";
    const int m = static_cast<int>(points.size());
    if (m != values.getSize()) throwError<SizeError>(where, "Sizes of input vectors x and y differ.");
    if (basis.empty()) throwError<SizeError>(where, "The basis is empty");
    // setSize zeroes this polynomial in the first entry's shape. An entry of any other shape makes
    // += throw.
    setSize(basis[0].degree_, basis[0].dimension_);
    const T tau = static_cast<T>(getNumTerms()) * Vector<T>::epsilon();
    for (int j = static_cast<int>(basis.size()) - 1; j >= 0; --j) {
        Polynomial p(basis[j]);
        T a = T(0), b = T(0);
        for (int i = 0; i < m; ++i) {
            const T v = p.evaluate(points[i]);
            a += v * values[i];
            b += v * v;
        }
        // Example: a basis holding only the constant 1, with values 2 and 4 at two points, gives a
        // = 6 and b = 2, so the mean 3 is added. With no points b is 0 and the result stays zero.
        if (std::fabs(b) > tau) {
            p *= a / b;
            *this += p;
        }
    }
}

template <class T>
void Polynomial<T>::fit(const std::vector<Vector<T>>& points, const Vector<T>& values, int degree)
{
    if (points.empty()) throwError<SizeError>("void Polynomial<T>::fit(...)", "There are no sample points");
    std::vector<Polynomial> basis, orthogonal;
    // The first point sets the dimension, and gramSchmidt then requires every point to have that
    // size.
    monomialBasis(degree, points[0].getSize(), basis);
    gramSchmidt(basis, points, orthogonal);
    approximate(orthogonal, points, values);
}

#define VOXIRA_INSTANTIATE_APPROXIMATION(T)                                                               \
    template void Polynomial<T>::monomialBasis(int, int, std::vector<Polynomial<T>>&);                    \
    template void Polynomial<T>::gramSchmidt(const std::vector<Polynomial<T>>&,                           \
                                             const std::vector<Vector<T>>&, std::vector<Polynomial<T>>&); \
    template void Polynomial<T>::approximate(const std::vector<Polynomial<T>>&,                           \
                                             const std::vector<Vector<T>>&, const Vector<T>&);            \
    template void Polynomial<T>::fit(const std::vector<Vector<T>>&, const Vector<T>&, int);
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_APPROXIMATION)
#undef VOXIRA_INSTANTIATE_APPROXIMATION

} // namespace voxira
