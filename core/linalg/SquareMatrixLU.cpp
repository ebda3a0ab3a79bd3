/*
 * LU factorisation of a square matrix and the members built on it. luDecomp overwrites the matrix
 * with its Crout factors and records the row exchanges in index. luSolve takes that same matrix
 * and index and turns a right-hand side into the solution. inverse solves for each unit vector in
 * turn on a copy, and determinant multiplies the diagonal of a copy's U by the parity, returning 0
 * when the factorisation throws MathError.
 */
#include "core/linalg/SquareMatrix.h"

#include <cmath>
#include <type_traits>

namespace voxira {

namespace {
// Pivot tolerance of the inverse and the determinant, for every element type.
constexpr long double kPivotTolerance = 2.384185791015625e-6L;

const char* const kLuWhere = "int SquareMatrix<T>::luDecomp(...)";
const char* const kSingular = "This matrix is singular";

template <class T> T magnitude(const T x)
{
    return x < T(0) ? -x : x;
}
} // namespace

template <class T>
int SquareMatrix<T>::luDecomp(Vector<int>& index, const T tolerance)
    requires detail::hasSquareNumerics<T>
{
    if constexpr (std::is_same_v<T, int>) {
        (void)index;
        (void)tolerance;
        refuseType<int>("int SquareMatrix<int>::luDecomp(...)");
    } else {
        const int n = this->rows_;
        // index is resized even for order 0, which returns parity +1 with no exchanges.
        index.setSize(n);
        if (n < 1) return 1;
        Vector<T>* row = this->row_;

        // One work block: the scale factors, then the upper part (rows 0..k-1) of the current
        // column, kept contiguous so that every inner product runs along rows.
        Vector<T> work(2 * n);
        T* scale = work.getData();
        T* col = scale + n;

        // Implicit scaling: each row's largest magnitude.
        for (int i = 0; i < n; ++i) {
            const T* ri = row[i].getData();
            T big = T(0);
            for (int j = 0; j < n; ++j) {
                const T m = magnitude(ri[j]);
                if (m > big) big = m;
            }
            if (big == T(0)) throwError<MathError>(kLuWhere, kSingular);
            scale[i] = T(1) / big;
        }

        int* idx = index.getData();
        int swaps = 0;
        for (int k = 0; k < n; ++k) {
            // Lower part of column k and the pivot search; ties go to the later row.
            T big = T(0);
            int p = -1;
            for (int i = k; i < n; ++i) {
                T* ri = row[i].getData();
                T s = ri[k];
                // col[t] holds U(t, k) from the end of the previous step, so s is the Crout value
                // for (i, k); at k = 0 the sum is empty.
                for (int t = 0; t < k; ++t) s -= ri[t] * col[t];
                ri[k] = s;
                const T scaled = magnitude(s) * scale[i];
                // big starts at 0 and the test is >=, so a column of zeros still picks its last
                // row; with a non-negative tolerance, the test below then reports the zero pivot.
                if (scaled >= big) {
                    big = scaled;
                    p = i;
                }
            }
            // Only candidates that are not numbers leave no pivot row.
            if (p < 0) throwError<MathError>(kLuWhere, kSingular);
            if (p != k) {
                row[k].swap(row[p]);
                ++swaps;
                // Row k's old contents now sit at p, so their scale moves with them; scale[k] is
                // not read again.
                scale[p] = scale[k];
            }
            idx[k] = p;
            const T pivot = row[k][k];
            if (tolerance >= magnitude(pivot)) throwError<MathError>(kLuWhere, kSingular);
            // The last column has no L entries below its pivot and no next column to prepare.
            if (k == n - 1) break;
            for (int i = k + 1; i < n; ++i) row[i][k] = row[i][k] / pivot;
            // Upper part of column k + 1; row 0 keeps its value.
            const int c = k + 1;
            for (int i = 0; i <= k; ++i) {
                T* ri = row[i].getData();
                T s = ri[c];
                for (int t = 0; t < i; ++t) s -= ri[t] * col[t];
                ri[c] = s;
                // col is rewritten from the top down, so col[t] for t < i already holds the new
                // U(t, c) when row i uses it. The next step reads col[0..k] for rows k + 1 onward.
                col[i] = s;
            }
        }
        // For ((0, 1), (1, 0)), step 0 exchanges the rows once, so the parity is -1 and
        // determinant gives -1 * 1 * 1 = -1.
        return swaps % 2 != 0 ? -1 : 1;
    }
}

template <class T>
void SquareMatrix<T>::luSolve(Vector<T>& b, const Vector<int>& index) const
    requires detail::hasSquareNumerics<T>
{
    if constexpr (std::is_same_v<T, int>) {
        (void)b;
        (void)index;
        refuseType<int>("void SquareMatrix<int>::luSolve(...) const");
    } else {
        const int n = this->rows_;
        // Guards against reading or writing outside b or index; the LU form itself is trusted.
        bool valid = b.getSize() >= n && index.getSize() >= n;
        for (int j = 0; valid && j < n; ++j) valid = index[j] >= 0 && index[j] < n;
        if (!valid)
            throwError<SizeError>("void SquareMatrix<T>::luSolve(...) const",
                                  "Incompatible matrix and vector dimensions");
        const Vector<T>* row = this->row_;
        T* x = b.getData();
        const int* idx = index.getData();
        for (int j = 0; j < n; ++j) {
            const int p = idx[j];
            // Applies exchange j to b as it goes, then subtracts L(j, i) x[i] with L's unit
            // diagonal implied. b must therefore be given in the matrix's original row order.
            T sum = x[p];
            x[p] = x[j];
            const T* rj = row[j].getData();
            for (int i = 0; i < j; ++i) sum -= rj[i] * x[i];
            x[j] = sum;
        }
        for (int j = n - 1; j >= 0; --j) {
            const T* rj = row[j].getData();
            T sum = x[j];
            for (int k = j + 1; k < n; ++k) sum -= rj[k] * x[k];
            x[j] = sum / rj[j];
        }
    }
}

template <class T>
SquareMatrix<T> SquareMatrix<T>::inverse() const
    requires detail::hasSquareNumerics<T>
{
    const int n = this->rows_;
    SquareMatrix a(*this);
    SquareMatrix r(n);
    Vector<int> index;
    Vector<T> e(n);
    try {
        a.luDecomp(index, static_cast<T>(kPivotTolerance));
    } catch (MathError& err) {
        err.addTrace("SquareMatrix<T> SquareMatrix<T>::inverse() const");
        throw;
    }
    T* ed = e.getData();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) ed[j] = T(0);
        ed[i] = T(1);
        a.luSolve(e, index);
        for (int j = 0; j < n; ++j) r.row_[j][i] = ed[j];
    }
    return r;
}

template <class T>
T SquareMatrix<T>::determinant() const
    requires detail::hasSquareNumerics<T>
{
    SquareMatrix a(*this);
    Vector<int> index;
    int sign;
    try {
        sign = a.luDecomp(index, static_cast<T>(kPivotTolerance));
    } catch (const MathError&) {
        return T(0);
    }
    // For ((2, 0), (0, 3)) no exchange happens and the result is 1 * 2 * 3 = 6; a pivot at or
    // below the tolerance gives 0 instead.
    T d = static_cast<T>(sign);
    for (int i = 0; i < a.rows_; ++i) d = d * a.row_[i][i];
    return d;
}

#define VOXIRA_INSTANTIATE_SQUARE_MATRIX(T) template class SquareMatrix<T>;
VOXIRA_FOR_EACH_SQUARE_NUMERIC_TYPE(VOXIRA_INSTANTIATE_SQUARE_MATRIX)
#undef VOXIRA_INSTANTIATE_SQUARE_MATRIX

} // namespace voxira
