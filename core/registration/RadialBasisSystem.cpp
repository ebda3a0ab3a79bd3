#include "core/registration/RadialBasisSystem.h"

#include <cstddef>
#include <limits>
#include <type_traits>

#include "core/foundation/Exception.h"
#include "core/linalg/SquareMatrix.h"

extern "C" {
// LAPACK, Fortran calling convention: hidden character lengths last.
void dsysv_(const char* uplo, const int* n, const int* nrhs, double* a, const int* lda, int* ipiv,
            double* b, const int* ldb, double* work, const int* lwork, int* info, std::size_t);
void ssysv_(const char* uplo, const int* n, const int* nrhs, float* a, const int* lda, int* ipiv,
            float* b, const int* ldb, float* work, const int* lwork, int* info, std::size_t);
double dlansy_(const char* norm, const char* uplo, const int* n, const double* a, const int* lda,
               double* work, std::size_t, std::size_t);
float slansy_(const char* norm, const char* uplo, const int* n, const float* a, const int* lda,
              float* work, std::size_t, std::size_t);
void dsycon_(const char* uplo, const int* n, const double* a, const int* lda, const int* ipiv,
             const double* anorm, double* rcond, double* work, int* iwork, int* info,
             std::size_t);
void ssycon_(const char* uplo, const int* n, const float* a, const int* lda, const int* ipiv,
             const float* anorm, float* rcond, float* work, int* iwork, int* info, std::size_t);
}

namespace voxira {

namespace {

const char* const solveWhere = "Matrix<T> RadialBasisSystem<T>::solve(const Matrix<T>&)";
const char* const inverseWhere = "Matrix<T> RadialBasisSystem<T>::solveByInverse(const Matrix<T>&) const";
const char* const singularMessage = "This matrix is singular";

// The LAPACK routines of one precision.
template <class T> struct Lapack;

template <> struct Lapack<double> {
    static void sysv(const char* uplo, const int* n, const int* nrhs, double* a, const int* lda,
                     int* ipiv, double* b, const int* ldb, double* work, const int* lwork, int* info)
    {
        dsysv_(uplo, n, nrhs, a, lda, ipiv, b, ldb, work, lwork, info, 1);
    }
    static double lansy(const char* norm, const char* uplo, const int* n, const double* a,
                        const int* lda, double* work)
    {
        return dlansy_(norm, uplo, n, a, lda, work, 1, 1);
    }
    static void sycon(const char* uplo, const int* n, const double* a, const int* lda,
                      const int* ipiv, const double* anorm, double* rcond, double* work, int* iwork,
                      int* info)
    {
        dsycon_(uplo, n, a, lda, ipiv, anorm, rcond, work, iwork, info, 1);
    }
};

template <> struct Lapack<float> {
    static void sysv(const char* uplo, const int* n, const int* nrhs, float* a, const int* lda,
                     int* ipiv, float* b, const int* ldb, float* work, const int* lwork, int* info)
    {
        ssysv_(uplo, n, nrhs, a, lda, ipiv, b, ldb, work, lwork, info, 1);
    }
    static float lansy(const char* norm, const char* uplo, const int* n, const float* a,
                       const int* lda, float* work)
    {
        return slansy_(norm, uplo, n, a, lda, work, 1, 1);
    }
    static void sycon(const char* uplo, const int* n, const float* a, const int* lda,
                      const int* ipiv, const float* anorm, float* rcond, float* work, int* iwork,
                      int* info)
    {
        ssycon_(uplo, n, a, lda, ipiv, anorm, rcond, work, iwork, info, 1);
    }
};

} // namespace

template <class T>
RadialBasisSystem<T>::RadialBasisSystem(int order)
    : order_(order > 0 ? order : 0),
      elements_(static_cast<std::size_t>(order_) * static_cast<std::size_t>(order_), Element(0))
{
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

        const char uplo = 'U';
        const char norm = '1';
        std::vector<E> normWork(n);
        const E anorm = Lapack<E>::lansy(&norm, &uplo, &n, elements_.data(), &n, normWork.data());

        std::vector<int> pivots(n);
        int info = 0;
        int lwork = -1;
        E optimal = 0;
        Lapack<E>::sysv(&uplo, &n, &count, elements_.data(), &n, pivots.data(), b.data(), &n,
                        &optimal, &lwork, &info);
        lwork = static_cast<int>(optimal) > n ? static_cast<int>(optimal) : n;
        std::vector<E> work(lwork);
        Lapack<E>::sysv(&uplo, &n, &count, elements_.data(), &n, pivots.data(), b.data(), &n,
                        work.data(), &lwork, &info);
        if (info > 0) throwError<MathError>(solveWhere, singularMessage);
        if (info < 0) throwError<ProgramError>(solveWhere, "Invalid argument to the solver");

        // A factorisation without an exact zero pivot can still be singular up to rounding,
        // as when two rows are equal but are reduced in different orders.
        E rcond = 0;
        std::vector<E> conWork(2 * static_cast<std::size_t>(n));
        std::vector<int> conInts(n);
        Lapack<E>::sycon(&uplo, &n, elements_.data(), &n, pivots.data(), &anorm, &rcond,
                         conWork.data(), conInts.data(), &info);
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
