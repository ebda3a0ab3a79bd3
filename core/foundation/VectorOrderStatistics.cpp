#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <type_traits>

#include "core/foundation/Vector.h"
#include "core/linalg/ScalarFunctions.h"

namespace voxira {

namespace {

const char* const orderStatisticsEmpty = "This vector is empty.";

// |x| for the magnitude search. Signed integers take it in their unsigned counterpart,
// so the most negative value counts as the largest magnitude; unsigned types and bool
// are their own magnitude.
template <class T> auto magnitude(T x)
{
    if constexpr (isFloating<T>) {
        return x >= 0 ? x : -x;
    } else if constexpr (std::is_signed_v<T>) {
        using U = std::make_unsigned_t<T>;
        return x >= 0 ? static_cast<U>(x) : static_cast<U>(U(0) - static_cast<U>(x));
    } else {
        return x;
    }
}

// -x as the antisymmetry test compares it: in int for the types narrower than int,
// modulo 2^32 for unsigned int, in T otherwise.
template <class T> auto negated(T x)
{
    if constexpr (isFloating<T>)
        return -x;
    else if constexpr (std::is_same_v<T, unsigned int>)
        return 0u - x;
    else
        return -static_cast<int>(x);
}

// The mean of two values in a median; integer means truncate toward zero and are
// formed wide enough that the sum cannot overflow.
template <class T> T meanOfTwo(T a, T b)
{
    if constexpr (isFloating<T>)
        return (a + b) * static_cast<T>(0.5);
    else if constexpr (std::is_same_v<T, bool>)
        return a && b;
    else if constexpr (std::is_same_v<T, unsigned int>)
        return static_cast<T>((static_cast<unsigned long long>(a) + b) / 2);
    else
        return static_cast<T>((static_cast<long long>(a) + b) / 2);
}

// Bytes that make up a value: long double has 6 bytes of padding.
template <class T>
constexpr std::size_t valueBytes = std::is_same_v<T, long double> ? 10 : sizeof(T);

// Whether some element equals x with other bits. Only the zeros and, in the x87 format,
// the smallest normals (equal to pseudo-denormals) have such variants, so other values
// are not scanned.
template <class T> bool hasEqualVariant(const T* data, int n, T x)
{
    const T limit = 2 * std::numeric_limits<T>::min();
    if (!(x == 0 || (std::is_same_v<T, long double> && x < limit && -x < limit))) return false;
    for (int i = 0; i < n; ++i)
        if (data[i] == x && std::memcmp(&data[i], &x, valueBytes<T>) != 0) return true;
    return false;
}

// The element at index k once the numbers p[0, n) are sorted, given its value x. The C
// library's qsort (a merge sort) keeps equal elements in their order, so it is the
// (k - count below x)-th element equal to x.
template <class T> T sortedAt(const T* p, int n, int k, T x)
{
    for (int i = 0; i < n; ++i)
        if (p[i] < x) --k;
    for (int i = 0; i < n; ++i)
        if (p[i] == x && k-- == 0) return p[i];
    return x;
}

} // namespace

template <class T> T Vector<T>::max() const
{
    if (size_ == 0) throwError<SizeError>("T Vector<T>::max() const", orderStatisticsEmpty);
    T best = data_[0];
    for (int i = 1; i < size_; ++i)
        if (data_[i] > best) best = data_[i];
    return best;
}

template <class T> T Vector<T>::min() const
{
    if (size_ == 0) throwError<SizeError>("T Vector<T>::min() const", orderStatisticsEmpty);
    T best = data_[0];
    for (int i = 1; i < size_; ++i)
        if (best > data_[i]) best = data_[i];
    return best;
}

template <class T> int Vector<T>::maxPos() const
{
    if (size_ == 0) throwError<SizeError>("int Vector<T>::maxPos() const", orderStatisticsEmpty);
    T best = data_[0];
    int pos = 0;
    for (int i = 1; i < size_; ++i)
        if (data_[i] > best) {
            best = data_[i];
            pos = i;
        }
    return pos;
}

template <class T> int Vector<T>::minPos() const
{
    if (size_ == 0) throwError<SizeError>("int Vector<T>::minPos() const", orderStatisticsEmpty);
    T best = data_[0];
    int pos = 0;
    for (int i = 1; i < size_; ++i)
        if (best > data_[i]) {
            best = data_[i];
            pos = i;
        }
    return pos;
}

template <class T> int Vector<T>::absMaxPos() const
{
    if (size_ == 0) return -1;
    auto best = magnitude(data_[0]);
    int pos = 0;
    for (int i = 1; i < size_; ++i) {
        const auto a = magnitude(data_[i]);
        if (a > best) {
            best = a;
            pos = i;
        }
    }
    return pos;
}

template <class T> Vector<T> Vector<T>::range() const
{
    if (size_ == 0) throwError<SizeError>("Vector<T> Vector<T>::range() const", orderStatisticsEmpty);
    Vector r(2);
    r.data_[0] = r.data_[1] = data_[0];
    for (int i = 1; i < size_; ++i) {
        if (data_[i] > r.data_[1])
            r.data_[1] = data_[i];
        else if (r.data_[0] > data_[i])
            r.data_[0] = data_[i];
    }
    return r;
}

template <class T> T Vector<T>::median() const
{
    if (size_ == 0) throwError<SizeError>("T Vector<T>::median() const", orderStatisticsEmpty);
    if (size_ == 1) return data_[0];
    if (size_ == 2) return meanOfTwo(data_[0], data_[1]);
    // The middle elements of the sorted copy, found by selection: the copy's NaNs are moved
    // last as the sort does it, and the numbers are selected in place.
    Vector work(*this);
    const int numbers = work.moveNaNsLast();
    T* w = work.data_;
    const int h = size_ / 2;
    const bool even = size_ % 2 == 0;
    T upper = w[h];
    T lower = even ? w[h - 1] : T();
    if (h < numbers) {
        std::nth_element(w, w + h, w + numbers);
        upper = w[h];
        if (even) lower = *std::max_element(w, w + h);
    } else if (even && h - 1 < numbers) {
        lower = *std::max_element(w, w + numbers);
    }
    // Equal numbers may differ in their bits (0 and -0): then the sort's order of them decides.
    if constexpr (isFloating<T>) {
        const bool upperVaries = h < numbers && hasEqualVariant(data_, size_, upper);
        const bool lowerVaries = even && h - 1 < numbers && hasEqualVariant(data_, size_, lower);
        if (upperVaries || lowerVaries) {
            work = *this;
            work.moveNaNsLast();
            if (upperVaries) upper = sortedAt(work.data_, numbers, h, upper);
            if (lowerVaries) lower = sortedAt(work.data_, numbers, h - 1, lower);
        }
    }
    return even ? meanOfTwo(lower, upper) : upper;
}

template <class T> T Vector<T>::percentile(const float p) const
{
    if (!isIncreasing())
        throwError<UsageError>("T Vector::percentile(const float) const",
                               "This vector is not sorted in increasing order");
    const double x = static_cast<double>(size_ - 1) * p / 100;
    // Percentages outside 0..100 (and NaN) are held to the first or last element.
    int k;
    if (x >= size_ - 1)
        k = size_ - 1;
    else if (!(x > 0))
        k = 0;
    else
        k = round(x);
    return data_[k];
}

template <class T> int Vector<T>::find(const T& x) const
{
    if (size_ == 0) throwError<SizeError>("int Vector<T>::find(const T&) const", orderStatisticsEmpty);
    for (int i = 0; i < size_; ++i)
        if (data_[i] == x) return i;
    return -1;
}

template <class T> bool Vector<T>::isIncreasing() const
{
    if (size_ == 0) throwError<SizeError>("bool Vector<T>::isIncreasing() const", orderStatisticsEmpty);
    for (int i = 0; i + 1 < size_; ++i)
        if (data_[i] > data_[i + 1]) return false;
    return true;
}

template <class T> bool Vector<T>::isDecreasing() const
{
    if (size_ == 0) throwError<SizeError>("bool Vector<T>::isDecreasing() const", orderStatisticsEmpty);
    if (size_ == 1) return false;
    for (int i = 0; i + 1 < size_; ++i)
        if (data_[i + 1] > data_[i]) return false;
    return true;
}

template <class T> bool Vector<T>::isSymmetric() const
{
    for (int i = 0, j = size_ - 1; i < j; ++i, --j)
        if (!(data_[i] == data_[j])) return false;
    return true;
}

template <class T> bool Vector<T>::isAntisymmetric() const
{
    if (size_ <= 1) return false;
    for (int i = 0, j = size_ - 1; i < j; ++i, --j)
        if (!(data_[i] == negated(data_[j]))) return false;
    return true;
}

#define VOXIRA_INSTANTIATE_VECTOR(T) template class Vector<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_VECTOR)
#undef VOXIRA_INSTANTIATE_VECTOR

} // namespace voxira
