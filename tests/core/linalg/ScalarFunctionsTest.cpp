/*
 * Tests the scalar helpers voxira::round, roundToMultiple and sqr. round takes halves upward in
 * float, double and long double alike, and returns INT_MIN for NaN and for values beyond the int
 * range.
 */
#include "core/linalg/ScalarFunctions.h"

#include <gtest/gtest.h>

#include <limits>

// voxira::round is named in full: the C library has a global round(double).
using namespace voxira;

TEST(ScalarFunctions, RoundHalvesUpward)
{
    const struct {
        double x;
        int expected;
    } cases[] = {{2.5, 3}, {-2.5, -2}, {-0.5, 0}, {0.49, 0}, {-1.2, -1}, {-2.6, -3}};
    for (const auto& c : cases) {
        EXPECT_EQ(voxira::round(c.x), c.expected) << c.x;
        EXPECT_EQ(voxira::round(static_cast<float>(c.x)), c.expected) << c.x;
        EXPECT_EQ(voxira::round(static_cast<long double>(c.x)), c.expected) << c.x;
    }
    EXPECT_EQ(voxira::round(std::numeric_limits<double>::quiet_NaN()), INT_MIN);
    EXPECT_EQ(voxira::round(1e300), INT_MIN);
}

TEST(ScalarFunctions, RoundToMultiple)
{
    EXPECT_FLOAT_EQ(roundToMultiple(7.3f, 0.25f), 7.25f);
    EXPECT_DOUBLE_EQ(roundToMultiple(7.375, 0.25), 7.5);
    // -0.125 is half a step of 0.25 below zero, so it rounds upward to 0.
    EXPECT_EQ(roundToMultiple(-0.125L, 0.25L), 0.0L);
}

TEST(ScalarFunctions, Sqr)
{
    EXPECT_EQ(sqr(-3), 9);
    EXPECT_EQ(sqr(65536), 0);
    EXPECT_DOUBLE_EQ(sqr(1.5), 2.25);
}
