#pragma once

#include <climits>
#include <iosfwd>
#include <string>
#include <type_traits>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/Exception.h"
#include "core/foundation/Vector.h"

namespace voxira {

template <class T> class SquareMatrix;

namespace detail {
// The numeric element types that convert into one another as matrices.
template <class T>
constexpr bool isConvertibleMatrixType =
    std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, double> ||
    std::is_same_v<T, long double>;

// Plain numeric conversion; a floating value is truncated toward zero when converted to int,
// and NaN or a value outside int gives INT_MIN, as the hardware conversion does.
template <class U, class T> inline U convertElement(T x)
{
    if constexpr (std::is_same_v<U, int> && std::is_floating_point_v<T>) {
        const long double v = x;
        if (!(v > -2147483649.0L && v < 2147483648.0L)) return INT_MIN;
        return static_cast<int>(x);
    } else {
        return static_cast<U>(x);
    }
}
} // namespace detail

// A dense matrix stored as an array of row vectors, each of as many elements as there are
// columns. Element (i, j) is element j of row i. Sizing never initialises the elements.
// In-place resizes go through the virtual setSize, so a derived class can refuse a size.
template <class T>
class Matrix {
public:
    // --- Storage and lifecycle ---
    Matrix() = default;
    Matrix(const int n, const int p);
    // A 1 x size matrix holding v when row is true, else a size x 1 matrix.
    Matrix(const Vector<T>& v, const bool row);
    Matrix(const Matrix& m);
    // Steals the rows; the source is left empty (0 x 0).
    Matrix(Matrix&& m) noexcept;
    virtual ~Matrix();

    Matrix& operator=(const Matrix& m);
    // Exchanges the sizes and the row arrays; no element is copied.
    void swap(Matrix& m);

    // Counts below 1 are recorded as passed and leave no storage in that dimension.
    virtual void setSize(const int n, const int p);
    void setSize(const Vector<int>& size);

    void setZeros();
    void setOnes();
    void setZeros(const int n, const int p);
    void setOnes(const int n, const int p);

    void getSize(int& n, int& p) const
    {
        n = rows_;
        p = cols_;
    }
    // The row count for 1, the column count for 2, else 0.
    int getSize(const int dimension) const
    {
        return dimension == 1 ? rows_ : dimension == 2 ? cols_ : 0;
    }
    Vector<int> getSize() const;
    int getRows() const { return rows_; }
    int getCols() const { return cols_; }

    T& operator()(const int i, const int j) { return row_[i][j]; }
    const T& operator()(const int i, const int j) const { return row_[i][j]; }
    // Row i itself; callers may change its values but not its length.
    Vector<T>& operator[](const int i) { return row_[i]; }
    const Vector<T>& operator[](const int i) const { return row_[i]; }

    // Conversions among the int and floating element types.
    operator Matrix<double>() const
        requires(detail::isConvertibleMatrixType<T> && !std::is_same_v<T, double>)
    {
        return convertTo<double>();
    }
    operator Matrix<long double>() const
        requires(detail::isConvertibleMatrixType<T> && !std::is_same_v<T, long double>)
    {
        return convertTo<long double>();
    }
    operator Matrix<float>() const
        requires(detail::isConvertibleMatrixType<T> && !std::is_same_v<T, float>)
    {
        return convertTo<float>();
    }
    operator Matrix<int>() const
        requires(detail::isConvertibleMatrixType<T> && !std::is_same_v<T, int>)
    {
        return convertTo<int>();
    }
    // --- End of storage and lifecycle ---

    // --- In-place arithmetic ---
    // Element-wise with a matrix of the same size; SizeError otherwise, nothing changed.
    void operator+=(const Matrix& b);
    void operator-=(const Matrix& b);
    void operator+=(const T x);
    void operator-=(const T x);
    void operator*=(const T x);
    // Integer and bool matrices refuse a zero divisor with MathError.
    void operator/=(const T x);
    void fill(const T value);
    // Replaces every element e by fn(e), row by row.
    void apply(T (*fn)(T));
    // --- End of in-place arithmetic ---

    // --- Arithmetic operators and comparisons ---
    Matrix operator+(const Matrix& b) const;
    Matrix operator-(const Matrix& b) const;
    Matrix pointwiseProduct(const Matrix& b) const;
    Matrix operator+(const T x) const;
    Matrix operator-(const T x) const;
    Matrix operator*(const T x) const;
    Matrix operator/(const T x) const;
    // Exact equality of sizes and elements (a NaN equals nothing).
    bool operator==(const Matrix& b) const;
    bool operator!=(const Matrix& b) const;
    // --- End of arithmetic operators and comparisons ---

    // --- Products and transposition ---
    // (this) x m; float and double sum each element in long double.
    Matrix operator*(const Matrix& m) const;
    // Makes this matrix (this) x m, resizing through the virtual setSize.
    void operator*=(const Matrix& m);
    // (this) x v, v a column; the running sum is kept in T.
    Vector<T> operator*(const Vector<T>& v) const;
    Matrix transpose() const;
    Matrix operator-() const;
    // --- End of products and transposition ---

