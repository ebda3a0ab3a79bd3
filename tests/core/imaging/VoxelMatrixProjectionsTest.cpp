/*
 * Exercises VoxelMatrix's reductions across planes: the max, min and sum projections to a
 * PixelMatrix, and the two-value range. It also covers the size queries and block extraction. Most
 * tests are typed and run once per element type in VoxelTypes. Volumes come from the shared
 * makeVolume and positionVolume helpers, or from the local column builder, which stacks single
 * values as 1x1 planes so that a projection reduces to one pixel. Integer cases pin down
 * wraparound and signed versus unsigned ordering, and floating cases pin down NaN. Refusal cases
 * check both the exception type and the exact function name and message it carries.
 */
#include "core/imaging/VoxelMatrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <limits>

#include "tests/core/imaging/VoxelTestSupport.h"

using namespace voxira;
using namespace voxira::voxeltest;

namespace {

template <class T> class VoxelProjectionsTyped : public ::testing::Test {
};
// Each TYPED_TEST below runs once per type in VoxelTypes; tests that depend on one type's overflow
// or ordering use a plain TEST with a fixed type instead.
TYPED_TEST_SUITE(VoxelProjectionsTyped, VoxelTypes);

// A volume of one row and one column whose planes hold the given values.
template <class T> VoxelMatrix<T> column(std::initializer_list<T> values)
{
    VoxelMatrix<T> v(1, 1, static_cast<int>(values.size()));
    int k = 0;
    for (T x : values)
        v(0, 0, k++) = x;
    return v;
}

} // namespace

TYPED_TEST(VoxelProjectionsTyped, ProjectionsAlongThePlanes)
{
    using T = TypeParam;
    // Voxel (i, j, k): planes hold 1 + i + j, 5 - i, 2 + j.
    const VoxelMatrix<T> v = makeVolume<T>(2, 3, 3, [](int i, int j, int k) {
        // Worked case: at (0, 0) the planes hold 1, 5 and 2, so max is 5, min 1 and sum 8; at (1,
        // 2) all three hold 4, giving max 4, min 4 and sum 12.
        return k == 0 ? 1 + i + j : k == 1 ? 5 - i : 2 + j;
    });
    const PixelMatrix<T> mx = v.max();
    const PixelMatrix<T> mn = v.min();
    const PixelMatrix<T> sm = v.sum();
    // A projection collapses the planes, so it keeps the volume's 2 rows and 3 columns.
    ASSERT_EQ(mx.getRows(), 2);
    ASSERT_EQ(mx.getCols(), 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            const int a = 1 + i + j, b = 5 - i, c = 2 + j;
            EXPECT_EQ(mx(i, j), T(std::max({a, b, c})));
            EXPECT_EQ(mn(i, j), T(std::min({a, b, c})));
            EXPECT_EQ(sm(i, j), T(a + b + c));
        }
}

TYPED_TEST(VoxelProjectionsTyped, OnePlaneProjectsToItself)
{
    using T = TypeParam;
    const VoxelMatrix<T> v = positionVolume<T>(2, 3, 1);
    // With a single plane there is nothing to combine, so all three projections must equal plane 0
    // exactly.
    for (const PixelMatrix<T>& p : {v.max(), v.min(), v.sum()})
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(p(i, j), v(i, j, 0));
}

TYPED_TEST(VoxelProjectionsTyped, EmptyVolumesAreRefused)
{
    using T = TypeParam;
    // Each shape has at least one zero extent, and any of them counts as empty, including a volume
    // with rows and columns but no planes.
    for (const auto& s : {std::array<int, 3>{0, 2, 2}, {2, 0, 2}, {2, 2, 0}, {0, 0, 0}}) {
        const VoxelMatrix<T> v(s[0], s[1], s[2]);
        EXPECT_TRUE(throwsWith<SizeError>([&] { v.max(); },
                                          "PixelMatrix<T> VoxelMatrix<T>::max() const",
                                          "This matrix is empty"));
        EXPECT_TRUE(throwsWith<SizeError>([&] { v.min(); },
                                          "PixelMatrix<T> VoxelMatrix<T>::min() const",
                                          "This matrix is empty"));
        EXPECT_TRUE(throwsWith<SizeError>([&] { v.sum(); },
                                          "PixelMatrix<T> VoxelMatrix<T>::sum() const",
                                          "This matrix is empty"));
        // The expected range message differs from the projection messages by its trailing period.
        EXPECT_TRUE(throwsWith<SizeError>([&] { v.range(); },
                                          "Vector<T> VoxelMatrix<T>::range() const",
                                          "This matrix is empty."));
    }
}

