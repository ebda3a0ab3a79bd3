/*
 * Tests RandomGenerator, which draws through a RandomEngine. By default that is the recommended
 * engine seeded from the clock; the scripted engine of the test header instead returns listed
 * reals and counts them. The scripted draws pin down each formula exactly: the uniform forms,
 * uniformInt with its clamp at a draw of 1.0, discrete by running weight sums, the Gaussian pair
 * with its cached second value, and Poisson by a product of uniforms. Seeded runs cover
 * repeatability and the moments of the distributions.
 */
#include "core/linalg/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <deque>
#include <memory>

#include "core/linalg/RecommendedRandomEngine.h"
#include "tests/core/linalg/ScriptedRandomEngine.h"
#include "tests/support/VectorTestSupport.h"

using voxira::test::scripted;
using voxira::testing::make;

using namespace voxira;

TEST(RandomGenerator, GeneratorsMadeInTheSameSecondAgree)
{
    // Retried in case the clock ticks between the two constructions.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Two default generators built within the same clock second get the same seed. If the
        // second changes between them, the attempt is discarded and retried.
        const std::time_t before = std::time(nullptr);
        RandomGenerator a;
        RandomGenerator b;
        if (std::time(nullptr) != before) continue;
        for (int i = 0; i < 20; ++i) EXPECT_EQ(a.uniform(), b.uniform());
        return;
    }
    FAIL() << "clock kept ticking";
}

TEST(RandomGenerator, SeedReportsTheSeedUsed)
{
    RandomGenerator g;
    EXPECT_EQ(g.setSeed(5), 5);
    const auto before = static_cast<int>(std::time(nullptr));
    // Zero is not used as a seed but replaced by the current time, which is then returned.
    const int used = g.setSeed(0);
    EXPECT_GE(used, before);
    EXPECT_LE(used, static_cast<int>(std::time(nullptr)));
}

TEST(RandomGenerator, DrawsComeFromTheRecommendedEngine)
{
    RandomGenerator g;
    RecommendedRandomEngine e;
    g.setSeed(99);
    e.setSeed(99);
    EXPECT_EQ(g.nextInteger(), e.nextInteger());
    // Each generator draw takes one engine real r. uniform(a) is r * a, uniform(lo, hi) is lo + r
    // * (hi - lo), uniformInt(n) truncates r * n, and uniformInt(lo, hi) adds lo to r * (hi - lo +
    // 1) truncated.
    EXPECT_EQ(g.uniform(), e.nextReal());
    EXPECT_EQ(g.uniform(4.0), e.nextReal() * 4.0);
    EXPECT_EQ(g.uniform(-1.0, 3.0), -1.0 + e.nextReal() * 4.0);
    EXPECT_EQ(g.uniformInt(10), static_cast<int>(e.nextReal() * 10));
    EXPECT_EQ(g.uniformInt(-3, 3), -3 + static_cast<int>(e.nextReal() * 7));
}

TEST(RandomGenerator, PositiveSeedRepeatsTheSequence)
{
    RandomGenerator g;
    const Vector<unsigned int> w = make<unsigned int>({1, 4, 0, 2});
    auto draw = [&] {
        std::vector<double> r;
        r.push_back(g.uniform());
        r.push_back(g.uniformInt(-5, 5));
        r.push_back(g.discrete(w));
        r.push_back(g.gaussian(2.0, 0.5));
        r.push_back(g.gaussian()); // takes the cached value: nothing pending afterwards
        r.push_back(g.poisson(4.0f));
        r.push_back(static_cast<double>(g.nextInteger()));
        return r;
    };
    // The pending Gaussian value survives setSeed, so draw() must leave none behind. Otherwise the
    // second run would start from the cached value instead of a fresh pair.
    g.setSeed(2024);
    const std::vector<double> first = draw();
    g.setSeed(2024);
    EXPECT_EQ(draw(), first);
}

