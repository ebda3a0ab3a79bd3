/*
 * Checks VolumeHistogramExpansion, which maps the smallest voxel of a volume to the low end of its
 * range and the largest to the high end, and scales the values between them linearly. Each test
 * volume is one row of n columns in two identical planes. Results are read through elements, which
 * lists both planes, so every expectation is doubled. The cases cover integer truncation, reversed
 * and full-width integer ranges, uniform volumes, and empty volumes, which fail in
 * VoxelMatrix::range.
 */
#include "core/filters/VolumeHistogramExpansion.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

#include "tests/core/filters/OperatorTestSupport.h"

using namespace voxira;
using namespace voxira::optest;

namespace {
template <class T> class ExpansionTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(ExpansionTyped, ProcessingTypes);

// The values along the columns of a 1 x n x 2 volume (both planes alike).
template <class T> VoxelMatrix<T> line(const std::vector<long double>& x)
{
    VoxelMatrix<T> v(1, static_cast<int>(x.size()), 2);
    for (int j = 0; j < v.getCols(); ++j)
        v(0, j, 0) = v(0, j, 1) = static_cast<T>(x[j]);
    return v;
}

template <class T> std::vector<long double> twice(const std::vector<long double>& x)
{
    std::vector<long double> r(x);
    r.insert(r.end(), x.begin(), x.end());
    return r;
}
} // namespace

TYPED_TEST(ExpansionTyped, StretchesToTheRange)
{
    using T = TypeParam;
    const bool floating = std::is_floating_point_v<T>;
    // Midpoint example: inputs 10, 15 and 20 onto 0 .. 255 give (15 - 10) * 255 / 10 = 127.5,
    // which floating types keep and integer types truncate to 127.
    const long double half = floating ? 127.5L : 127;
    struct Case {
        const char* name;
        long double low, high;
        std::vector<long double> in, out;
        bool signedOnly;
    };
    const std::vector<Case> cases = {
        {"defaults", 0, 255, {10, 15, 20}, {0, half, 255}, false},
        {"negative values", 0, 255, {-10, 0, 10}, {0, half, 255}, true},
        {"0 to 255 is unchanged", 0, 255, {0, 1, 128, 254, 255}, {0, 1, 128, 254, 255}, false},
        {"integer quotients truncate", 0, 10, {0, 1, 2}, {0, floating ? 5 : 5, 10}, false},
        {"thirds", 0, 100, {0, 1, 3}, {0, floating ? 100.0L / 3 : 33, 100}, false},
    };
    for (const Case& c : cases) {
        // Negative inputs exist only for signed T, so the case is skipped otherwise.
        if (c.signedOnly && !std::is_signed_v<T>) continue;
        SCOPED_TRACE(c.name);
        VolumeHistogramExpansion<T> x;
        // setRange returns the operator itself, so settings can be chained.
        EXPECT_EQ(&x.setRange(T(c.low), T(c.high)), &x);
        VoxelMatrix<T> v = line<T>(c.in);
        x.apply(v);
        std::vector<long double> want;
        for (long double w : c.out)
            want.push_back(static_cast<long double>(static_cast<T>(w)));
        EXPECT_EQ(elements(v), twice<T>(want));
    }

    // A reversed range reverses the values.
    VolumeHistogramExpansion<T> reversed;
    reversed.setRange(T(255), T(0));
    VoxelMatrix<T> v = line<T>({10, 15, 20});
    reversed.apply(v);
    // Reversed, 15 maps to 255 minus 127.5. Integer division truncates that step toward zero to
    // 127, giving 128, while floating types keep 127.5.
    EXPECT_EQ(elements(v), twice<T>({255, floating ? 127.5L : 128, 0}));
}

TYPED_TEST(ExpansionTyped, EqualVoxelsTakeTheLowValue)
{
    using T = TypeParam;
    VolumeHistogramExpansion<T> x;
    x.setRange(T(3), T(9));
    VoxelMatrix<T> v = line<T>({42, 42, 42});
    x.apply(v);
    // With no spread between smallest and largest, every voxel takes the low value 3.
    EXPECT_EQ(elements(v), twice<T>({3, 3, 3}));
}

TYPED_TEST(ExpansionTyped, EmptyVolumesAreRefused)
{
    using T = TypeParam;
    VolumeHistogramExpansion<T> x;
    for (const auto& size :
         {std::vector<int>{0, 0, 0}, std::vector<int>{0, 2, 2}, std::vector<int>{2, 2, 0}}) {
        VoxelMatrix<T> v(size[0], size[1], size[2]);
        expectError<SizeError>([&] { x.apply(v); }, "Vector<T> VoxelMatrix<T>::range() const",
                               "This matrix is empty.");
        // The refused volume keeps its size.
        EXPECT_EQ(v.getRows(), size[0]);
        EXPECT_EQ(v.getPlanes(), size[2]);
    }
}

// Spans and scales beyond 16 or 32 bits are computed exactly.
TYPED_TEST(ExpansionTyped, WideIntegerRanges)
{
    using T = TypeParam;
    if constexpr (std::is_integral_v<T>) {
        const long double lo = std::numeric_limits<T>::min();
        const long double hi = std::numeric_limits<T>::max();
        // The full range onto itself: every intermediate needs the full width.
        VolumeHistogramExpansion<T> identity;
        identity.setRange(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
        VoxelMatrix<T> v = line<T>({lo, lo + 1, 0, hi - 1, hi});
        identity.apply(v);
        EXPECT_EQ(elements(v), twice<T>({lo, lo + 1, 0, hi - 1, hi}));

        // The full range onto 0 .. 255.
        VolumeHistogramExpansion<T> x;
        VoxelMatrix<T> w = line<T>({lo, hi});
        // Without setRange the default range 0 .. 255 applies, so the type's minimum and maximum
        // land on 0 and 255.
        x.apply(w);
        EXPECT_EQ(elements(w), twice<T>({0, 255}));
    }
}