TEST(VoxelProjections, IntegerSumsWrapAndOrdersFollowTheSign)
{
    // Sums stay in the element type: 200 + 200 = 400 wraps to 144 for unsigned char, 200 reads as
    // -56 for char, 60000 wraps to -5536 for short, and 4294967295 + 2 wraps to 1 for unsigned
    // int.
    EXPECT_EQ(column<unsigned char>({200, 200}).sum()(0, 0), 144);
    EXPECT_EQ(column<char>({100, 100}).sum()(0, 0), -56);
    EXPECT_EQ(column<short>({30000, 30000}).sum()(0, 0), -5536);
    EXPECT_EQ(column<int>({INT_MAX, 1}).sum()(0, 0), INT_MIN);
    EXPECT_EQ(column<unsigned int>({4294967295u, 2}).sum()(0, 0), 1u);
    EXPECT_EQ(column<char>({-1, 1}).max()(0, 0), 1);
    EXPECT_EQ(column<char>({-1, 1}).min()(0, 0), -1);
    // 255 is the largest unsigned char, so max and min follow unsigned order rather than a signed
    // reading of the bits.
    EXPECT_EQ(column<unsigned char>({255, 1}).max()(0, 0), 255);
    EXPECT_EQ(column<unsigned char>({255, 1}).min()(0, 0), 1);
}

TYPED_TEST(VoxelProjectionsTyped, NaNEntersOnlyFromPlaneZero)
{
    using T = TypeParam;
    if constexpr (std::is_floating_point_v<T>) {
        const T nan = std::numeric_limits<T>::quiet_NaN();
        // A NaN in a later plane never wins a comparison, so the result comes from the ordinary
        // values: 3 for max and -3 for min.
        EXPECT_EQ(column<T>({1, nan, 3}).max()(0, 0), T(3));
        EXPECT_EQ(column<T>({1, nan, -3}).min()(0, 0), T(-3));
        // A NaN in plane 0 must survive both projections, since every comparison against it is
        // false and nothing replaces it.
        EXPECT_TRUE(std::isnan(column<T>({nan, 2, 3}).max()(0, 0)));
        EXPECT_TRUE(std::isnan(column<T>({nan, 2, 3}).min()(0, 0)));
    }
}

TYPED_TEST(VoxelProjectionsTyped, RangeOverThePlanes)
{
    using T = TypeParam;
    VoxelMatrix<T> v = makeVolume<T>(2, 2, 3, [](int, int, int) { return 5; });
    // range returns two entries: the smallest voxel at index 0 and the largest at index 1, taken
    // over every plane.
    Vector<T> r = v.range();
    ASSERT_EQ(r.getSize(), 2);
    EXPECT_EQ(r[0], T(5));
    EXPECT_EQ(r[1], T(5));
    // Lowering one voxel in plane 2 and raising another in plane 1 moves both ends, to 1 and 9.
    v(1, 0, 2) = T(1);
    v(0, 1, 1) = T(9);
    r = v.range();
    EXPECT_EQ(r[0], T(1));
    EXPECT_EQ(r[1], T(9));
    // A 0 in plane 0 and a 10 in plane 2 widen the range to 0 and 10, so the first and last planes
    // are both scanned.
    v(1, 1, 0) = T(0);
    v(0, 0, 2) = T(10);
    r = v.range();
    EXPECT_EQ(r[0], T(0));
    EXPECT_EQ(r[1], T(10));
}

TEST(VoxelProjections, RangeComparesAsTheElementTypeDoes)
{
    // For char the range orders by sign, with -7 below 5 and 100; for unsigned short, 65535 is the
    // maximum and 0 the minimum.
    const Vector<char> c = column<char>({5, -7, 100}).range();
    EXPECT_EQ(c[0], -7);
    EXPECT_EQ(c[1], 100);
    const Vector<unsigned short> u = column<unsigned short>({5, 65535, 0}).range();
    EXPECT_EQ(u[0], 0);
    EXPECT_EQ(u[1], 65535);
}