TEST(RandomGenerator, UniformFormulas)
{
    int draws;
    // Worked values: 0.25; 0.25 * 8 = 2; 2 + 0.25 * 4 = 3; 0.99 * 10 = 9.9, truncated to 9; 3 +
    // 0.5 * 4 = 5; 3 + 0.999 * 1, truncated to 3.
    RandomGenerator g = scripted({0.25, 0.25, 0.25, 0.99, 0.5, 0.999}, draws);
    EXPECT_EQ(g.uniform(), 0.25);
    EXPECT_EQ(g.uniform(8.0), 2.0);
    EXPECT_EQ(g.uniform(2.0, 6.0), 3.0);
    EXPECT_EQ(g.uniformInt(10), 9);
    EXPECT_EQ(g.uniformInt(3, 6), 5);
    EXPECT_EQ(g.uniformInt(3, 3), 3);
    EXPECT_EQ(draws, 6);
}

TEST(RandomGenerator, UniformIntStaysInRangeForADrawOfOne)
{
    const struct {
        int min, max;
    } ranges[] = {{3, 3}, {0, 9}, {-2, 2}, {INT_MIN, INT_MAX}};
    for (const auto& r : ranges) {
        int draws;
        // A draw of 1.0 would give r * (max - min + 1), one past max, yet the result must be max.
        // For INT_MIN..INT_MAX that span does not even fit an int.
        RandomGenerator g = scripted({1.0, 0.0}, draws);
        EXPECT_EQ(g.uniformInt(r.min, r.max), r.max) << r.min << ".." << r.max;
        EXPECT_EQ(g.uniformInt(r.min, r.max), r.min) << r.min << ".." << r.max;
    }
    for (int n : {1, 7, 255}) {
        int draws;
        RandomGenerator g = scripted({1.0, 0.0}, draws);
        EXPECT_EQ(g.uniformInt(n), n - 1);
        EXPECT_EQ(g.uniformInt(n), 0);
    }
}

TEST(RandomGenerator, DiscreteFollowsTheWeights)
{
    const struct {
        std::initializer_list<unsigned int> weights;
        double u;
        int expected;
    } cases[] = {
        {{0, 0, 5}, 0.0, 2},
        {{0, 0, 5}, 0.5, 2},
        {{0, 0, 5}, 1.0, 2},
        {{0, 0, 0}, 0.0, 0}, // no weight: a uniform index
        {{0, 0, 0}, 0.5, 1},
        {{0, 0, 0}, 0.99, 2},
        {{0, 0, 0}, 1.0, 2},
        {{1, 1}, 0.49, 0},
        {{1, 1}, 0.5, 1},
        {{1, 1}, 1.0, 1},
        {{2, 0, 3}, 0.39, 0}, // t = 1
        {{2, 0, 3}, 0.4, 2},  // t = 2: the zero weight is skipped
        {{3, 0, 0}, 1.0, 0},  // a draw of one picks the last index with a weight
        {{1, 2, 0, 0}, 1.0, 1},
        {{2147483648u, 0}, 0.75, 1}, // the total does not fit an int: uniform index
    };
    for (const auto& c : cases) {
        int draws;
        // Each case feeds one scripted draw u. With total weight W, t is u * W truncated, and the
        // pick is the first index whose running sum exceeds t. For example, weights 2, 0, 3 with u
        // = 0.4 give t = 2; the running sums 2 and 2 do not exceed it, so the pick lands on index
        // 2.
        RandomGenerator g = scripted({c.u}, draws);
        const Vector<unsigned int> w = make<unsigned int>(c.weights);
        EXPECT_EQ(g.discrete(w), c.expected) << "u = " << c.u << ", first weight " << w[0];
        EXPECT_EQ(draws, 1);
    }

    RandomGenerator g;
    g.setSeed(3);
    const Vector<unsigned int> w = make<unsigned int>({0, 3, 0, 1, 0});
    int counts[5] = {};
    // Weights 0, 3, 0, 1, 0 total 4, so index 1 should take about 3/4 of the draws, index 3 the
    // rest, and the zero weights none.
    for (int i = 0; i < 40000; ++i) ++counts[g.discrete(w)];
    EXPECT_EQ(counts[0] + counts[2] + counts[4], 0);
    EXPECT_NEAR(counts[1] / 40000.0, 0.75, 0.01);
}

