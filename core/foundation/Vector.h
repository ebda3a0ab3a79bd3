#pragma once

#include <climits>
#include <iosfwd>
#include <string>
#include <utility>

#include "core/foundation/ElementTypes.h"
#include "core/foundation/Exception.h"
#include "core/foundation/VectorStatistics.h"

namespace voxira {

template <class T> class Matrix;

// Selects the constructor that views foreign storage without owning it.
struct ShallowView {};
// Selects the constructor that starts on storage lent by a pool (a vertex store's block):
// the vector behaves as one owning its elements, and takes storage of its own the first
// time it changes size or gives its storage away.
struct LentStorage {};

// A sized numeric array. Elements are never initialised on allocation.
// A shallow vector views storage it does not own and cannot be resized.
// Storage members are defined here so that pointer element types work too;
// the numeric operations are instantiated for the ten element types.
template <class T>
class Vector {
public:
    // --- Storage and lifecycle ---
    Vector() = default;
    explicit Vector(int n) { allocate(n); }
    Vector(const Vector& s) : size_(0), data_(nullptr), shallow_(false)
    {
        allocate(s.size_);
        copyFrom(s);
    }
    // Steals an owned array; a shallow or lent source is copied, so the result owns its storage.
    Vector(Vector&& s) : size_(0), data_(nullptr), shallow_(false)
    {
        if (s.shallow_ || s.lent_) {
            allocate(s.size_);
            copyFrom(s);
        } else {
            std::swap(size_, s.size_);
            std::swap(data_, s.data_);
        }
    }
    // A shallow vector over n elements at `data`, which must outlive it.
    Vector(ShallowView, T* data, int n) : size_(n), data_(n > 0 ? data : nullptr), shallow_(true) {}
    // n elements at `data`, lent by a pool that outlives the vector or its resizing.
    Vector(LentStorage, T* data, int n) noexcept
        : size_(n > 0 ? n : 0), data_(n > 0 ? data : nullptr), lent_(n > 0)
    {
    }

    virtual ~Vector()
    {
        if (!shallow_ && !lent_) delete[] data_;
    }

    void setSize(const int n)
    {
        if (n == size_) return;
        if (shallow_)
            throwError<UsageError>("void Vector<T>::setSize(const int)",
                                   "This is a shallow vector (cannot be resized)");
        if (!lent_) delete[] data_;
        data_ = nullptr;
        size_ = 0;
        lent_ = false;
        allocate(n);
    }

    Vector& operator=(const Vector& s)
    {
        if (&s == this) return *this;
        setSize(s.size_);
        copyFrom(s);
        return *this;
    }

    int getSize() const { return size_; }
    T* getData() { return data_; }
    const T* getData() const { return data_; }
    bool isShallow() const { return shallow_; }

    T& operator[](int i) { return data_[i]; }
    const T& operator[](int i) const { return data_[i]; }

    // Elements first to last, both included; first = last + 1 gives an empty vector.
    Vector getSubVector(int first, int last) const
    {
        Vector r(last - first + 1);
        for (int i = 0; i < r.size_; ++i) r.data_[i] = data_[first + i];
        return r;
    }

    // Conversions between the int and floating element types.
    Vector<double> toDouble() const
        requires(std::is_same_v<T, int> || std::is_same_v<T, float> ||
                 std::is_same_v<T, long double>)
    {
        return convertTo<double>();
    }
    Vector<long double> toLongDouble() const
        requires(std::is_same_v<T, int> || std::is_same_v<T, float> ||
                 std::is_same_v<T, double>)
    {
        return convertTo<long double>();
    }
    Vector<float> toFloat() const
        requires(std::is_same_v<T, int> || std::is_same_v<T, double> ||
                 std::is_same_v<T, long double>)
    {
        return convertTo<float>();
    }
    Vector<int> toInt() const
        requires(std::is_same_v<T, float> || std::is_same_v<T, double> ||
                 std::is_same_v<T, long double>)
    {
        return convertTo<int>();
    }
    // --- End of storage and lifecycle ---