TYPED_TEST(VoxelProjectionsTyped, SizeQueries)
{
    using T = TypeParam;
    const VoxelMatrix<T> v(2, 3, 4);
    // getSize takes a 1-based dimension: 1 for rows, 2 for columns and 3 for planes; 0, 4 and -1
    // throw ValueError.
    EXPECT_EQ(v.getSize(1), 2u);
    EXPECT_EQ(v.getSize(2), 3u);
    EXPECT_EQ(v.getSize(3), 4u);
    for (int bad : {0, 4, -1})
        EXPECT_TRUE(throwsWith<ValueError>([&] { v.getSize(bad); },
                                           "unsigned int VoxelMatrix<T>::getSize(...) const",
                                           "Invalid argument value (neither 1, 2 or 3)"));
    // Without an argument, getSize returns all three extents in the same order.
    const Vector<int> s = v.getSize();
    ASSERT_EQ(s.getSize(), 3);
    EXPECT_EQ(s[0], 2);
    EXPECT_EQ(s[1], 3);
    EXPECT_EQ(s[2], 4);
    // isInside takes (row, column, plane) and accepts 0 up to the extent minus 1 on each axis; (1,
    // 2, 3) is the last voxel of a 2x3x4 volume.
    EXPECT_TRUE(v.isInside(1, 2, 3));
    EXPECT_TRUE(v.isInside(0, 0, 0));
    EXPECT_FALSE(v.isInside(-1, 0, 0));
    EXPECT_FALSE(v.isInside(0, -1, 0));
    EXPECT_FALSE(v.isInside(0, 0, -1));
    EXPECT_FALSE(v.isInside(2, 0, 0));
    EXPECT_FALSE(v.isInside(0, 3, 0));
    EXPECT_FALSE(v.isInside(0, 0, 4));
    // Extents are compared axis by axis, so swapping rows and columns (3, 2, 4) does not match.
    EXPECT_TRUE(v.hasSameSize(VoxelMatrix<T>(2, 3, 4)));
    EXPECT_FALSE(v.hasSameSize(VoxelMatrix<T>(3, 2, 4)));
    EXPECT_FALSE(v.hasSameSize(VoxelMatrix<T>(2, 3, 5)));
}

TYPED_TEST(VoxelProjectionsTyped, BlocksCopyTheirRangesAndTheCalibration)
{
    using T = TypeParam;
    VoxelMatrix<T> v = positionVolume<T>(3, 4, 5);
    v.setVoxelCalibration(calibration(-6, 0.5f, 0.25f, 2.0f));

    // getBlock takes inclusive first and last indices per axis, in the order rows, columns,
    // planes, so 0..2, 0..3, 0..4 covers the whole 3x4x5 volume.
    const VoxelMatrix<T> whole = v.getBlock(0, 2, 0, 3, 0, 4);
    EXPECT_TRUE(whole == v);
    EXPECT_TRUE(sameCalibration(whole.getVoxelCalibration(), v.getVoxelCalibration()));

    // Rows 1..2, columns 1..3 and plane 2 alone give a 2x3x1 block whose (i, j, 0) is the source's
    // (1 + i, 1 + j, 2).
    const VoxelMatrix<T> b = v.getBlock(1, 2, 1, 3, 2, 2);
    ASSERT_EQ(b.getRows(), 2);
    ASSERT_EQ(b.getCols(), 3);
    ASSERT_EQ(b.getPlanes(), 1);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(b(i, j, 0), v(1 + i, 1 + j, 2));
    EXPECT_TRUE(sameCalibration(b.getVoxelCalibration(), v.getVoxelCalibration()));

    // A last row one below the first is accepted and yields zero rows, while the other axes keep
    // their full extents of 4 and 5.
    const VoxelMatrix<T> none = v.getBlock(1, 0, 0, 3, 0, 4);
    EXPECT_EQ(none.getRows(), 0);
    EXPECT_EQ(none.getCols(), 4);
    EXPECT_EQ(none.getPlanes(), 5);
}

TEST(VoxelProjections, BlocksOutsideTheVolumeAreRefused)
{
    const VoxelMatrix<int> v = positionVolume<int>(3, 4, 5);
    // Each case has one bad range: a negative first index, a last index equal to the extent, a
    // last row two below the first (2..0), or extreme plane bounds whose extent would overflow
    // int.
    const int cases[][6] = {
        {-1, 1, 0, 0, 0, 0}, {0, 3, 0, 0, 0, 0},
        {0, 0, -1, 0, 0, 0}, {0, 0, 0, 4, 0, 0},
        {0, 0, 0, 0, -1, 0}, {0, 0, 0, 0, 0, 5},
        {2, 0, 0, 0, 0, 0},  {0, 0, 0, 0, INT_MIN, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(throwsWith<SizeError>([&] { v.getBlock(c[0], c[1], c[2], c[3], c[4], c[5]); },
                                          "VoxelMatrix<T> VoxelMatrix<T>::getBlock(...) const",
                                          "Block range outside the matrix"))
            << c[0] << " " << c[1] << " " << c[2] << " " << c[3] << " " << c[4] << " " << c[5];
}