TEST(RandomGenerator, DiscreteOfNoWeightsThrows)
{
    RandomGenerator g;
    try {
        g.discrete(Vector<unsigned int>());
        FAIL() << "no exception";
    } catch (const SizeError& e) {
        EXPECT_EQ(e.getWhat(), "This vector is empty.");
    }
}

TEST(RandomGenerator, GaussianCachesTheSecondValueOfAPair)
{
    int draws;
    // (0.9, 0.9) lies outside the unit disc and (0.5, 0.5) at its centre:
    // both pairs are drawn again; (0.75, 0.25) gives x = 0.5, y = -0.5.
    RandomGenerator g = scripted({0.9, 0.9, 0.5, 0.5, 0.75, 0.25, 0.75, 0.25, 0.75, 0.25}, draws);
    // f is the pair factor sqrt(-2 ln s / s) for s = x^2 + y^2 = 0.5. The first call returns y * f
    // and caches x * f.
    const double f = std::sqrt(-2.0 * std::log(0.5) / 0.5);
    EXPECT_DOUBLE_EQ(g.gaussian(), -0.5 * f);
    EXPECT_EQ(draws, 6);
    EXPECT_DOUBLE_EQ(g.gaussian(), 0.5 * f);
    EXPECT_EQ(draws, 6);
    // The mean-and-spread form draws a new pair and returns 10 + 2 * y * f, caching x * f again.
    EXPECT_DOUBLE_EQ(g.gaussian(10.0, 2.0), 10.0 - 2.0 * 0.5 * f);
    EXPECT_EQ(draws, 8);
    // The cached value survives reseeding.
    g.setSeed(7);
    // The one-argument form scales the cached value by its argument.
    EXPECT_DOUBLE_EQ(g.gaussian(3.0), 3.0 * 0.5 * f);
    EXPECT_EQ(draws, 8);
    EXPECT_DOUBLE_EQ(g.gaussian(3.0), 3.0 * -0.5 * f);
    EXPECT_EQ(draws, 10);
}

TEST(RandomGenerator, GaussianMoments)
{
    RandomGenerator g;
    g.setSeed(11);
    const int n = 40000;
    double sum = 0, sum2 = 0;
    for (int i = 0; i < n; ++i) {
        const double x = g.gaussian(1.0, 2.0);
        sum += x;
        sum2 += x * x;
    }
    const double mean = sum / n;
    EXPECT_NEAR(mean, 1.0, 0.05);
    EXPECT_NEAR(sum2 / n - mean * mean, 4.0, 0.15);
}

TEST(RandomGenerator, PoissonProductOfUniforms)
{
    int draws;
    // e^-1 = 0.3679: 0.9 and 0.9 * 0.5 lie above it, 0.9 * 0.5 * 0.5 below.
    RandomGenerator g = scripted({0.9, 0.5, 0.5}, draws);
    // The count is the number of factors taken before the product drops below e^-lambda, minus
    // one, so three draws give 2.
    EXPECT_EQ(g.poisson(1.0f), 2);
    EXPECT_EQ(draws, 3);

    RandomGenerator r;
    r.setSeed(5);
    for (int i = 0; i < 1000; ++i) EXPECT_EQ(r.poisson(0.0f), 0);

    double sum = 0;
    for (int i = 0; i < 20000; ++i) sum += r.poisson(3.0f);
    EXPECT_NEAR(sum / 20000, 3.0, 0.06);

    // Beyond about 104, e^-lambda is 0 in single precision and the count is
    // bounded by the underflow of the product.
    int largest = 0;
    for (int i = 0; i < 200; ++i) largest = std::max(largest, r.poisson(1000.0f));
    EXPECT_LT(largest, 200);
}
