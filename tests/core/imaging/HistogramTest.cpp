/*
 * Checks the histogram methods of PixelMatrix and VoxelMatrix. Values are counted into a given
 * number of bins of fixed width from a start value, and values below the first bin or beyond the
 * last fall into the end bins. An optional mask of the same shape admits only elements whose mask
 * value is nonzero. Tests also pin, by location and message through throwsWith, the errors for
 * masks of another shape and for zero or negative bin counts. Typed tests repeat the volume checks
 * over VoxelTypes.
 */
#include "core/imaging/PixelMatrix.h"
#include "core/imaging/VoxelMatrix.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <limits>
#include <vector>

#include "tests/core/imaging/VoxelTestSupport.h"
#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::voxeltest;
using voxira::testing::elements;

namespace {

// A volume of one row whose voxels are spread over two planes, first half in plane 0.
template <class T> VoxelMatrix<T> volumeOf(std::initializer_list<T> values)
{
    // n must be even: the first n/2 values fill the columns of plane 0 and the rest plane 1, so
    // six values give a 1 x 3 x 2 volume.
    const int n = static_cast<int>(values.size());
    VoxelMatrix<T> v(1, n / 2, 2);
    int i = 0;
    for (T x : values) {
        // For example, index 4 of six values goes to column 4 % 3 = 1 of plane 4 / 3 = 1.
        v(0, i % (n / 2), i / (n / 2)) = x;
        ++i;
    }
    return v;
}

// Used mostly as a mask: all ones admits every element, all zeros none.
template <class T> PixelMatrix<T> filled(int rows, int cols, T value)
{
    PixelMatrix<T> m(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m(i, j) = value;
    return m;
}

// Empty typed fixture instantiated for each type in VoxelTypes.
template <class T> class HistogramTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(HistogramTyped, VoxelTypes);

// Function locations the errors report, matched by throwsWith.
const char* const pixelWhere = "Vectorui PixelMatrix<T>::histogram(...)";
const char* const voxelWhere = "Vectorui VoxelMatrix<T>::histogram(...)";

} // namespace

// Bins start at 0 with width 1. -3 joins 0 and 0.5 in bin 0, 1 is alone in bin 1, and 2.5, 9 and
// NaN all fall in the last bin, giving 3, 1, 3.
TEST(PixelHistogram, BinsByBoundariesWithOutliersInTheEndBins)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const PixelMatrix<double> m = pixelRow<double>({0, 0.5, 1, 2.5, 9, -3, nan});
    EXPECT_EQ(elements(m.histogram(0, 1, 3, filled(1, 7, 1.0))),
              (std::vector<unsigned int>{3, 1, 3}));
}

// With start 0 and width 10, -5 and 9 go to bin 0, 10 to bin 1, nothing to 20–29, and 39, 40 and
// 1000 to bin 3. An all-ones mask gives the same counts as no mask.
TEST(PixelHistogram, WithoutMaskEveryElementCounts)
{
    const PixelMatrix<int> m = pixelRow<int>({-5, 9, 10, 39, 40, 1000});
    EXPECT_EQ(elements(m.histogram(0, 10, 4)), (std::vector<unsigned int>{2, 1, 0, 3}));
    EXPECT_EQ(elements(m.histogram(0, 10, 4, filled(1, 6, 1))), elements(m.histogram(0, 10, 4)));
}

// Any nonzero mask value admits its element, including -5 and, for floats, NaN; zeros exclude it.
TEST(PixelHistogram, OnlyMaskedElementsCount)
{
    const PixelMatrix<int> m = pixelRow<int>({0, 1, 2, 3});
    PixelMatrix<int> mask = pixelRow<int>({1, 0, -5, 0});
    EXPECT_EQ(elements(m.histogram(0, 1, 4, mask)), (std::vector<unsigned int>{1, 0, 1, 0}));
    EXPECT_EQ(elements(m.histogram(0, 1, 4, filled(1, 4, 0))),
              (std::vector<unsigned int>{0, 0, 0, 0}));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const PixelMatrix<float> f = pixelRow<float>({0.5f, 1.5f});
    EXPECT_EQ(elements(f.histogram(0, 1, 2, pixelRow<float>({nan, 0.0f}))),
              (std::vector<unsigned int>{1, 0}));
}

