#pragma once

#include <cstdint>
#include <memory>

#include "core/foundation/Vector.h"
#include "core/linalg/RandomEngine.h"

namespace voxira {

// Draws uniform, weighted, normal and Poisson variates from an owned engine.
// Every generator starts seeded from the calendar time in whole seconds.
class RandomGenerator {
public:
    RandomGenerator();
    // Draws from the given engine instead of the recommended one; it is
    // seeded from the clock like the default.
    explicit RandomGenerator(std::unique_ptr<RandomEngine> engine);
    ~RandomGenerator();
    RandomGenerator(const RandomGenerator&) = delete;
    RandomGenerator& operator=(const RandomGenerator&) = delete;

    // Returns the seed used (the clock's seconds for a seed <= 0). A pending
    // cached gaussian value survives reseeding.
    int setSeed(int seed);
    std::uint64_t nextInteger();

    double uniform();
    double uniform(double max);
    double uniform(double min, double max);
    // In [0, n - 1] for n > 0.
    int uniformInt(int n);
    // In [min, max] for min <= max.
    int uniformInt(int min, int max);
    // An index drawn with probability proportional to its weight; a uniform
    // index when every weight is 0.
    int discrete(const Vector<unsigned int>& weights);

    double gaussian();
    double gaussian(double mean, double sigma);
    double gaussian(double sigma);
    int poisson(float lambda);

private:
    bool hasCachedGaussian_ = false;
    double cachedGaussian_ = 0.0;
    RandomEngine* engine_ = nullptr;
};

} // namespace voxira
