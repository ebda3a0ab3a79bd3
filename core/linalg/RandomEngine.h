#pragma once

#include <cstdint>

namespace voxira {

// A seedable source of uniformly distributed integers and reals.
class RandomEngine {
public:
    virtual ~RandomEngine();

    // Seeds the engine; a seed <= 0 is replaced by the calendar time in
    // seconds. Returns the seed used.
    virtual int setSeed(int seed) = 0;
    // An integer in [0, 2147483647].
    virtual std::uint64_t nextInteger() = 0;
    // A real in the closed interval [0, 1].
    virtual double nextReal() = 0;
};

} // namespace voxira