    // --- Rows, columns and blocks ---
    // Copies block into this matrix with its element (0, 0) at (row, column).
    void paste(int row, int column, const Matrix& block);
    void setRow(const int i, const Vector<T>& v);
    void setColumn(const int j, const Vector<T>& v);
    Vector<T> getRow(int i) const;
    Vector<T> getColumn(int j) const;
    // Resizes target to the number of rows, then fills it with column j.
    void getColumn(Vector<T>& target, int j) const;
    // Rows r1..r2 and columns c1..c2, both ranges inclusive.
    Matrix getBlock(int r1, int r2, int c1, int c2) const;
    // Exchanges the storage of rows i and k; no element is copied.
    void swapRows(int i, int k);
    // The rows one after the other.
    Vector<T> toVector() const;
    // --- End of rows, columns and blocks ---

    // --- Row sorting ---
    // Orders the rows by ascending value in the key column, all of them or the rows between
    // the two bounds (both included, in either order). Rows move whole by exchanging their
    // storage; equal keys end in no particular order and NaN keys come last. A key column or
    // row range outside the matrix is refused with SizeError when there is something to sort.
    void sortRows(int keyColumn);
    void sortRows(int a, int b, int keyColumn);
    // --- End of row sorting ---

    // --- Reductions, statistics and printing ---
    // One value per row, from the row vector's statistic of the same name.
    Vector<T> max() const;
    Vector<T> min() const;
    Vector<T> std() const;
    Vector<T> sum() const;
    Vector<T> var() const;
    Vector<T> mean() const;
    Vector<T> prod() const;
    Vector<T> rowSums() const { return sum(); }
    // Mean, population variance and standard deviation of all elements, in the arithmetic of T
    // (8-bit for char and unsigned char); 0 for an empty matrix. Refused for bool and the
    // wider integer types.
    T mean2() const;
    T var2() const;
    T std2() const;
    // The sum of the squares of all elements.
    T snorm() const;
    // {smallest, largest} element of the matrix.
    Vector<T> range() const;
    // The counts of all elements in nBins bins of width binWidth from origin.
    Vector<unsigned int> histogram(T origin, T binWidth, int nBins) const;
    // The title on its own line, then one line per row.
    void print(const std::string& title, std::ostream& os) const;
    // --- End of reductions, statistics and printing ---

    // --- Householder transforms and bidiagonalisation ---
    // A := (I - beta v v^T) A, on the whole matrix or on the block of rows firstRow..lastRow
    // and columns firstCol..lastCol (v then has one entry per row of the block). A non-empty
    // block reaching outside the matrix is refused with SizeError.
    void leftHouseholderTransform(const Vector<T>& v, const T beta);
    void leftHouseholderTransform(const Vector<T>& v, const T beta, int firstRow, int lastRow,
                                  int firstCol, int lastCol);
    // A := A (I - beta v v^T), likewise; v has one entry per column.
    void rightHouseholderTransform(const Vector<T>& v, const T beta);
    void rightHouseholderTransform(const Vector<T>& v, const T beta, int firstRow, int lastRow,
                                   int firstCol, int lastCol);
    // Reduces an n x p matrix (n >= p) to the upper bidiagonal B = U A V; U and V may be null.
    void householderBidiag(SquareMatrix<T>* U, SquareMatrix<T>* V);
    // --- End of Householder transforms and bidiagonalisation ---

    // --- Givens rotations ---
    // The rotation (c, s) with c a - s b = r and s a + c b = 0.
    static void givens(T& c, T& s, T a, T b);
    // Rows (columns) i and k receive x c - y s and x s + y c, x from i and y from k; an index
    // outside the matrix is refused with SizeError.
    void leftGivensTransform(const T& c, const T& s, int i, int k);
    void rightGivensTransform(const T& c, const T& s, int i, int k);
    // --- End of Givens rotations ---

    // --- Singular value decomposition, pseudo-inverse and solve ---
    // The p singular values of this n x p matrix (n >= p), unsorted, with U A V = Sigma;
    // U (n x n) and V (p x p) are filled when not null. MathError for a NaN or infinite entry,
    // for squares that overflow T and when the sweeps do not converge (U and V may then hold
    // partial results).
    Vector<T> svd(SquareMatrix<T>* U, SquareMatrix<T>* V) const;
    // The p x n pseudo-inverse; singular values up to eps * n * max are dropped.
    Matrix<T> pinverse() const;
    // The least-squares solution of smallest norm of A x = b.
    Vector<T> solve(const Vector<T>& b) const;
    // --- End of singular value decomposition, pseudo-inverse and solve ---

protected:
    // Releases the rows and leaves the matrix 0 x 0.
    void release();

    int rows_ = 0;
    int cols_ = 0;
    Vector<T>* row_ = nullptr;

private:
    template <class U> Matrix<U> convertTo() const
    {
        Matrix<U> r(rows_, cols_);
        for (int i = 0; i < rows_; ++i) {
            const T* src = row_[i].getData();
            U* dst = r[i].getData();
            for (int j = 0; j < cols_; ++j) dst[j] = detail::convertElement<U>(src[j]);
        }
        return r;
    }
};

// --- Non-member matrix operations ---
// --- End of non-member matrix operations ---

#define VOXIRA_EXTERN_MATRIX(T) extern template class Matrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_EXTERN_MATRIX)
#undef VOXIRA_EXTERN_MATRIX

} // namespace voxira
