#include "core/registration/RadialBasisSystem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/foundation/Parallel.h"
#include "core/linalg/SquareMatrix.h"

extern "C" {
// LAPACK and BLAS, Fortran calling convention: hidden character lengths last.
double dlansy_(const char* norm, const char* uplo, const int* n, const double* a, const int* lda,
               double* work, std::size_t, std::size_t);
void dsycon_(const char* uplo, const int* n, const double* a, const int* lda, const int* ipiv,
             const double* anorm, double* rcond, double* work, int* iwork, int* info,
             std::size_t);
void dsytrs2_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda,
              const int* ipiv, double* b, const int* ldb, double* work, int* info, std::size_t);
void dsytf2_(const char* uplo, const int* n, double* a, const int* lda, int* ipiv, int* info,
             std::size_t);
int ilaenv_(const int* ispec, const char* name, const char* opts, const int* n1, const int* n2,
            const int* n3, const int* n4, std::size_t, std::size_t);
void dcopy_(const int* n, const double* x, const int* incx, double* y, const int* incy);
void dswap_(const int* n, double* x, const int* incx, double* y, const int* incy);
void dscal_(const int* n, const double* alpha, double* x, const int* incx);
int idamax_(const int* n, const double* x, const int* incx);
void dgemv_(const char* trans, const int* m, const int* n, const double* alpha, const double* a,
            const int* lda, const double* x, const int* incx, const double* beta, double* y,
            const int* incy, std::size_t);
void dgemm_(const char* transa, const char* transb, const int* m, const int* n, const int* k,
            const double* alpha, const double* a, const int* lda, const double* b, const int* ldb,
            const double* beta, double* c, const int* ldc, std::size_t, std::size_t);
}