    // --- Concatenation, pasting, swapping and ordering ---
    // Copies v over the elements from `position` on; the size is kept.
    void paste(int position, const Vector& v);
    // Grow by the elements of v (after, respectively before, the old ones).
    void append(const Vector& v);
    void prepend(const Vector& v);
    // Exchanges storage; when either is shallow, the values of equal-sized vectors.
    void swap(Vector& v);
    void reverse();
    // Ascending order of compare, in place; NaNs are placed last.
    void qsort();
    // -1, 0 or +1; for floating types a NaN on either side gives +1.
    static int compare(const T* a, const T* b);
    // --- End of concatenation, pasting, swapping and ordering ---

    // --- Element-wise arithmetic, fills and comparisons ---
    // Fills write every element in place; the sized forms resize first.
    void fill(const T value);
    void setZeros();
    void setOnes();
    void setZeros(const int n);
    void setOnes(const int n);
    // Zeros with a one at `index`; all zeros when index is outside the vector.
    void setUnit(const int index);
    // Element i := step * i.
    void setRamp(const T step);
    // Element i := start + step * i.
    void setLinear(const T start, const T step);
    // Element i := fn(element i), in ascending order.
    void apply(T (*fn)(T));

    // In-place operations write through a shallow vector. Dividing an integer
    // or bool element by zero gives 0 (false).
    void operator+=(const Vector& b);
    void operator-=(const Vector& b);
    void operator/=(const Vector& b);
    void operator+=(const T x);
    void operator-=(const T x);
    void operator*=(const T x);
    void operator/=(const T x);

    // These return a new vector of this vector's size.
    Vector operator+(const Vector& b) const;
    Vector operator-(const Vector& b) const;
    Vector operator/(const Vector& b) const;
    Vector operator+(const T x) const;
    Vector operator-(const T x) const;
    Vector operator*(const T x) const;
    Vector operator/(const T x) const;
    Vector operator-() const;

    bool operator==(const Vector& b) const;
    bool operator!=(const Vector& b) const;
    // --- End of element-wise arithmetic, fills and comparisons ---

    // --- Products, norms and distances ---
    T scalarProduct(const Vector& b) const;
    // Squared norm.
    T snorm() const;
    T norm() const;
    // Divides by the norm when it is positive.
    void normalize();
    // Angle in radians; NaN when either vector is zero.
    T angle(const Vector& b) const;
    // Squared Euclidean distance.
    T sdistance(const Vector& b) const;
    T distance(const Vector& b) const;
    // Cross product of two 3-element vectors.
    Vector vectorProduct(const Vector& b) const;
    Vector pointwiseProduct(const Vector& b) const;
    // Matrix with element (i, j) = a[i] * b[j].
    Matrix<T> outerProduct(const Vector& b) const;
    // Turns this vector x into the Householder vector v (v[0] = 1) with
    // (I - beta v v^T) x = |x| e1.
    void houseHolderVector(T& beta);
    // The same into v, which receives a copy of this vector first.
    void houseHolderVector(Vector& v, T& beta) const;
    // Tolerance under which a magnitude counts as zero.
    static T epsilon();
    // --- End of products, norms and distances ---

    // --- Order statistics and shape tests ---
    T max() const;
    T min() const;
    // First position of the largest, smallest, or largest-magnitude element.
    int maxPos() const;
    int minPos() const;
    int absMaxPos() const; // -1 for an empty vector
    int maxAbsPos() const { return absMaxPos(); }
    // {smallest, largest}
    Vector range() const;
    T median() const;
    // Nearest-rank percentile (p in percent) of a vector sorted in increasing order.
    T percentile(const float p) const;
    // First position holding x, or -1.
    int find(const T& x) const;
    bool isIncreasing() const;
    bool isDecreasing() const;
    bool isSymmetric() const;
    bool isAntisymmetric() const;
    // --- End of order statistics and shape tests ---

