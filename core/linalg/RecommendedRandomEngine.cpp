#include "core/linalg/RecommendedRandomEngine.h"

#include <ctime>

namespace voxira {

RecommendedRandomEngine::~RecommendedRandomEngine() = default;

int RecommendedRandomEngine::setSeed(int seed)
{
    if (seed <= 0) seed = static_cast<int>(std::time(nullptr));
    // The seed is widened with its sign before it enters the state.
    u_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(seed)) ^ kInitialV;
    v_ = kInitialV;
    w_ = 1;
    next64();
    v_ = u_;
    next64();
    w_ = v_;
    next64();
    return seed;
}

std::uint64_t RecommendedRandomEngine::nextInteger()
{
    const std::uint64_t x = next64();
    return x <= 2147483647ULL ? x : x % 2147483647ULL;
}

double RecommendedRandomEngine::nextReal()
{
    // Rounded to 53 bits, then scaled by 2^-64 exactly: the result lies in [0, 1].
    return static_cast<double>(next64()) * 0x1p-64;
}

} // namespace voxira
