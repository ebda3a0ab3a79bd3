/*
 * Reduces a vector to sums, products, moments and the median absolute deviation, and builds lag
 * differences and running sums and products. Each dispersion statistic builds on the one below it:
 * sem and var call sse, sse calls mean, and mean calls sum. So the emptiness check repeats at each
 * level. The hasMean, hasDispersion and hasMad sets decide at compile time which element types run
 * the arithmetic. Every other type is passed to refuseType with a where text naming T. sum and
 * prod fold from the first element and refuse an empty vector, while cumsum and cumprod return an
 * empty result.
 */
#include <cmath>
#include <string>
#include <type_traits>

#include "core/foundation/ElementArithmetic.h"
#include "core/foundation/Vector.h"

namespace voxira {

namespace {

// Which element types offer which statistics.
template <class T> constexpr bool hasMean = isFloating<T> || std::is_same_v<T, bool>;
// Each set contains the one before it: dispersion adds char to the mean types, and mad adds int.
template <class T> constexpr bool hasDispersion = hasMean<T> || std::is_same_v<T, char>;
template <class T> constexpr bool hasMad = hasDispersion<T> || std::is_same_v<T, int>;

// "int Vector<int>" followed by `member`, the where text of a refused member.
template <class T> std::string refusedWhere(const char* member)
{
    return std::string(typeName<T>()) + " Vector<" + typeName<T>() + ">::" + member;
}

const char* const emptyMessage = "This vector is empty.";

// The square root in the precision of T; integer values are rooted as doubles.
template <class T> auto root(T x)
{
    // Floating types keep their own precision. Other types are rooted as double, and callers cast
    // the result back to T.
    if constexpr (isFloating<T>)
        return std::sqrt(x);
    else
        return std::sqrt(static_cast<double>(x));
}

} // namespace

template <class T> T Vector<T>::sum() const
{
    if (size_ == 0) throwError<SizeError>("T Vector<T>::sum() const", emptyMessage);
    // Starting from the first element needs no identity value, and a single element is returned
    // unchanged.
    T s = data_[0];
    for (int i = 1; i < size_; ++i) s = element::add(s, data_[i]);
    return s;
}

template <class T> T Vector<T>::prod() const
{
    if (size_ == 0) throwError<SizeError>("T Vector<T>::prod() const", emptyMessage);
    T p = data_[0];
    for (int i = 1; i < size_; ++i) p = element::mul(p, data_[i]);
    return p;
}

template <class T> T Vector<T>::mean() const
{
    if constexpr (!hasMean<T>) {
        refuseType<T>(refusedWhere<T>("mean()"));
    } else {
        if (size_ == 0) throwError<SizeError>("T Vector<T>::mean() const", emptyMessage);
        return static_cast<T>(sum() / size_);
    }
}

template <class T> T Vector<T>::sse() const
{
    if constexpr (!hasDispersion<T>) {
        refuseType<T>(refusedWhere<T>("sse() const"));
    } else {
        if (size_ == 0) throwError<SizeError>("T Vector<T>::sse() const", emptyMessage);
        const T m = mean();
        T s = T(0);
        for (int i = 0; i < size_; ++i) {
            const T d = element::sub(data_[i], m);
            s = element::add(s, element::mul(d, d));
        }
        return s;
    }
}

template <class T> T Vector<T>::var() const
{
    if constexpr (!hasDispersion<T>) {
        refuseType<T>(refusedWhere<T>("var() const"));
    } else {
        if (size_ == 0) throwError<SizeError>("T Vector<T>::var() const", emptyMessage);
        // Divides by n, not n - 1. Example: {1, 3} has mean 2, sse 2 and var 1.
        return static_cast<T>(sse() / size_);
    }
}

template <class T> T Vector<T>::std() const
{
    if constexpr (!hasDispersion<T>) {
        refuseType<T>(refusedWhere<T>("std() const"));
    } else {
        // An empty vector is refused by var().
        return static_cast<T>(root(var()));
    }
}

template <class T> T Vector<T>::sem(const bool unbiased) const
{
    if constexpr (!hasDispersion<T>) {
        refuseType<T>(refusedWhere<T>("sem(const bool) const"));
    } else {
        const char* where = "T Vector<T>::sem(const bool) const";
        if (size_ == 0) throwError<SizeError>(where, emptyMessage);
        // The unbiased form divides by sqrt(n - 1), which is zero for a single value.
        if (unbiased && size_ == 1) throwError<SizeError>(where, "This vector contains a single value.");
        const auto a = root(sse());
        // sqrt(sse) / n equals sqrt(var / n). Example: n = 4, sse = 12 gives about 0.866, and the
        // unbiased branch gives sqrt(12) / (2 * sqrt(3)) = 1.
        if (!unbiased) return static_cast<T>(a / size_);
        const double b = std::sqrt(static_cast<double>(size_));
        const double c = std::sqrt(static_cast<double>(size_ - 1));
        return static_cast<T>(a / (c * b));
    }
}

template <class T> T Vector<T>::mad() const
{
    if constexpr (!hasMad<T>) {
        refuseType<T>(refusedWhere<T>("mad() const"));
    } else {
        // Median of the absolute deviations from the median; an empty vector is refused by
        // median().
        Vector<T> w(size_);
        const T m = median();
        for (int i = 0; i < size_; ++i) {
            if constexpr (isFloating<T>) {
                w.data_[i] = std::fabs(static_cast<T>(data_[i] - m));
            } else {
                // The difference in int (wrapping for int elements), its magnitude narrowed to T.
                const int d = static_cast<int>(data_[i]) - static_cast<int>(m);
                w.data_[i] = static_cast<T>(d < 0 ? -d : d);
            }
        }
        return w.median();
    }
}

template <class T> Vector<T> Vector<T>::diff(const int lag) const
{
    const char* where = "Vector<T> Vector<T>::diff(const int) const";
    // The size check runs first, so a lag of 0 on an empty vector is a SizeError. A negative lag
    // passes it and is then a ValueError.
    if (size_ <= lag) throwError<SizeError>(where, "This vector does not contain enough elements");
    if (lag < 0) throwError<ValueError>(where, "The lag is negative");
    Vector<T> r(size_);
    // The result keeps the input's size, and its last lag entries are zero. Example: {1, 4, 9, 16}
    // with lag 1 gives {3, 5, 7, 0}.
    const int m = size_ - lag;
    for (int i = 0; i < m; ++i) r.data_[i] = element::sub(data_[i + lag], data_[i]);
    for (int i = m; i < size_; ++i) r.data_[i] = T(0);
    return r;
}

template <class T> Vector<T> Vector<T>::cumsum() const
{
    Vector<T> r(size_);
    // Seeding from data_[0] needs at least one element, so an empty input returns the empty result
    // at once.
    if (size_ == 0) return r;
    r.data_[0] = data_[0];
    for (int i = 1; i < size_; ++i) r.data_[i] = element::add(r.data_[i - 1], data_[i]);
    return r;
}

template <class T> Vector<T> Vector<T>::cumprod() const
{
    Vector<T> r(size_);
    if (size_ == 0) return r;
    r.data_[0] = data_[0];
    for (int i = 1; i < size_; ++i) r.data_[i] = element::mul(r.data_[i - 1], data_[i]);
    return r;
}

#define VOXIRA_INSTANTIATE_VECTOR_MOMENTS(T)                 \
    template T Vector<T>::sum() const;                       \
    template T Vector<T>::prod() const;                      \
    template T Vector<T>::mean() const;                      \
    template T Vector<T>::sse() const;                       \
    template T Vector<T>::var() const;                       \
    template T Vector<T>::std() const;                       \
    template T Vector<T>::sem(const bool) const;             \
    template T Vector<T>::mad() const;                       \
    template Vector<T> Vector<T>::diff(const int) const;     \
    template Vector<T> Vector<T>::cumsum() const;            \
    template Vector<T> Vector<T>::cumprod() const;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_VECTOR_MOMENTS)
#undef VOXIRA_INSTANTIATE_VECTOR_MOMENTS

} // namespace voxira