    // --- Moments, dispersion and cumulative operations ---
    // Accumulators and results have type T: integers wrap, bool sums act as OR.
    T sum() const;
    T prod() const;
    // Refused for the integer types; for bool an integer division.
    T mean() const;
    // Sum of squared deviations from the mean.
    T sse() const;
    // Population variance (divisor n) and its square root.
    T var() const;
    T std() const;
    // Standard error of the mean; `unbiased` uses the divisor n - 1.
    T sem(const bool unbiased) const;
    // Median absolute deviation, without a consistency factor.
    T mad() const;
    // x[i + lag] - x[i]; the last `lag` elements are zero.
    Vector<T> diff(const int lag) const;
    Vector<T> cumsum() const;
    Vector<T> cumprod() const;
    // --- End of moments, dispersion and cumulative operations ---

    // --- Correlation and convolution ---
    // Correlation with a kernel centred at index size / 2; samples beyond
    // the ends count as zero. The result has the size of this vector.
    Vector<T> corr(const Vector& kernel) const;
    // Only elements whose mask element is non-zero are filtered; a neighbour
    // outside the vector or the mask is replaced by its mirror image.
    Vector<T> corr(const Vector& kernel, const Vector& mask) const;
    // Correlation with the reversed kernel.
    Vector<T> conv(const Vector& kernel) const;
    Vector<T> conv(const Vector& kernel, const Vector& mask) const;
    // --- End of correlation and convolution ---

    // --- Histograms and statistics summary ---
    // Counts per bin of width binWidth from origin; values outside the range
    // are counted in the first or the last bin, a NaN in the last.
    Vector<unsigned int> histogram(T origin, T binWidth, int nBins) const;
    // Counts only the elements whose mask element is non-zero.
    Vector<unsigned int> histogram(T origin, T binWidth, int nBins, const Vector& mask) const;
    // Count, min, max, median, sum and mean.
    VectorStatistics<T> getStatistics() const;
    // --- End of histograms and statistics summary ---

    // --- Printing ---
    // Writes the title and the values in the layout of the print settings; the values go
    // through the C standard output when `stream` is std::cout, else the C standard error.
    void print(const std::string& title, std::ostream& stream) const;
    // --- End of printing ---

private:
    template <class U> friend class Vector;

    // Moves the NaNs behind the numbers, in the order that the sort and the median rely on;
    // returns the count of numbers.
    int moveNaNsLast();
    void allocate(int n)
    {
        if (n > 0) {
            data_ = new T[n];
            size_ = n;
        }
    }
    void copyFrom(const Vector& s)
    {
        for (int i = 0; i < size_; ++i) data_[i] = s.data_[i];
    }
    template <class U> Vector<U> convertTo() const
    {
        Vector<U> r(size_);
        for (int i = 0; i < size_; ++i) r.data_[i] = convertElement<U>(data_[i]);
        return r;
    }
    // Floating to int truncates toward zero; NaN and values outside int give INT_MIN.
    template <class U> static U convertElement(T x)
    {
        if constexpr (std::is_same_v<U, int> && std::is_floating_point_v<T>) {
            if (!(x > static_cast<T>(INT_MIN) - 1 && x < static_cast<T>(INT_MAX) + 1)) return INT_MIN;
        }
        return static_cast<U>(x);
    }

    int size_ = 0;
    T* data_ = nullptr;
    bool shallow_ = false;
    // The elements are a pool's, not this vector's to delete.
    bool lent_ = false;
};

// The histogram type, named so in where texts.
using Vectorui = Vector<unsigned int>;

// --- Non-member operations ---
// --- End of non-member operations ---

#define VOXIRA_EXTERN_VECTOR(T) extern template class Vector<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_EXTERN_VECTOR)
#undef VOXIRA_EXTERN_VECTOR

} // namespace voxira
