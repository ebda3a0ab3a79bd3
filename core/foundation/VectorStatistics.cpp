/*
 * Keeps up to seven optional statistics, each in a heap cell of its own. A setter assigns into the
 * cell, creating it on first use. A getter returns a copy of the cell's value, or throws
 * UsageError tagged with the getter's own signature when the cell is absent. Copy construction and
 * assignment give the copy new cells holding equal values, so later sets on either object never
 * show in the other.
 */
#include "core/foundation/VectorStatistics.h"

#include <string>

#include "core/foundation/Exception.h"

namespace voxira {

namespace {

// A present cell is assigned in place, so a second set overwrites the value without a new
// allocation. An absent cell is allocated holding the value.
template <class V> void store(std::unique_ptr<V>& cell, V value)
{
    if (cell)
        *cell = value;
    else
        cell = std::make_unique<V>(value);
}

// An absent cell stays absent (null). A present one yields a new cell holding an equal value, so
// source and copy never point at the same storage.
template <class V> std::unique_ptr<V> duplicate(const std::unique_ptr<V>& cell)
{
    return cell ? std::make_unique<V>(*cell) : nullptr;
}

// where is the signature text of the calling getter, carried into the UsageError so the report
// names the field that was read unset.
template <class V> V read(const std::unique_ptr<V>& cell, const char* where)
{
    if (!cell) throwError<UsageError>(where, "This statistic has not been set");
    return *cell;
}

} // namespace

template <class T> VectorStatistics<T>::VectorStatistics(const VectorStatistics& s) { copyFrom(s); }

template <class T> VectorStatistics<T>& VectorStatistics<T>::operator=(const VectorStatistics& s)
{
    // Without this guard, clear() would reset s's own cells before copyFrom reads them, and every
    // statistic would come out absent.
    if (&s == this) return *this;
    clear();
    copyFrom(s);
    return *this;
}

template <class T> void VectorStatistics<T>::copyFrom(const VectorStatistics& s)
{
    count_ = duplicate(s.count_);
    min_ = duplicate(s.min_);
    max_ = duplicate(s.max_);
    median_ = duplicate(s.median_);
    sum_ = duplicate(s.sum_);
    mean_ = duplicate(s.mean_);
    extra_ = duplicate(s.extra_);
}

template <class T> void VectorStatistics<T>::clear()
{
    count_.reset();
    min_.reset();
    max_.reset();
    median_.reset();
    sum_.reset();
    mean_.reset();
    extra_.reset();
}

template <class T> void VectorStatistics<T>::setCount(int count) { store(count_, count); }
template <class T> void VectorStatistics<T>::setMin(T value) { store(min_, value); }
template <class T> void VectorStatistics<T>::setMax(T value) { store(max_, value); }
template <class T> void VectorStatistics<T>::setMedian(T value) { store(median_, value); }
template <class T> void VectorStatistics<T>::setSum(T value) { store(sum_, value); }
template <class T> void VectorStatistics<T>::setMean(T value) { store(mean_, value); }
template <class T> void VectorStatistics<T>::setExtra(T value) { store(extra_, value); }

template <class T> int VectorStatistics<T>::getCount() const
{
    return read(count_, "int VectorStatistics<T>::getCount() const");
}
template <class T> T VectorStatistics<T>::getMin() const
{
    return read(min_, "T VectorStatistics<T>::getMin() const");
}
template <class T> T VectorStatistics<T>::getMax() const
{
    return read(max_, "T VectorStatistics<T>::getMax() const");
}
template <class T> T VectorStatistics<T>::getMedian() const
{
    return read(median_, "T VectorStatistics<T>::getMedian() const");
}
template <class T> T VectorStatistics<T>::getSum() const
{
    return read(sum_, "T VectorStatistics<T>::getSum() const");
}
template <class T> T VectorStatistics<T>::getMean() const
{
    return read(mean_, "T VectorStatistics<T>::getMean() const");
}
template <class T> T VectorStatistics<T>::getExtra() const
{
    return read(extra_, "T VectorStatistics<T>::getExtra() const");
}

// Instantiates the class for every type VOXIRA_FOR_EACH_ELEMENT_TYPE lists, matching the header's
// extern declarations, so other units link against these definitions instead of instantiating
// their own.
#define VOXIRA_INSTANTIATE_VECTOR_STATISTICS(T) template class VectorStatistics<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_VECTOR_STATISTICS)
#undef VOXIRA_INSTANTIATE_VECTOR_STATISTICS

} // namespace voxira