// For bool, false is the start and true the width, so false and true land in bins 0 and 1.
TEST(PixelHistogram, BoolMatrix)
{
    const PixelMatrix<bool> m = pixelRow<bool>({false, true, true});
    EXPECT_EQ(elements(m.histogram(false, true, 2, filled(1, 3, true))),
              (std::vector<unsigned int>{1, 2}));
}

// The mask must match rows and columns exactly; the transposed 3 x 2 shape is refused too.
TEST(PixelHistogram, MaskOfAnotherShapeIsRefused)
{
    const PixelMatrix<int> m(2, 3);
    for (const auto& size : {std::pair{3, 2}, std::pair{2, 2}, std::pair{1, 3}})
        EXPECT_TRUE(throwsWith<SizeError>(
            [&] { m.histogram(0, 1, 2, PixelMatrix<int>(size.first, size.second)); }, pixelWhere,
            "Incompatible mask size"));
}

// Zero bins is accepted only when no element would be counted, as with an empty matrix or an
// all-zero mask; otherwise it throws. Negative counts throw with their own message.
TEST(PixelHistogram, BinCountsBelowOne)
{
    const PixelMatrix<int> none(0, 3);
    EXPECT_EQ(none.histogram(0, 1, 0, PixelMatrix<int>(0, 3)).getSize(), 0);
    EXPECT_EQ(elements(none.histogram(0, 1, 2, PixelMatrix<int>(0, 3))),
              (std::vector<unsigned int>{0, 0}));
    const PixelMatrix<int> m = pixelRow<int>({1, 2});
    EXPECT_EQ(m.histogram(0, 1, 0, filled(1, 2, 0)).getSize(), 0);
    EXPECT_TRUE(throwsWith<UsageError>([&] { m.histogram(0, 1, 0, filled(1, 2, 1)); }, pixelWhere,
                                       "There is no bin to count the elements in"));
    EXPECT_TRUE(throwsWith<UsageError>([&] { m.histogram(0, 1, -1, filled(1, 2, 1)); }, pixelWhere,
                                       "The number of bins is negative"));
}

// The same values and bins as the pixel case give the same counts over a 1 x 3 x 2 volume.
TEST(VoxelHistogram, IntegerBins)
{
    const VoxelMatrix<int> v = volumeOf<int>({-5, 9, 10, 39, 40, 1000});
    EXPECT_EQ(elements(v.histogram(0, 10, 4)), (std::vector<unsigned int>{2, 1, 0, 3}));
}

// 4 x 8 x 8 voxels set to 64i + 8k + j take each byte value 0 to 255 once, so with width 1 each of
// the 256 bins counts 1.
TEST(VoxelHistogram, EveryByteInItsOwnBin)
{
    VoxelMatrix<unsigned char> v(4, 8, 8);
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 8; ++j)
                v(i, j, k) = static_cast<unsigned char>(64 * i + 8 * k + j);
    EXPECT_EQ(elements(v.histogram(0, 1, 256)), std::vector<unsigned int>(256, 1));
}

// Values 0 to 8 over 24 voxels, with start 1, width 2 and 5 bins. Every voxel lands in some bin, 0
// included, so the counts sum to 24; an all-ones mask matches no mask, and an all-zero mask counts
// nothing.
TYPED_TEST(HistogramTyped, FullMaskCountsLikeNoMask)
{
    using T = TypeParam;
    const VoxelMatrix<T> v =
        makeVolume<T>(3, 4, 2, [](int i, int j, int k) { return (i * 7 + j * 3 + k) % 9; });
    const VoxelMatrix<T> ones = makeVolume<T>(3, 4, 2, [](int, int, int) { return 1; });
    const Vectorui all = v.histogram(T(1), T(2), 5);
    EXPECT_EQ(elements(v.histogram(T(1), T(2), 5, ones)), elements(all));
    unsigned int total = 0;
    for (unsigned int c : elements(all))
        total += c;
    EXPECT_EQ(total, 24u);

    const VoxelMatrix<T> zeros = makeVolume<T>(3, 4, 2, [](int, int, int) { return 0; });
    EXPECT_EQ(elements(v.histogram(T(1), T(2), 5, zeros)), std::vector<unsigned int>(5, 0));
}

