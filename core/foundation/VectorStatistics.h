#pragma once

#include <memory>

#include "core/foundation/ElementTypes.h"

namespace voxira {

// A summary of up to seven statistics of a vector, each one optional.
// A present value lives in a cell of its own; copies never share cells.
// Reading a field that was never set throws UsageError.
template <class T>
class VectorStatistics {
public:
    VectorStatistics() = default;
    VectorStatistics(const VectorStatistics& s);
    VectorStatistics& operator=(const VectorStatistics& s);
    ~VectorStatistics() = default;

    // Makes every field absent.
    void clear();

    void setCount(int count);
    void setMin(T value);
    void setMax(T value);
    void setMedian(T value);
    void setSum(T value);
    void setMean(T value);
    void setExtra(T value);

    int getCount() const;
    T getMin() const;
    T getMax() const;
    T getMedian() const;
    T getSum() const;
    T getMean() const;
    T getExtra() const;

private:
    void copyFrom(const VectorStatistics& s);

    std::unique_ptr<int> count_;
    std::unique_ptr<T> min_;
    std::unique_ptr<T> max_;
    std::unique_ptr<T> median_;
    std::unique_ptr<T> sum_;
    std::unique_ptr<T> mean_;
    std::unique_ptr<T> extra_;
};

#define VOXIRA_EXTERN_VECTOR_STATISTICS(T) extern template class VectorStatistics<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_EXTERN_VECTOR_STATISTICS)
#undef VOXIRA_EXTERN_VECTOR_STATISTICS

} // namespace voxira
