#include "core/linalg/Matrix.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <string>

#include "core/linalg/SquareMatrix.h"

namespace voxira {

namespace {

const char* const svdWhere = "Vector<T> Matrix<T>::svd(...) const";

// Squares beyond the range of T make the tolerance or the values meaningless.
const char* const overflowMessage = "Cannot perform svd of a matrix whose squared norm overflows";

// Sweeps allowed per column before the iteration is given up; finite input of sane
// magnitude needs a few per column.
constexpr long sweepsPerColumn = 75;

template <class T> T absolute(T x)
{
    return std::fabs(x);
}

// The eigenvalue of the trailing 2 x 2 block of S^T S over rows and columns up to b that is
// closer to its last diagonal entry (the Wilkinson shift), in the arithmetic of T.
template <class T> T wilkinsonShift(const SquareMatrix<T>& S, int b)
{
    const T f = b >= 2 ? S(b - 2, b - 1) : T(0);
    const T dm = S(b - 1, b - 1);
    const T em = S(b - 1, b);
    const T dn = S(b, b);
    const T t11 = dm * dm + f * f;
    const T t12 = dm * em;
    const T t22 = dn * dn + em * em;
    const T tau = t11 + t22;
    const T delta = t11 - t22;
    const T w = 2 * t12;
    const T ad = absolute(delta);
    const T aw = absolute(w);
    const T m = ad > aw ? ad : aw;
    const T q = ad > aw ? aw : ad;
    T r = 0;
    if (m != 0) {
        const T ratio = q / m;
        r = m * std::sqrt(1 + ratio * ratio);
    }
    const T half = static_cast<T>(0.5);
    const T lambda1 = (tau - r) * half;
    const T lambda2 = (tau + r) * half;
    return absolute(lambda1 - t22) > absolute(lambda2 - t22) ? lambda2 : lambda1;
}

} // namespace

template <class T> Vector<T> Matrix<T>::svd(SquareMatrix<T>* U, SquareMatrix<T>* V) const
{
    if constexpr (!isFloating<T>) {
        refuseType<T>(std::string("Matrix<") + typeName<T>() + "> Matrix<" + typeName<T>() +
                      ">::svd(...) const");
    } else {
        const T eps = Vector<T>::epsilon();
        const int n = rows_;
        const int p = cols_;
        if (n < p) throwError<SizeError>(svdWhere, "Cannot perform svd of (n,p) matrix with p > n");
        // The sweeps converge only on finite values.
        for (int i = 0; i < n; ++i) {
            const T* a = row_[i].getData();
            for (int j = 0; j < p; ++j)
                if (!std::isfinite(a[j]))
                    throwError<MathError>(
                        svdWhere, "Cannot perform svd of a matrix with a NaN or infinite entry");
        }

        // Bidiagonalise a copy; the iteration works on its leading p x p block.
        SquareMatrix<T> S(p);
        if (n == p) {
            for (int i = 0; i < p; ++i)
                S[i] = row_[i];
            S.householderBidiag(U, V);
        } else {
            // The copy is only workspace: its rows view one block of storage instead of taking
            // an allocation each.
            std::unique_ptr<T[]> storage(new T[static_cast<std::size_t>(n) * p]);
            Matrix<T> B;
            B.row_ = new Vector<T>[n];
            B.rows_ = n;
            B.cols_ = p;
            for (int i = 0; i < n; ++i) {
                T* dst = storage.get() + static_cast<std::size_t>(i) * p;
                const T* src = row_[i].getData();
                for (int j = 0; j < p; ++j)
                    dst[j] = src[j];
                B.row_[i].~Vector<T>();
                new (&B.row_[i]) Vector<T>(ShallowView{}, dst, p);
            }
            B.householderBidiag(U, V);
            for (int i = 0; i < p; ++i) {
                const T* src = B[i].getData();
                T* dst = S[i].getData();
                for (int j = 0; j < p; ++j)
                    dst[j] = src[j];
            }
        }

        T ee = 0;
        for (int k = 0; k + 1 < p; ++k)
            ee = ee + S(k, k + 1) * S(k, k + 1);
        T dd = 0;
        for (int k = 0; k < p; ++k)
            dd = dd + S(k, k) * S(k, k);
        const T tol = eps * std::sqrt(ee + dd);

        const long maxSweeps = sweepsPerColumn * p;
        long sweeps = 0;
        for (;;) {
            // Deflation: superdiagonal entries negligible against their neighbours.
            for (int j = 0; j + 1 < p; ++j)
                if (eps * (absolute(S(j, j)) + absolute(S(j + 1, j + 1))) > absolute(S(j, j + 1)))
                    S(j, j + 1) = 0;

            // The active block a..b: the last run of non-zero superdiagonal entries.
            if (p == 1) break;
            int b = 0;
            for (int q = p - 1; q >= 1; --q)
                if (S(q - 1, q) != 0) {
                    b = q;
                    break;
                }
            if (b == 0) break;
            int a = b - 1;
            while (a > 0 && S(a - 1, a) != 0)
                --a;
            // An infinite tolerance would take every diagonal entry for negligible.
            if (!std::isfinite(tol)) throwError<MathError>(svdWhere, overflowMessage);
            if (++sweeps > maxSweeps)
                throwError<MathError>(svdWhere,
                                      formatMessage("No convergence after %ld sweeps", maxSweeps));

            bool chased = false;
            T c;
            T s;
            // A negligible diagonal entry inside the block: rotate its row's superdiagonal
            // entry out to the right.
            for (int k = a; k < b; ++k) {
                if (!(tol > absolute(S(k, k)))) continue;
                chased = true;
                for (int m = k + 1; m < p; ++m) {
                    givens(c, s, S(m, m), S(k, m));
                    S(m, m) = c * S(m, m) - s * S(k, m);
                    S(k, m) = 0;
                    if (m < p - 1) {
                        S(k, m + 1) = s * S(m, m + 1);
                        S(m, m + 1) = c * S(m, m + 1);
                    }
                    if (U) U->leftGivensTransform(c, s, m, k);
                }
            }
            // A negligible last diagonal entry: rotate its column's entry upward.
            if (tol > absolute(S(b, b))) {
                chased = true;
                for (int j = b - 1; j >= 0; --j) {
                    givens(c, s, S(j, j), S(j, b));
                    S(j, j) = c * S(j, j) - s * S(j, b);
                    S(j, b) = 0;
                    if (j > 0) {
                        S(j - 1, b) = s * S(j - 1, j);
                        S(j - 1, j) = c * S(j - 1, j);
                    }
                    if (V) V->rightGivensTransform(c, s, j, b);
                }
            }
            if (chased) continue;

            // Golub-Kahan step with the Wilkinson shift, chasing the bulge down the block.
            const T mu = wilkinsonShift(S, b);
            T y = S(a, a) * S(a, a) - mu;
            T z = S(a, a) * S(a, a + 1);
            for (int k = a; k < b; ++k) {
                givens(c, s, y, z);
                S.rightGivensTransform(c, s, k, k + 1);
                if (V) V->rightGivensTransform(c, s, k, k + 1);
                y = S(k, k);
                z = S(k + 1, k);
                givens(c, s, y, z);
                S.leftGivensTransform(c, s, k, k + 1);
                if (U) U->leftGivensTransform(c, s, k, k + 1);
                if (k < b - 1) {
                    y = S(k, k + 1);
                    z = S(k, k + 2);
                }
            }
        }

        Vector<T> values(p);
        for (int j = 0; j < p; ++j)
            if (!std::isfinite(S(j, j))) throwError<MathError>(svdWhere, overflowMessage);
        for (int j = 0; j < p; ++j) {
            values[j] = S(j, j);
            if (values[j] < 0) {
                values[j] = -values[j];
                if (U) {
                    T* u = (*U)[j].getData();
                    for (int i = 0; i < n; ++i)
                        u[i] = -u[i];
                }
            }
        }
        return values;
    }
}

#define VOXIRA_INSTANTIATE_MATRIX(T) template class Matrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_MATRIX)
#undef VOXIRA_INSTANTIATE_MATRIX

} // namespace voxira
