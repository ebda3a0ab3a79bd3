#include "core/linalg/MathFunctions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace voxira;

TEST(MathFunctions, PowersOfTwo)
{
    for (int n : {1, 2, 1024, 1 << 30}) EXPECT_TRUE(isPowerOfTwo(n)) << n;
    for (int n : {0, -4, 3, 6, INT_MIN}) EXPECT_FALSE(isPowerOfTwo(n)) << n;

    const struct {
        int n, expected;
    } next[] = {{-5, 1}, {0, 1}, {1, 1}, {2, 2}, {5, 8}, {8, 8}, {9, 16}, {(1 << 30) - 1, 1 << 30}};
    for (const auto& c : next) EXPECT_EQ(nextPowerOfTwo(c.n), c.expected) << c.n;
}

TEST(MathFunctions, Factorials)
{
    EXPECT_EQ(logFactorial(0), 0.0f);
    EXPECT_EQ(logFactorial(1), 0.0f);
    EXPECT_EQ(logFactorial(-3), 0.0f);
    EXPECT_EQ(logFactorial(3), std::log(2.0f) + std::log(3.0f));
    EXPECT_NEAR(logFactorial(20), std::lgamma(21.0), 1e-4);

    int exact = 1;
    for (int n = 0; n <= 12; ++n) {
        if (n > 1) exact *= n;
        EXPECT_EQ(factorial(n), exact) << n;
    }
    EXPECT_EQ(factorial(10), 3628800);
    EXPECT_EQ(factorial(-2), 1);
    // 13! does not fit an int.
    EXPECT_EQ(factorial(13), INT_MIN);
    EXPECT_EQ(factorial(INT_MAX), INT_MIN);
}

TEST(MathFunctions, PoissonProbability)
{
    EXPECT_EQ(poissonProbability(2.0f, 0), 0.13533528f);
    EXPECT_EQ(poissonProbability(2.0f, 0), std::exp(-2.0f));
    EXPECT_NEAR(poissonProbability(2.0f, 3), 8.0 * std::exp(-2.0) / 6.0, 1e-6);
    EXPECT_NEAR(poissonProbability(4.5f, 7), std::pow(4.5, 7) * std::exp(-4.5) / 5040.0, 1e-6);
    // A rate of 0 gives certainty of no event.
    EXPECT_EQ(poissonProbability(0.0f, 0), 1.0f);
    EXPECT_EQ(poissonProbability(0.0f, 2), 0.0f);
}

TEST(MathFunctions, AngleConversions)
{
    EXPECT_EQ(degToRad(180.0f), 3.1415927f);
    EXPECT_EQ(radToDeg(degToRad(180.0f)), 180.0f);
    EXPECT_EQ(degToRad(0.0f), 0.0f);
    EXPECT_EQ(degToRad(-90.0f), -1.5707964f);
    EXPECT_FLOAT_EQ(radToDeg(1.0f), 57.29578f);
}
