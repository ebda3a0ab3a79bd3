/*
 * Computes eigenvalues and eigenvectors of a symmetric matrix by cyclic Jacobi rotations, reading
 * only the diagonal and the upper triangle. eigenJacobi rotates a private copy, zeroing one
 * off-diagonal element per rotation, while the identity held in vectors becomes the product of all
 * the rotations. rotatePair is the update shared with jacobiRotate. sortEigen can then reorder the
 * pairs, working on the transpose so that each exchange is a swap of row storage.
 */
#include "core/linalg/SquareMatrix.h"

#include <cmath>
#include <type_traits>

namespace voxira {

namespace {
// Sweeps after which a decomposition that has not converged is abandoned; finite symmetric
// input converges in far fewer.
constexpr int kMaxSweeps = 100;

const char* const kEigenWhere = "void SquareMatrix<T>::eigenJacobi(...) const";

// One rotation update of the element pair (x, y), both computed from the old values.
template <class T> inline void rotatePair(T& x, T& y, const T s, const T tau)
{
    const T g = x;
    const T h = y;
    // With tau = s / (1 + c) and c^2 + s^2 = 1, s * tau = 1 - c. So x becomes c*g - s*h and y
    // becomes s*g + c*h, a plane rotation written as corrections to the old values.
    x = g - s * (h + g * tau);
    y = h + s * (g - h * tau);
}

template <class T> T magnitude(const T x)
{
    return x < T(0) ? -x : x;
}

// The transpose of a square matrix, through a general matrix of the transposed shape.
template <class T> SquareMatrix<T> transposed(const SquareMatrix<T>& m)
{
    const int rows = m.getRows();
    const int cols = m.getCols();
    Matrix<T> t(cols, rows);
    for (int i = 0; i < rows; ++i) {
        const T* src = m[i].getData();
        for (int j = 0; j < cols; ++j) t[j][i] = src[j];
    }
    return SquareMatrix<T>(t);
}
} // namespace

template <class T>
void SquareMatrix<T>::jacobiRotate(const int i, const int j, const int k, const int l, const T s,
                                   const T tau)
    requires detail::hasSquareNumerics<T>
{
    rotatePair(this->row_[i][j], this->row_[k][l], s, tau);
}

template <class T>
void SquareMatrix<T>::sortEigen(Vector<T>& values, SquareMatrix& vectors)
    requires detail::hasSquareNumerics<T>
{
    // Eigenvectors become rows so that an exchange swaps row storage.
    SquareMatrix rowsOf = transposed(vectors);
    const int n = values.getSize();
    // Tested before vectors is touched, so a mismatch leaves both arguments unchanged; a shorter
    // values sorts only the first n vectors.
    if (n > rowsOf.rows_)
        throwError<SizeError>("void SquareMatrix<T>::sortEigen(Vector<T>&, SquareMatrix<T>&)",
                              "Incompatible matrix and vector dimensions");
    vectors.swap(rowsOf);
    T* v = values.getData();
    for (int i = 0; i + 1 < n; ++i) {
        // Selection sort, in which the strict > keeps the earliest of equal values, so equal
        // eigenvalues are not exchanged. For (1, 3, 2), step 0 brings 3 to the front and step 1
        // brings 2, giving (3, 2, 1).
        int m = i;
        for (int k = i + 1; k < n; ++k)
            if (v[k] > v[m]) m = k;
        if (m == i) continue;
        const T t = v[i];
        v[i] = v[m];
        v[m] = t;
        vectors.row_[i].swap(vectors.row_[m]);
        // Negating the vector moved down keeps the determinant of the eigenvector matrix.
        T* moved = vectors.row_[m].getData();
        const int size = vectors.row_[m].getSize();
        for (int k = 0; k < size; ++k) moved[k] = -moved[k];
    }
    SquareMatrix columnsOf = transposed(vectors);
    vectors.swap(columnsOf);
}

template <class T>
void SquareMatrix<T>::eigenJacobi(Vector<T>& values, SquareMatrix& vectors, const bool sort) const
    requires detail::hasSquareNumerics<T>
{
    if constexpr (std::is_same_v<T, int>) {
        (void)values, (void)vectors, (void)sort;
        refuseType<int>("SquareMatrix<int> SquareMatrix<int>::eigenJacobi(...) const");
    } else {
        const int n = this->rows_;
        // Only the diagonal and the upper triangle are read; they must be finite, or the
        // sweeps would never end.
        for (int i = 0; i < n; ++i) {
            const T* ri = this->row_[i].getData();
            for (int j = i; j < n; ++j)
                if (!std::isfinite(ri[j]))
                    throwError<MathError>(kEigenWhere, "This matrix has elements that are not finite");
        }

        SquareMatrix a(*this);
        values.setSize(n);
        vectors.setSize(n, n);
        // vectors starts as the identity so that it accumulates the rotations applied to its
        // columns p and q below.
        vectors.setIdentity();

        Vector<T> bv(n);
        Vector<T> zv(n);
        T* b = bv.getData();
        T* z = zv.getData();
        T* d = values.getData();
        Vector<T>* ar = a.row_;
        Vector<T>* vr = vectors.row_;
        for (int i = 0; i < n; ++i) {
            z[i] = T(0);
            // b holds the diagonal as it was at the start of a sweep, and z the sum of the changes
            // h made to each entry during the sweep.
            b[i] = d[i] = ar[i][i];
        }

        for (int sweep = 1;; ++sweep) {
            for (int p = 0; p + 1 < n; ++p) {
                T* rp = ar[p].getData();
                for (int q = p + 1; q < n; ++q) {
                    const T apq = rp[q];
                    if (apq == T(0)) continue;
                    // t is the smaller-magnitude root of t^2 + 2*theta*t - 1 = 0, so |t| <= 1.
                    // theta = 0 takes the else branch and gives t = -1, c = 1/sqrt(2), s =
                    // -1/sqrt(2).
                    const T theta = (d[q] - d[p]) * T(0.5) / apq;
                    T t;
                    if (theta > T(0))
                        t = T(1) / (theta + std::sqrt(theta * theta + T(1)));
                    else
                        t = T(1) / (theta - std::sqrt(theta * theta + T(1)));
                    const T c = T(1) / std::sqrt(t * t + T(1));
                    const T s = t * c;
                    const T tau = s / (T(1) + c);
                    const T h = t * apq;
                    // The rotation is chosen to make (p, q) zero, so that element is stored as
                    // exactly 0, and the diagonal pair moves by h = t * apq.
                    rp[q] = T(0);
                    z[p] -= h;
                    z[q] += h;
                    d[p] -= h;
                    d[q] += h;
                    T* rq = ar[q].getData();
                    // The three loops rotate the rest of rows and columns p and q while staying in
                    // the upper triangle: (k, p) with (k, q) for k < p, (p, k) with (k, q) between
                    // p and q, and (p, k) with (q, k) after q.
                    for (int k = 0; k < p; ++k) {
                        T* rk = ar[k].getData();
                        rotatePair(rk[p], rk[q], s, tau);
                    }
                    for (int k = p + 1; k < q; ++k) rotatePair(rp[k], ar[k][q], s, tau);
                    for (int k = q + 1; k < n; ++k) rotatePair(rp[k], rq[k], s, tau);
                    for (int k = 0; k < n; ++k) {
                        T* vk = vr[k].getData();
                        rotatePair(vk[p], vk[q], s, tau);
                    }
                }
            }

            // d is rebuilt as the sweep-start diagonal plus the summed changes, rather than kept
            // from the running updates.
            for (int i = 0; i < n; ++i) {
                b[i] += z[i];
                d[i] = b[i];
                z[i] = T(0);
            }
            // Order 0 has no off-diagonal to test; order 1 leaves through the zero sum after one
            // sweep.
            if (n < 1) break;

            T offSum = T(0);
            bool finite = true;
            for (int i = 0; i < n; ++i) {
                finite = finite && std::isfinite(d[i]);
                const T* ri = ar[i].getData();
                for (int j = i + 1; j < n; ++j) {
                    finite = finite && std::isfinite(ri[j]);
                    offSum += magnitude(ri[j]);
                }
            }
            if (!finite)
                throwError<MathError>(kEigenWhere, "Non-finite value reached during the sweeps");
            if (offSum == T(0)) break;
            if (sweep == kMaxSweeps)
                throwError<MathError>(kEigenWhere,
                                      formatMessage("No convergence after %d sweeps", kMaxSweeps));
        }

        if (sort) sortEigen(values, vectors);
    }
}

#define VOXIRA_INSTANTIATE_SQUARE_MATRIX(T) template class SquareMatrix<T>;
VOXIRA_FOR_EACH_SQUARE_NUMERIC_TYPE(VOXIRA_INSTANTIATE_SQUARE_MATRIX)
#undef VOXIRA_INSTANTIATE_SQUARE_MATRIX

} // namespace voxira
