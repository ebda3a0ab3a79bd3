/*
 * Solves tridiagonal systems given as three diagonals (d the main one, u above, l below), in place
 * on the right-hand side. checkBand validates the sizes, then solveBand runs Thomas elimination.
 * tridiagInverse reuses the same recurrences to fill this matrix with the full inverse, one column
 * at a time. cyclicTridiagSolve adds a bottom-left corner alpha and a top-right corner beta: it
 * runs two band solves on a modified diagonal and combines them with a Sherman–Morrison
 * correction. For T = int every entry point refuses the type instead.
 */
#include "core/linalg/SquareMatrix.h"

#include <type_traits>

namespace voxira {

namespace {
const char* const kSolveWhere = "void SquareMatrix<T>::tridiagSolve(...)";
const char* const kNullPivot = "Null pivoting element found.";

// Absolute value by comparison, so it works for every instantiated T without a type-specific
// library call.
template <class T> T magnitude(const T x)
{
    return x < T(0) ? -x : x;
}

// Rejects diagonals that would make the solvers read or write outside the vectors:
// an empty diagonal, off-diagonals shorter than n - 1 or a right-hand side shorter than n.
template <class T>
void checkBand(const char* where, const Vector<T>& d, const Vector<T>& u, const Vector<T>& l,
               const Vector<T>* x)
{
    const int n = d.getSize();
    // With n = 1 the off-diagonals may be empty, because n - 1 is 0.
    if (n < 1 || u.getSize() < n - 1 || l.getSize() < n - 1 || (x && x->getSize() < n))
        throwError<SizeError>(where, "Incompatible matrix and vector dimensions");
}

// Thomas elimination on vectors whose sizes have been checked.
template <class T>
void solveBand(T* x, const T* d, const T* u, const T* l, const int n)
{
    // On entry x holds the right-hand side and on exit the solution. A pivot whose magnitude is at
    // most epsilon throws MathError. Example: d = (2, 2), u = (1), l = (1), x = (3, 3) gives
    // pivots 2 and 1.5 and g = (0.5). The forward sweep gives x = (1.5, 1), and the back sweep
    // gives x = (1, 1).
    const T eps = Vector<T>::epsilon();
    T b = d[0];
    if (magnitude(b) <= eps) throwError<MathError>(kSolveWhere, kNullPivot);
    x[0] = x[0] / b;
    // g keeps u[j] / pivot for the back sweep; for n = 1 it is empty and neither loop runs.
    Vector<T> gv(n - 1);
    T* g = gv.getData();
    for (int j = 1; j < n; ++j) {
        g[j - 1] = u[j - 1] / b;
        b = d[j] - l[j - 1] * g[j - 1];
        if (magnitude(b) <= eps) throwError<MathError>(kSolveWhere, kNullPivot);
        x[j] = (x[j] - l[j - 1] * x[j - 1]) / b;
    }
    // Back substitution, from the second-to-last row upwards, using the stored ratios.
    for (int j = n - 2; j >= 0; --j) x[j] = x[j] - g[j] * x[j + 1];
}
} // namespace

template <class T>
void SquareMatrix<T>::tridiagSolve(Vector<T>& x, const Vector<T>& d, const Vector<T>& u,
                                   const Vector<T>& l)
    requires detail::hasSquareNumerics<T>
{
    // The compile-time branch keeps the int instantiation from compiling the division-based
    // solver; the casts silence unused-parameter warnings.
    if constexpr (std::is_same_v<T, int>) {
        (void)x, (void)d, (void)u, (void)l;
        refuseType<int>("void SquareMatrix<int>::tridiagSolve(...)");
    } else {
        checkBand(kSolveWhere, d, u, l, &x);
        solveBand(x.getData(), d.getData(), u.getData(), l.getData(), d.getSize());
    }
}

template <class T>
void SquareMatrix<T>::tridiagInverse(const Vector<T>& d, const Vector<T>& u, const Vector<T>& l)
    requires detail::hasSquareNumerics<T>
{
    if constexpr (std::is_same_v<T, int>) {
        (void)d, (void)u, (void)l;
        refuseType<int>("void SquareMatrix<int>::tridiagInverse(...)");
    } else {
        const char* const where = "void SquareMatrix<T>::tridiagInverse(...)";
        checkBand<T>(where, d, u, l, nullptr);
        const int n = d.getSize();
        // Sizes are checked before this resize, so a SizeError leaves the matrix untouched; a zero
        // pivot throws only after the resize.
        setSize(n, n);
        const T eps = Vector<T>::epsilon();
        const T* dd = d.getData();
        const T* uu = u.getData();
        const T* ll = l.getData();

        // Factor the transpose: pivots p, multipliers m.
        Vector<T> pv(n);
        Vector<T> mv(n - 1);
        T* p = pv.getData();
        T* m = mv.getData();
        p[0] = dd[0];
        if (magnitude(p[0]) <= eps)
            throwError<Exception>(where, "Null pivoting element found. Try another inversion method.");
        for (int j = 1; j < n; ++j) {
            m[j - 1] = uu[j - 1] / p[j - 1];
            p[j] = dd[j] - m[j - 1] * ll[j - 1];
            if (magnitude(p[j]) <= eps)
                throwError<Exception>(where,
                                      "Null pivoting element found. Try another inversion method.");
        }

        // Column i solves A x = e_i; it is built contiguously, then stored.
        Vector<T> colv(n);
        T* col = colv.getData();
        Vector<T>* row = this->row_;
        for (int i = 0; i < n; ++i) {
            // Forward substitution on e_i: entries above i stay 0 because the right-hand side is 0
            // there. Example: d = (2, 2), u = l = (1) gives p = (2, 1.5) and m = (0.5); column 0
            // becomes (0.5, -1/3), then (2/3, -1/3) after the back sweep.
            for (int r = 0; r < i; ++r) col[r] = T(0);
            col[i] = T(1) / p[i];
            for (int k = i; k < n - 1; ++k) col[k + 1] = -col[k] * ll[k] / p[k + 1];
            for (int r = n - 2; r >= 0; --r) col[r] = col[r] - m[r] * col[r + 1];
            // The buffer is reused for every column and then copied into column i of the rows.
            for (int r = 0; r < n; ++r) row[r][i] = col[r];
        }
    }
}

template <class T>
void SquareMatrix<T>::cyclicTridiagSolve(Vector<T>& x, const Vector<T>& d, const Vector<T>& u,
                                         const Vector<T>& l, const T alpha, const T beta)
    requires detail::hasSquareNumerics<T>
{
    if constexpr (std::is_same_v<T, int>) {
        (void)x, (void)d, (void)u, (void)l, (void)alpha, (void)beta;
        refuseType<int>("void SquareMatrix<int>::cyclicTridiagSolve(...)");
    } else {
        const char* const where = "void SquareMatrix<T>::cyclicTridiagSolve(...)";
        checkBand(where, d, u, l, &x);
        const int n = d.getSize();
        const T* dd = d.getData();
        // Splitting off the corner terms as (gamma, 0, ..., alpha)(1, 0, ..., beta / gamma)^T
        // restores alpha at the bottom-left and beta at the top-right.
        const T gamma = -dd[0];
        const T e = beta / gamma;

        // bb is a copy of d with that rank-one term subtracted at both ends, so d itself stays
        // unchanged.
        Vector<T> bbv(d);
        T* bb = bbv.getData();
        bb[0] = dd[0] - gamma;
        bb[n - 1] = bb[n - 1] - alpha * e;
        T* xx = x.getData();
        solveBand(xx, bb, u.getData(), l.getData(), n);

        Vector<T> zv(n);
        T* z = zv.getData();
        for (int i = 0; i < n; ++i) z[i] = T(0);
        z[0] = gamma;
        z[n - 1] = alpha;
        // z solves the same modified band against the vector (gamma, 0, ..., alpha).
        solveBand(z, bb, u.getData(), l.getData(), n);

        // Sherman–Morrison: the denominator is 1 + v.z and the factor is v.x, with v = (1, 0, ...,
        // e).
        const T den = (T(1) + z[0]) + e * z[n - 1];
        if (magnitude(den) <= Vector<T>::epsilon())
            throwError<MathError>(where, "Singular cyclic tridiagonal matrix.");
        const T f = (e * xx[n - 1] + xx[0]) / den;
        for (int i = 0; i < n; ++i) xx[i] = xx[i] - f * z[i];
    }
}

#define VOXIRA_INSTANTIATE_SQUARE_MATRIX(T) template class SquareMatrix<T>;
VOXIRA_FOR_EACH_SQUARE_NUMERIC_TYPE(VOXIRA_INSTANTIATE_SQUARE_MATRIX)
#undef VOXIRA_INSTANTIATE_SQUARE_MATRIX

} // namespace voxira
