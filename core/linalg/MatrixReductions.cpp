/*
 * Reduces a matrix to per-row statistics, whole-matrix moments, a squared norm, a value range and
 * bin counts, and prints it row by row. The per-row members, the range and the histogram call the
 * matching Vector member on each row and combine the results. The whole-matrix moments build on
 * one another, var2 on mean2 and std2 on var2. They are given only for the floating types and the
 * two 8-bit char types; all other types are refused.
 */
#include "core/linalg/Matrix.h"

#include <cmath>
#include <ostream>
#include <string>
#include <type_traits>

#include "core/foundation/PrintSettings.h"

namespace voxira {

namespace {

// The element types whose whole-matrix moments are computed; char and unsigned char in
// their own 8-bit arithmetic.
template <class T>
constexpr bool hasMatrixMoments =
    isFloating<T> || std::is_same_v<T, char> || std::is_same_v<T, unsigned char>;

template <class T> std::string refusedMoment(const char* member)
{
    return std::string(typeName<T>()) + " Matrix<" + typeName<T>() + ">::" + member + " const";
}

// q / (n p): a floating quotient for the reals; for the 8-bit types an int division
// (truncating toward zero) cut back to 8 bits.
template <class T> T perElement(T q, int count)
{
    // For an 8-bit type, a sum of -7 over 2 elements gives -3.
    if constexpr (isFloating<T>)
        return q / static_cast<T>(count);
    else
        return static_cast<T>(static_cast<int>(q) / count);
}

const char* const histogramWhere = "Vectorui Matrix<T>::histogram(...) const";

} // namespace

// Each per-row statistic applies the row vector's member of the same name; an exception
// from a row reaches the caller as thrown.
#define VOXIRA_ROW_REDUCTION(name)                                                                 \
    template <class T> Vector<T> Matrix<T>::name() const                                           \
    {                                                                                              \
        Vector<T> r(rows_);                                                                        \
        for (int i = 0; i < rows_; ++i)                                                            \
            r[i] = row_[i].name();                                                                 \
        return r;                                                                                  \
    }
// An empty matrix gives an empty vector for each of these.
VOXIRA_ROW_REDUCTION(max)
VOXIRA_ROW_REDUCTION(min)
VOXIRA_ROW_REDUCTION(std)
VOXIRA_ROW_REDUCTION(sum)
VOXIRA_ROW_REDUCTION(var)
VOXIRA_ROW_REDUCTION(mean)
VOXIRA_ROW_REDUCTION(prod)
#undef VOXIRA_ROW_REDUCTION

template <class T> T Matrix<T>::mean2() const
{
    if constexpr (!hasMatrixMoments<T>) {
        refuseType<T>(refusedMoment<T>("mean2()"));
    } else {
        // An empty matrix gives 0, which also keeps the count passed to perElement from being
        // zero.
        if (rows_ <= 0 || cols_ <= 0) return 0;
        return perElement(sum().sum(), rows_ * cols_);
    }
}

template <class T> T Matrix<T>::var2() const
{
    if constexpr (!hasMatrixMoments<T>) {
        refuseType<T>(refusedMoment<T>("var2()"));
    } else {
        if (rows_ <= 0 || cols_ <= 0) return 0;
        const T m = mean2();
        T acc = 0;
        for (int i = 0; i < rows_; ++i) {
            const T* x = row_[i].getData();
            for (int j = 0; j < cols_; ++j) {
                const T d = static_cast<T>(x[j] - m);
                acc = static_cast<T>(acc + d * d);
            }
        }
        // The divisor is the element count itself, not one less.
        return perElement(acc, rows_ * cols_);
    }
}

template <class T> T Matrix<T>::std2() const
{
    if constexpr (!hasMatrixMoments<T>) {
        refuseType<T>(refusedMoment<T>("std2()"));
    } else {
        const T v = var2();
        if constexpr (isFloating<T>) {
            return std::sqrt(v);
        } else {
            // A negative variance, which a wrapped signed 8-bit sum can produce, yields 0.
            // Otherwise the root is truncated, so a variance of 10 gives 3.
            if (v < 0) return 0;
            return static_cast<T>(static_cast<int>(std::sqrt(static_cast<double>(v))));
        }
    }
}

template <class T> T Matrix<T>::snorm() const
{
    // Each row's scalar product with itself is added in and cut back to T, one row at a time.
    T s = 0;
    for (int i = 0; i < rows_; ++i)
        s = static_cast<T>(s + row_[i].scalarProduct(row_[i]));
    return s;
}

template <class T> Vector<T> Matrix<T>::range() const
{
    if (rows_ <= 0 || cols_ <= 0)
        throwError<SizeError>("Vector<T> Matrix<T>::range() const", "This matrix is empty.");
    Vector<T> r = row_[0].range();
    for (int i = 1; i < rows_; ++i) {
        const Vector<T> ri = row_[i].range();
        // r[1] keeps the largest upper end and r[0] the smallest lower end of all the rows'
        // ranges.
        if (ri[1] > r[1]) r[1] = ri[1];
        if (ri[0] < r[0]) r[0] = ri[0];
    }
    return r;
}

template <class T> Vector<unsigned int> Matrix<T>::histogram(T origin, T binWidth, int nBins) const
{
    if (nBins < 0) throwError<UsageError>(histogramWhere, "The number of bins is negative");
    // Zero bins are accepted only for an empty matrix, which then gets an empty count vector.
    if (nBins == 0 && rows_ > 0 && cols_ > 0)
        throwError<UsageError>(histogramWhere, "There is no bin to count the elements in");
    Vector<unsigned int> counts(nBins);
    for (int k = 0; k < nBins; ++k)
        counts[k] = 0;
    // Each row's counts are added bin by bin to the zeroed totals.
    for (int i = 0; i < rows_; ++i)
        counts += row_[i].histogram(origin, binWidth, nBins);
    return counts;
}

template <class T> void Matrix<T>::print(const std::string& title, std::ostream& os) const
{
    if (!title.empty()) os << title << std::endl;
    const bool column = getPrintColumn();
    // Column printing stays off while the rows print, and the saved setting is restored on both
    // the normal path and the exception path.
    setPrintColumn(false);
    try {
        for (int i = 0; i < rows_; ++i)
            row_[i].print("", os);
    } catch (...) {
        setPrintColumn(column);
        throw;
    }
    setPrintColumn(column);
}

#define VOXIRA_INSTANTIATE_MATRIX(T) template class Matrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_MATRIX)
#undef VOXIRA_INSTANTIATE_MATRIX

} // namespace voxira
