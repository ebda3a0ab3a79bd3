#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>

#include "core/linalg/RandomEngine.h"
#include "core/linalg/RandomGenerator.h"

namespace voxira::test {

// Hands out a scripted list of real draws and counts them.
class ScriptedEngine : public RandomEngine {
public:
    ScriptedEngine(std::deque<double> reals, int* draws) : reals_(std::move(reals)), draws_(draws)
    {
    }
    int setSeed(int seed) override { return seed; }
    std::uint64_t nextInteger() override { return 0; }
    double nextReal() override
    {
        ++*draws_;
        const double u = reals_.front();
        reals_.pop_front();
        return u;
    }

private:
    std::deque<double> reals_;
    int* draws_;
};

// A generator fed with the given draws; `draws` counts the ones taken.
inline RandomGenerator scripted(std::deque<double> reals, int& draws)
{
    draws = 0;
    return RandomGenerator(std::make_unique<ScriptedEngine>(std::move(reals), &draws));
}

} // namespace voxira::test
