/*
 * Applies Householder reflections, each given by a vector v and a factor beta, to a matrix from
 * the left or the right, on a block or on the whole matrix, and uses them to reduce a matrix to
 * upper bidiagonal form. The block transforms take, for each column (left) or row (right), the sum
 * of v against that line, scale it by beta and subtract v times the result, using the arithmetic
 * of Reflect. householderBidiag alternates a left reflection that clears column k below the
 * diagonal with a right reflection that clears row k past the superdiagonal, and applies each
 * reflection to U and V when they are given.
 */
#include "core/linalg/Matrix.h"

#include <string>
#include <type_traits>

#include "core/linalg/SquareMatrix.h"

namespace voxira {

namespace {

// Arithmetic of the block transforms: the reals accumulate in extended precision and round
// once when an element is stored; the integer types wrap in T; bool sums are OR, products AND
// and differences exclusive OR.
template <class T> struct Reflect {
    using Acc = std::conditional_t<isFloating<T>, long double, T>;

    // Adds a times v to the running sum s; for the integer types the product and the sum are each
    // cut back to T, so overflow wraps at every step.
    static Acc term(Acc s, T a, T v)
    {
        if constexpr (isFloating<T>)
            return s + static_cast<long double>(a) * static_cast<long double>(v);
        else if constexpr (std::is_same_v<T, bool>)
            return s || (a && v);
        else
            return static_cast<T>(s + static_cast<T>(a * v));
    }
    static Acc scale(Acc s, T beta)
    {
        if constexpr (isFloating<T>)
            return s * beta;
        else if constexpr (std::is_same_v<T, bool>)
            return s && beta;
        else
            return static_cast<T>(s * beta);
    }
    // Returns a minus v times the scaled sum t; for the reals this is the only rounding to T in
    // the whole update.
    static T update(T a, T v, Acc t)
    {
        if constexpr (isFloating<T>)
            return static_cast<T>(a - static_cast<long double>(v) * t);
        else if constexpr (std::is_same_v<T, bool>)
            return a != (v && t);
        else
            return static_cast<T>(a - static_cast<T>(v * t));
    }
};

const char* const leftWhere = "Matrix<T> Matrix<T>::leftHouseholderTransform(...)";
const char* const rightWhere = "Matrix<T> Matrix<T>::rightHouseholderTransform(...)";

// A SizeError that keeps the class's default message.
[[noreturn]] void throwUndocumentedSizeError(const char* where)
{
    SizeError e;
    e.setWhere(where);
    throw e;
}

const char* const blockOutside = "Block outside the matrix";

} // namespace

template <class T>
void Matrix<T>::leftHouseholderTransform(const Vector<T>& v, const T beta, int firstRow,
                                         int lastRow, int firstCol, int lastCol)
{
    // The size is checked before the emptiness test, so an empty row range needs an empty v:
    // firstRow 3 and lastRow 2 ask for size 0.
    if (v.getSize() != lastRow - firstRow + 1) throwUndocumentedSizeError(leftWhere);
    // An empty block returns here, before the bounds check, so its indices may lie outside the
    // matrix.
    if (lastCol < firstCol || lastRow < firstRow) return;
    if (firstRow < 0 || lastRow >= rows_ || firstCol < 0 || lastCol >= cols_)
        throwError<SizeError>(leftWhere, blockOutside);
    using R = Reflect<T>;
    using Acc = typename R::Acc;
    const T* pv = v.getData();
    // Four columns at a time: four independent sums, each over the rows in ascending order.
    int j = firstCol;
    // A group's sums are all finished before any of its elements changes, because the update
    // overwrites the values they read. With firstCol 0 and lastCol 9, the groups start at 0 and 4,
    // and columns 8 and 9 go to the single-column loop below.
    for (; j + 3 <= lastCol; j += 4) {
        Acc s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (int i = firstRow; i <= lastRow; ++i) {
            const T* a = row_[i].getData() + j;
            const T vi = pv[i - firstRow];
            s0 = R::term(s0, a[0], vi);
            s1 = R::term(s1, a[1], vi);
            s2 = R::term(s2, a[2], vi);
            s3 = R::term(s3, a[3], vi);
        }
        const Acc t0 = R::scale(s0, beta), t1 = R::scale(s1, beta);
        const Acc t2 = R::scale(s2, beta), t3 = R::scale(s3, beta);
        for (int i = firstRow; i <= lastRow; ++i) {
            T* a = row_[i].getData() + j;
            const T vi = pv[i - firstRow];
            a[0] = R::update(a[0], vi, t0);
            a[1] = R::update(a[1], vi, t1);
            a[2] = R::update(a[2], vi, t2);
            a[3] = R::update(a[3], vi, t3);
        }
    }
    for (; j <= lastCol; ++j) {
        Acc s0 = 0;
        for (int i = firstRow; i <= lastRow; ++i)
            s0 = R::term(s0, row_[i][j], pv[i - firstRow]);
        const Acc t0 = R::scale(s0, beta);
        for (int i = firstRow; i <= lastRow; ++i)
            row_[i][j] = R::update(row_[i][j], pv[i - firstRow], t0);
    }
}

template <class T>
void Matrix<T>::rightHouseholderTransform(const Vector<T>& v, const T beta, int firstRow,
                                          int lastRow, int firstCol, int lastCol)
{
    if (v.getSize() != lastCol - firstCol + 1)
        throwError<SizeError>(rightWhere, "Incompatible block and Householder vector dimensions");
    // As in the left transform, the size check comes first and an empty block is not
    // bounds-checked.
    if (lastRow < firstRow || lastCol < firstCol) return;
    if (firstRow < 0 || lastRow >= rows_ || firstCol < 0 || lastCol >= cols_)
        throwError<SizeError>(rightWhere, blockOutside);
    using R = Reflect<T>;
    using Acc = typename R::Acc;
    const T* pv = v.getData();
    const int w = lastCol - firstCol + 1;
    // Two rows at a time, each row's sum over the columns in ascending order.
    int i = firstRow;
    // With rows 0 to 4, the pairs are 0,1 and 2,3, and row 4 goes to the single-row loop.
    for (; i + 1 <= lastRow; i += 2) {
        T* a = row_[i].getData() + firstCol;
        T* b = row_[i + 1].getData() + firstCol;
        Acc sa = 0, sb = 0;
        for (int j = 0; j < w; ++j) {
            sa = R::term(sa, a[j], pv[j]);
            sb = R::term(sb, b[j], pv[j]);
        }
        const Acc ta = R::scale(sa, beta), tb = R::scale(sb, beta);
        for (int j = 0; j < w; ++j) {
            a[j] = R::update(a[j], pv[j], ta);
            b[j] = R::update(b[j], pv[j], tb);
        }
    }
    for (; i <= lastRow; ++i) {
        T* a = row_[i].getData() + firstCol;
        Acc s0 = 0;
        for (int j = 0; j < w; ++j)
            s0 = R::term(s0, a[j], pv[j]);
        const Acc t0 = R::scale(s0, beta);
        for (int j = 0; j < w; ++j)
            a[j] = R::update(a[j], pv[j], t0);
    }
}

template <class T> void Matrix<T>::leftHouseholderTransform(const Vector<T>& v, const T beta)
{
    if (v.getSize() != rows_) throwUndocumentedSizeError(leftWhere);
    // w is beta times the sum of v against each column: the t values that the block form computes
    // one column at a time.
    const Vector<T> w = (transpose() * v) * beta;
    *this -= v.outerProduct(w);
}

template <class T> void Matrix<T>::rightHouseholderTransform(const Vector<T>& v, const T beta)
{
    if (v.getSize() != cols_) throwUndocumentedSizeError(rightWhere);
    const Vector<T> w = ((*this) * beta) * v;
    *this -= w.outerProduct(v);
}

template <class T> void Matrix<T>::householderBidiag(SquareMatrix<T>* U, SquareMatrix<T>* V)
{
    if constexpr (!isFloating<T>) {
        refuseType<T>(std::string("Matrix<") + typeName<T>() + "> Matrix<" + typeName<T>() +
                      ">::householderBidiag(...) const");
    } else {
        const int n = rows_;
        const int p = cols_;
        if (n < p)
            throwError<SizeError>("Matrix<T> Matrix<T>::householderBidiag(...) const",
                                  "Cannot perform bidiagonalization of (n,p) matrix with p > n");
        // U and V start as identities of the row and column counts, and each reflection applied to
        // the matrix is then applied to them.
        if (U) U->setIdentity(n);
        if (V) V->setIdentity(p);
        T beta = 0;
        for (int k = 0; k < p; ++k) {
            Vector<T> x(n - k);
            for (int i = k; i < n; ++i)
                x[i - k] = row_[i][k];
            x.houseHolderVector(beta);
            // The reflection works only on columns k onward, because the earlier columns are
            // already zero from row k down.
            leftHouseholderTransform(x, beta, k, n - 1, k, p - 1);
            // The entries below the diagonal are set to exact zeros rather than left with the
            // rounding residue of the reflection.
            for (int i = k + 1; i < n; ++i)
                row_[i][k] = 0;
            if (U) U->leftHouseholderTransform(x, beta, k, n - 1, 0, n - 1);
            // A right reflection is built only while row k has at least two entries past the
            // diagonal. With p 4, it runs for k 0 and 1; at k 2, only the superdiagonal entry in
            // column 3 remains.
            if (k < p - 2) {
                Vector<T> y = row_[k].getSubVector(k + 1, p - 1);
                y.houseHolderVector(beta);
                rightHouseholderTransform(y, beta, k, n - 1, k + 1, p - 1);
                T* rk = row_[k].getData();
                for (int j = k + 2; j < p; ++j)
                    rk[j] = 0;
                // V takes the same reflection on its columns k+1 to p-1, across all of its rows.
                if (V) V->rightHouseholderTransform(y, beta, 0, p - 1, k + 1, p - 1);
            }
        }
    }
}

#define VOXIRA_INSTANTIATE_MATRIX(T) template class Matrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_MATRIX)
#undef VOXIRA_INSTANTIATE_MATRIX

} // namespace voxira
