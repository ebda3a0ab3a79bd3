#pragma once

#include <gtest/gtest.h>

namespace voxira::testing {

// Every element type the numeric class templates are instantiated for.
using ElementTypes = ::testing::Types<bool, char, unsigned char, short, unsigned short, int,
                                      unsigned int, float, double, long double>;

// The element types but bool.
using NumericTypes = ::testing::Types<char, unsigned char, short, unsigned short, int, unsigned int,
                                      float, double, long double>;

// The element types but the floating ones.
using IntegralTypes =
    ::testing::Types<bool, char, unsigned char, short, unsigned short, int, unsigned int>;

using FloatTypes = ::testing::Types<float, double, long double>;

} // namespace voxira::testing