// Only two voxels pass the mask, with values 2 and 3, and they land in bins 2 and 3 at width 1.
TYPED_TEST(HistogramTyped, MaskedVolumeCountsOnlyMaskedVoxels)
{
    using T = TypeParam;
    const VoxelMatrix<T> v =
        makeVolume<T>(2, 2, 2, [](int i, int j, int k) { return 2 * k + i + j; });
    const VoxelMatrix<T> mask =
        makeVolume<T>(2, 2, 2, [](int i, int, int k) { return k == 1 && i == 0; });
    // plane 1, row 0 holds 2 and 3
    EXPECT_EQ(elements(v.histogram(T(0), T(1), 5, mask)),
              (std::vector<unsigned int>{0, 0, 1, 1, 0}));
}

// A zero extent in any dimension leaves nothing to count: each bin is 0, even with the volume as
// its own mask, and zero bins are accepted.
TYPED_TEST(HistogramTyped, VolumesWithoutValuesGiveZeros)
{
    using T = TypeParam;
    for (const auto& s : {std::array<int, 3>{2, 2, 0}, {0, 2, 2}, {2, 0, 2}}) {
        const VoxelMatrix<T> v(s[0], s[1], s[2]);
        EXPECT_EQ(elements(v.histogram(T(0), T(1), 3)), std::vector<unsigned int>(3, 0));
        EXPECT_EQ(elements(v.histogram(T(0), T(1), 3, v)), std::vector<unsigned int>(3, 0));
        EXPECT_EQ(v.histogram(T(0), T(1), 0).getSize(), 0);
    }
}

// Any shape other than 2 x 3 x 4 is refused, including permutations of the same extents.
TEST(VoxelHistogram, MaskOfAnotherShapeIsRefused)
{
    const VoxelMatrix<float> v(2, 3, 4);
    for (const auto& s : {std::array<int, 3>{3, 2, 4}, {2, 4, 3}, {4, 3, 2}, {2, 3, 3}})
        EXPECT_TRUE(throwsWith<SizeError>(
            [&] { v.histogram(0, 1, 2, VoxelMatrix<float>(s[0], s[1], s[2])); }, voxelWhere,
            "Incompatible mask size"));
}

// Without a mask, zero bins throw on a nonempty volume. An all-zero mask allows zero bins and
// returns an empty result; an all-ones mask does not.
TEST(VoxelHistogram, BinCountsBelowOne)
{
    const VoxelMatrix<double> v = volumeOf<double>({1, 2});
    EXPECT_TRUE(throwsWith<UsageError>([&] { v.histogram(0, 1, 0); }, voxelWhere,
                                       "There is no bin to count the elements in"));
    EXPECT_TRUE(throwsWith<UsageError>([&] { v.histogram(0, 1, -2); }, voxelWhere,
                                       "The number of bins is negative"));
    const VoxelMatrix<double> zeros = makeVolume<double>(1, 1, 2, [](int, int, int) { return 0; });
    EXPECT_EQ(v.histogram(0, 1, 0, zeros).getSize(), 0);
    const VoxelMatrix<double> ones = makeVolume<double>(1, 1, 2, [](int, int, int) { return 1; });
    EXPECT_TRUE(throwsWith<UsageError>([&] { v.histogram(0, 1, 0, ones); }, voxelWhere,
                                       "There is no bin to count the elements in"));
}