namespace voxira {

namespace {

const char* const solveWhere = "Matrix<T> RadialBasisSystem<T>::solve(const Matrix<T>&)";
const char* const inverseWhere = "Matrix<T> RadialBasisSystem<T>::solveByInverse(const Matrix<T>&) const";
const char* const singularMessage = "This matrix is singular";


// A column-major array addressed with 1-based indices, as the factorisation below is written.
struct Columns {
    double* data;
    int ld;
    double* at(int i, int j) const
    {
        return data + (static_cast<std::ptrdiff_t>(j) - 1) * ld + (i - 1);
    }
    double& operator()(int i, int j) const { return *at(i, j); }
};

constexpr int unitStep = 1;
constexpr double minusOne = -1.0;
constexpr double plusOne = 1.0;

void copyColumn(int n, const double* x, int incx, double* y, int incy)
{
    dcopy_(&n, x, &incx, y, &incy);
}

void swapColumns(int n, double* x, int incx, double* y, int incy)
{
    dswap_(&n, x, &incx, y, &incy);
}

int largestMagnitude(int n, const double* x)
{
    return idamax_(&n, x, &unitStep);
}

// y := y - A x, A m x n of leading dimension lda, x of step incx.
void subtractProduct(int m, int n, const double* a, int lda, const double* x, int incx, double* y)
{
    const char trans = 'N';
    dgemv_(&trans, &m, &n, &minusOne, a, &lda, x, &incx, &plusOne, y, &unitStep, 1);
}

// One panel of the blocked Bunch-Kaufman factorisation of the upper triangle of the leading
// n x n block of a, in the steps and BLAS calls of LAPACK's dlasyf, so that it gives dsytrf's
// bits: columns n, n - 1, ... are factorised into w (n x nb) until nb - 1 or nb of them are
// done, then the columns before them are updated, one block of nb columns per piece (each
// block written by its piece alone, the BLAS calls the same as in one loop). Returns the
// number of columns done; info: the first zero pivot's column, or 0.
int factorisePanel(int n, int nb, Columns a, int* ipiv, Columns w, int& info)
{
    info = 0;
    const double alpha = (1.0 + std::sqrt(17.0)) / 8.0;
    int k = n;
    int kw = 0;
    for (;;) {
        kw = nb + k - n;
        if ((k <= n - nb + 1 && nb < n) || k < 1) break;
        copyColumn(k, a.at(1, k), 1, w.at(1, kw), 1);
        if (k < n)
            subtractProduct(k, n - k, a.at(1, k + 1), a.ld, w.at(k, kw + 1), w.ld, w.at(1, kw));
        int kstep = 1;
        const double absakk = std::fabs(w(k, kw));
        int imax = 0;
        double colmax = 0;
        if (k > 1) {
            imax = largestMagnitude(k - 1, w.at(1, kw));
            colmax = std::fabs(w(imax, kw));
        }
        int kp = k;
        if (std::max(absakk, colmax) == 0.0) {
            if (info == 0) info = k;
        } else {
            if (!(absakk >= alpha * colmax)) {
                copyColumn(imax, a.at(1, imax), 1, w.at(1, kw - 1), 1);
                copyColumn(k - imax, a.at(imax, imax + 1), a.ld, w.at(imax + 1, kw - 1), 1);
                if (k < n)
                    subtractProduct(k, n - k, a.at(1, k + 1), a.ld, w.at(imax, kw + 1), w.ld,
                                    w.at(1, kw - 1));
                int jmax = imax + largestMagnitude(k - imax, w.at(imax + 1, kw - 1));
                double rowmax = std::fabs(w(jmax, kw - 1));
                if (imax > 1) {
                    jmax = largestMagnitude(imax - 1, w.at(1, kw - 1));
                    rowmax = std::max(rowmax, std::fabs(w(jmax, kw - 1)));
                }
                if (absakk >= alpha * colmax * (colmax / rowmax)) {
                    kp = k;
                } else if (std::fabs(w(imax, kw - 1)) >= alpha * rowmax) {
                    kp = imax;
                    copyColumn(k, w.at(1, kw - 1), 1, w.at(1, kw), 1);
                } else {
                    kp = imax;
                    kstep = 2;
                }
            }
            const int kk = k - kstep + 1;
            const int kkw = nb + kk - n;
            if (kp != kk) {
                a(kp, k) = a(kk, k);
                copyColumn(k - 1 - kp, a.at(kp + 1, kk), 1, a.at(kp, kp + 1), a.ld);
                copyColumn(kp, a.at(1, kk), 1, a.at(1, kp), 1);
                swapColumns(n - kk + 1, a.at(kk, kk), a.ld, a.at(kp, kk), a.ld);
                swapColumns(n - kk + 1, w.at(kk, kkw), w.ld, w.at(kp, kkw), w.ld);
            }
            if (kstep == 1) {
                copyColumn(k, w.at(1, kw), 1, a.at(1, k), 1);
                const double r1 = 1.0 / a(k, k);
                const int count = k - 1;
                dscal_(&count, &r1, a.at(1, k), &unitStep);
            } else {
                if (k > 2) {
                    double d21 = w(k - 1, kw);
                    const double d11 = w(k, kw) / d21;
                    const double d22 = w(k - 1, kw - 1) / d21;
                    const double t = 1.0 / (d11 * d22 - 1.0);
                    d21 = t / d21;
                    for (int j = 1; j <= k - 2; ++j) {
                        a(j, k - 1) = d21 * (d11 * w(j, kw - 1) - w(j, kw));
                        a(j, k) = d21 * (d22 * w(j, kw) - w(j, kw - 1));
                    }
                }
                a(k - 1, k - 1) = w(k - 1, kw - 1);
                a(k - 1, k) = w(k - 1, kw);
                a(k, k) = w(k, kw);
            }
        }
        if (kstep == 1) {
            ipiv[k - 1] = kp;
        } else {
            ipiv[k - 1] = -kp;
            ipiv[k - 2] = -kp;
        }
        k -= kstep;
    }

    // A11 := A11 - U12 W^T, the blocks of nb columns from the last one down.
    const int done = n - k;
    const std::size_t blocks = k >= 1 ? static_cast<std::size_t>((k - 1) / nb + 1) : 0;
    Parallel::forEach(blocks, [&](std::size_t b) {
        const int j = ((k - 1) / nb - static_cast<int>(b)) * nb + 1;
        const int jb = std::min(nb, k - j + 1);
        for (int jj = j; jj <= j + jb - 1; ++jj)
            subtractProduct(jj - j + 1, done, a.at(j, k + 1), a.ld, w.at(jj, kw + 1), w.ld,
                            a.at(j, jj));
        const int rows = j - 1;
        const char no = 'N';
        const char transposed = 'T';
        dgemm_(&no, &transposed, &rows, &jb, &done, &minusOne, a.at(1, k + 1), &a.ld,
               w.at(j, kw + 1), &w.ld, &plusOne, a.at(1, j), &a.ld, 1, 1);
    });

    // U12 in standard form: the interchanges in columns k + 1 to n partly undone.
    int j = k + 1;
    while (j <= n) {
        const int jj = j;
        int jp = ipiv[j - 1];
        if (jp < 0) {
            jp = -jp;
            ++j;
        }
        ++j;
        if (jp != jj && j <= n) swapColumns(n - j + 1, a.at(jp, j), a.ld, a.at(jj, j), a.ld);
    }
    return n - k;
}

// The factorisation of LAPACK's dsytrf on the upper triangle of the n x n array, with its
// block size: panels from the last column down, the leading block of at most nb columns
// unblocked. Returns the first zero pivot's column (1-based), or 0.
int factoriseUpper(int n, double* data, int* ipiv)
{
    const char uplo = 'U';
    const int blockSpec = 1;
    const int unused = -1;
    int nb = ilaenv_(&blockSpec, "DSYTRF", &uplo, &n, &unused, &unused, &unused, 6, 1);
    // The workspace always holds n nb, so the block size is never cut down.
    if (nb < 2) nb = n;
    std::vector<double> work(nb < n ? static_cast<std::size_t>(n) * nb : 0);
    const Columns a{data, n};
    const Columns w{work.data(), n};
    int info = 0;
    for (int k = n; k >= 1;) {
        int done = 0;
        int panelInfo = 0;
        if (k > nb) {
            done = factorisePanel(k, nb, a, ipiv, w, panelInfo);
        } else {
            dsytf2_(&uplo, &k, data, &n, ipiv, &panelInfo, 1);
            done = k;
        }
        if (info == 0 && panelInfo > 0) info = panelInfo;
        k -= done;
    }
    return info;
}

} // namespace

template <class T>
RadialBasisSystem<T>::RadialBasisSystem(int order)
    : order_(order > 0 ? order : 0),
      elements_(new Element[static_cast<std::size_t>(order_) * static_cast<std::size_t>(order_)])
{
    const std::size_t count = static_cast<std::size_t>(order_) * static_cast<std::size_t>(order_);
    Parallel::forRanges(count, std::size_t(1) << 18, [&](std::size_t begin, std::size_t end) {
        std::fill(elements_.get() + begin, elements_.get() + end, Element(0));
    });
}

template <class T> void RadialBasisSystem<T>::checkRightHandSides(const Matrix<T>& rhs) const
{
    if (rhs.getCols() != order_)
        throwError<SizeError>(solveWhere, "The dimensions of the two matrices are not compatible");
}

template <class T> Matrix<T> RadialBasisSystem<T>::solve(const Matrix<T>& rhs)
{
    if constexpr (std::is_same_v<T, long double>) {
        return solveByInverse(rhs);
    } else {
        checkRightHandSides(rhs);
        const int n = order_;
        const int count = rhs.getRows();
        Matrix<T> result(count, n);
        if (n == 0 || count == 0) return result;

        using E = Element;
        // Column k of the Fortran array b is row k of rhs.
        std::vector<E> b(static_cast<std::size_t>(n) * count);
        for (int k = 0; k < count; ++k)
            for (int j = 0; j < n; ++j)
                b[static_cast<std::size_t>(k) * n + j] = static_cast<E>(rhs(k, j));

        static_assert(std::is_same_v<E, double>, "the factorisation is written for double");
        const char uplo = 'U';
        const char norm = '1';
        std::vector<E> normWork(n);
        const E anorm = dlansy_(&norm, &uplo, &n, elements_.get(), &n, normWork.data(), 1, 1);

        // dsysv's steps: dsytrf, then dsytrs2 with its workspace of n.
        std::vector<int> pivots(n);
        int info = factoriseUpper(n, elements_.get(), pivots.data());
        if (info > 0) throwError<MathError>(solveWhere, singularMessage);
        std::vector<E> work(n);
        dsytrs2_(&uplo, &n, &count, elements_.get(), &n, pivots.data(), b.data(), &n, work.data(),
                 &info, 1);
        if (info < 0) throwError<ProgramError>(solveWhere, "Invalid argument to the solver");

        // A factorisation without an exact zero pivot can still be singular up to rounding,
        // as when two rows are equal but are reduced in different orders.
        E rcond = 0;
        std::vector<E> conWork(2 * static_cast<std::size_t>(n));
        std::vector<int> conInts(n);
        dsycon_(&uplo, &n, elements_.get(), &n, pivots.data(), &anorm, &rcond, conWork.data(),
                conInts.data(), &info, 1);
        if (!(rcond >= std::numeric_limits<E>::epsilon()))
            throwError<MathError>(solveWhere, singularMessage);

        for (int k = 0; k < count; ++k)
            for (int j = 0; j < n; ++j)
                result(k, j) = static_cast<T>(b[static_cast<std::size_t>(k) * n + j]);
        return result;
    }
}

template <class T> Matrix<T> RadialBasisSystem<T>::solveByInverse(const Matrix<T>& rhs) const
{
    if (rhs.getCols() != order_)
        throwError<SizeError>(inverseWhere, "The dimensions of the two matrices are not compatible");
    const int n = order_;
    SquareMatrix<T> L(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            L(i, j) = static_cast<T>((*this)(i, j));
    const SquareMatrix<T> inverse = L.inverse();
    // L^-1 is symmetric up to rounding: the kernel weights take its columns and the rest its
    // rows, as the fit has always done.
    const int count = rhs.getRows();
    const int kernels = count > 0 ? n - count - 1 : n;
    Matrix<T> result(count, n);
    for (int k = 0; k < count; ++k)
        for (int a = 0; a < n; ++a) {
            T s = T(0);
            if (a < kernels)
                for (int m = 0; m < n; ++m)
                    s += inverse(m, a) * rhs(k, m);
            else
                for (int m = 0; m < n; ++m)
                    s += inverse(a, m) * rhs(k, m);
            result(k, a) = s;
        }
    return result;
}

#define VOXIRA_INSTANTIATE_RADIAL_BASIS_SYSTEM(T) template class RadialBasisSystem<T>;
VOXIRA_FOR_EACH_FLOAT_TYPE(VOXIRA_INSTANTIATE_RADIAL_BASIS_SYSTEM)
#undef VOXIRA_INSTANTIATE_RADIAL_BASIS_SYSTEM

} // namespace voxira
