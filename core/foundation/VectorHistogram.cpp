/*
 * Counts the elements into nBins equal-width bins that start at origin, either all of them or only
 * those whose same-index mask element is set, and gathers summary statistics in one object. binOf
 * places each element by bisecting the lower edges that binEdge computes, so values below origin
 * land in bin 0 and values at or past the last edge (and values that do not compare) land in the
 * last bin. No element is dropped. The bin count is checked before any counting.
 */
#include <type_traits>

#include "core/foundation/ElementArithmetic.h"
#include "core/foundation/Vector.h"

namespace voxira {

namespace {

const char* const histogramWhere = "Vectorui Vector<T>::histogram(...)";

// The lower edge of bin k, computed in T (integer types wrap at their width).
template <class T> inline T binEdge(T origin, T binWidth, int k)
{
    // bool edges are summed in int and then turned back to bool, so any nonzero sum gives the edge
    // true.
    if constexpr (std::is_same_v<T, bool>)
        return (static_cast<int>(origin) + k * static_cast<int>(binWidth)) != 0;
    else if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(origin + static_cast<T>(k) * binWidth);
    else
        return static_cast<T>(origin + k * binWidth);
}

// The largest bin whose lower edge is not above x, found by bisection;
// bin 0 when there is none, the last bin for a value that does not compare.
template <class T> inline int binOf(T x, T origin, T binWidth, int nBins)
{
    int lo = 0;
    int hi = nBins;
    // Example: origin 0, width 10, 5 bins, x = 27. mid 2 (edge 20) sets lo = 2, mid 3 (edge 30)
    // sets hi = 3, and bin 2 is returned.
    while (lo + 1 < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (x < binEdge(origin, binWidth, mid))
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

void checkBinCount(int nBins)
{
    if (nBins < 0) throwError<UsageError>(histogramWhere, "The number of bins is negative");
}

[[noreturn]] void refuseNoBins()
{
    throwError<UsageError>(histogramWhere, "There is no bin to count the elements in");
}

} // namespace

template <class T>
Vector<unsigned int> Vector<T>::histogram(T origin, T binWidth, int nBins) const
{
    checkBinCount(nBins);
    // An empty vector with zero bins gets an empty count vector; only elements with no bin to go
    // to are refused.
    if (nBins == 0 && size_ > 0) refuseNoBins();
    Vector<unsigned int> counts(nBins);
    unsigned int* c = counts.getData();
    for (int k = 0; k < nBins; ++k) c[k] = 0;
    for (int i = 0; i < size_; ++i) ++c[binOf(data_[i], origin, binWidth, nBins)];
    return counts;
}

template <class T>
Vector<unsigned int> Vector<T>::histogram(T origin, T binWidth, int nBins, const Vector& mask) const
{
    if (mask.size_ != size_) throwError<SizeError>(histogramWhere, "Incompatible mask size");
    checkBinCount(nBins);
    const T* m = mask.data_;
    // With no bins, only a set mask element is refused, so an all-unset mask gives an empty count
    // vector.
    if (nBins == 0) {
        for (int i = 0; i < size_; ++i)
            if (element::isSet(m[i])) refuseNoBins();
    }
    Vector<unsigned int> counts(nBins);
    unsigned int* c = counts.getData();
    for (int k = 0; k < nBins; ++k) c[k] = 0;
    for (int i = 0; i < size_; ++i)
        if (element::isSet(m[i])) ++c[binOf(data_[i], origin, binWidth, nBins)];
    return counts;
}

// Each field comes from its own call, so an empty vector throws from min(), and element types
// without a mean are refused by mean().
template <class T> VectorStatistics<T> Vector<T>::getStatistics() const
{
    VectorStatistics<T> s;
    s.setCount(size_);
    s.setMin(min());
    s.setMax(max());
    s.setMedian(median());
    s.setSum(sum());
    s.setMean(mean());
    return s;
}

#define VOXIRA_INSTANTIATE_VECTOR_HISTOGRAM(T)                                                \
    template Vector<unsigned int> Vector<T>::histogram(T, T, int) const;                     \
    template Vector<unsigned int> Vector<T>::histogram(T, T, int, const Vector<T>&) const; \
    template VectorStatistics<T> Vector<T>::getStatistics() const;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_VECTOR_HISTOGRAM)
#undef VOXIRA_INSTANTIATE_VECTOR_HISTOGRAM

} // namespace voxira
