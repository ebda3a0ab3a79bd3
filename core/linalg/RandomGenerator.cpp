#include "core/linalg/RandomGenerator.h"

#include <cmath>
#include <cstdint>

#include "core/linalg/RecommendedRandomEngine.h"

namespace voxira {

namespace {

// trunc(u * n) for a draw u in [0, 1]; the draw u = 1 gives n - 1, not n.
int scaledIndex(double u, int n)
{
    const int i = static_cast<int>(u * n);
    return (n > 0 && i >= n) ? n - 1 : i;
}

} // namespace

RandomGenerator::RandomGenerator() : RandomGenerator(std::make_unique<RecommendedRandomEngine>()) {}

RandomGenerator::RandomGenerator(std::unique_ptr<RandomEngine> engine) : engine_(engine.release())
{
    engine_->setSeed(-1);
}

RandomGenerator::~RandomGenerator()
{
    delete engine_;
    engine_ = nullptr;
}

int RandomGenerator::setSeed(int seed)
{
    return engine_->setSeed(seed);
}

std::uint64_t RandomGenerator::nextInteger()
{
    return engine_->nextInteger();
}

double RandomGenerator::uniform()
{
    return engine_->nextReal();
}

double RandomGenerator::uniform(double max)
{
    return engine_->nextReal() * max;
}

double RandomGenerator::uniform(double min, double max)
{
    return min + engine_->nextReal() * (max - min);
}

int RandomGenerator::uniformInt(int n)
{
    return scaledIndex(engine_->nextReal(), n);
}

int RandomGenerator::uniformInt(int min, int max)
{
    // The width is formed in 64 bits so that it cannot wrap for wide ranges.
    const std::int64_t width = static_cast<std::int64_t>(max) - min + 1;
    const double u = engine_->nextReal();
    if (width <= 0) return min + static_cast<int>(u * static_cast<double>(width));
    std::int64_t offset = static_cast<std::int64_t>(u * static_cast<double>(width));
    if (offset >= width) offset = width - 1;
    return static_cast<int>(min + offset);
}

int RandomGenerator::discrete(const Vector<unsigned int>& weights)
{
    const int total = static_cast<int>(weights.sum());
    const double u = engine_->nextReal();
    const int n = weights.getSize();
    if (total <= 0) return scaledIndex(u, n);
    // t = total (a draw of exactly 1) would pass the last weight; total - 1
    // selects the last index with a non-zero weight instead.
    const int t = scaledIndex(u, total);
    std::int64_t d = static_cast<std::int64_t>(t) + 1 - weights[0];
    int i = 0;
    while (d > 0 && i + 1 < n) {
        ++i;
        d -= weights[i];
    }
    return i;
}

double RandomGenerator::gaussian()
{
    if (hasCachedGaussian_) {
        hasCachedGaussian_ = false;
        return cachedGaussian_;
    }
    // Polar method: a point uniform in the unit disc, origin excluded.
    double x, y, s;
    do {
        x = 2.0 * engine_->nextReal() - 1.0;
        y = 2.0 * engine_->nextReal() - 1.0;
        s = x * x + y * y;
    } while (s >= 1.0 || s == 0.0);
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    cachedGaussian_ = x * f;
    hasCachedGaussian_ = true;
    return y * f;
}

double RandomGenerator::gaussian(double mean, double sigma)
{
    return gaussian() * sigma + mean;
}

double RandomGenerator::gaussian(double sigma)
{
    return gaussian() * sigma;
}

int RandomGenerator::poisson(float lambda)
{
    // Product of uniforms in single precision.
    const float limit = std::exp(-lambda);
    float p = static_cast<float>(engine_->nextReal());
    int k = 0;
    while (p > limit) {
        ++k;
        p = static_cast<float>(p * engine_->nextReal());
    }
    return k;
}

} // namespace voxira
