#pragma once

namespace voxira {

// The number of passes of a filter that repeats itself.
class IteratedFilter {
public:
    IteratedFilter() = default;
    virtual ~IteratedFilter();

    // Stored as given; each filter decides what counts below 1 mean.
    void setIterations(const int iterations) { iterations_ = iterations; }
    int getIterations() const { return iterations_; }

protected:
    int iterations_ = 1;
};

} // namespace voxira
