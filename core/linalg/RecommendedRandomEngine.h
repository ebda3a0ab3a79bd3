#pragma once

#include <cstdint>

#include "core/linalg/RandomEngine.h"

namespace voxira {

// The combined generator of a 64-bit linear congruential word, a 64-bit
// xorshift word and a multiply-with-carry word (Ran of Numerical Recipes,
// third edition). The state is undefined until setSeed has been called.
class RecommendedRandomEngine : public RandomEngine {
public:
    RecommendedRandomEngine() = default;
    ~RecommendedRandomEngine() override;

    int setSeed(int seed) override;
    std::uint64_t nextInteger() override;
    double nextReal() override;

    // One step of the generator: its raw 64-bit output.
    std::uint64_t next64()
    {
        u_ = u_ * kMultiplier + kIncrement;
        v_ ^= v_ >> 17;
        v_ ^= v_ << 31;
        v_ ^= v_ >> 8;
        w_ = 4294957665ULL * (w_ & 0xffffffffULL) + (w_ >> 32);
        std::uint64_t x = u_ ^ (u_ << 21);
        x ^= x >> 35;
        x ^= x << 4;
        return (x + v_) ^ w_;
    }

    static constexpr std::uint64_t kMultiplier = 2862933555777941757ULL;
    static constexpr std::uint64_t kIncrement = 7046029254386353087ULL;
    static constexpr std::uint64_t kInitialV = 4101842887655102017ULL;

private:
    std::uint64_t u_ = 0; // linear congruential word
    std::uint64_t v_ = 0; // xorshift word
    std::uint64_t w_ = 0; // multiply-with-carry: low 32 bits value, high 32 bits carry
};

} // namespace voxira
