/*
 * Checks Vector<T>::histogram(origin, width, bins), with and without a mask, which returns one
 * unsigned int count per bin. The expected counts put values below the first edge into bin 0, and
 * values from the last edge up, and NaNs, into the last bin. A value equal to an edge goes into
 * the bin above it. Mask elements select when nonzero, NaN included and negative zero not; a mask
 * of another length raises SizeError. A zero bin count raises UsageError only when some element is
 * counted, while a negative one is always refused. For the narrow integer types the expected
 * counts follow edges that wrap in T.
 */
#include "core/foundation/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::testing;

namespace {

// Every error here is expected to name this signature, with or without a mask.
const char* const where = "Vectorui Vector<T>::histogram(...)";

template <class T> class VectorHistogram : public ::testing::Test {
};
// ElementTypes and FloatTypes come from the test support header.
TYPED_TEST_SUITE(VectorHistogram, ElementTypes);

template <class T> class FloatHistogram : public ::testing::Test {
};
TYPED_TEST_SUITE(FloatHistogram, FloatTypes);

} // namespace

TYPED_TEST(VectorHistogram, EmptyVectorGivesZeros)
{
    using T = TypeParam;
    const Vector<T> none;
    // With nothing to count, the result still has the requested four bins, all zero.
    EXPECT_EQ(elements(none.histogram(T(0), T(1), 4)), (std::vector<unsigned int>{0, 0, 0, 0}));
    EXPECT_EQ(elements(none.histogram(T(0), T(1), 4, none)),
              (std::vector<unsigned int>{0, 0, 0, 0}));
    // Zero bins on an empty vector give an empty result instead of an error.
    EXPECT_EQ(none.histogram(T(0), T(1), 0).getSize(), 0);
}

TYPED_TEST(VectorHistogram, OneBinCountsEverything)
{
    using T = TypeParam;
    const Vector<T> v = make<T>({T(0), T(1), T(1), T(0), T(1)});
    // With one bin every element is counted, whatever its value relative to origin and width.
    EXPECT_EQ(elements(v.histogram(T(1), T(1), 1)), (std::vector<unsigned int>{5}));
    const Vector<T> mask = make<T>({T(1), T(0), T(1), T(1), T(0)});
    EXPECT_EQ(elements(v.histogram(T(1), T(1), 1, mask)), (std::vector<unsigned int>{3}));
}

TYPED_TEST(VectorHistogram, MaskOfAllZerosCountsNothing)
{
    using T = TypeParam;
    const Vector<T> v = make<T>({T(0), T(1), T(1)});
    const Vector<T> mask = make<T>({T(0), T(0), T(0)});
    EXPECT_EQ(elements(v.histogram(T(0), T(1), 2, mask)), (std::vector<unsigned int>{0, 0}));
}

TYPED_TEST(VectorHistogram, MaskOfOtherSizeIsRefused)
{
    using T = TypeParam;
    const Vector<T> v = make<T>({T(0), T(1), T(1)});
    const char* what = "Incompatible mask size";
    // The mask length must equal the vector length, even for an empty vector.
    expectError<SizeError>([&] { v.histogram(T(0), T(1), 2, make<T>({T(1), T(1)})); }, where, what);
    expectError<SizeError>([&] { v.histogram(T(0), T(1), 2, make<T>({T(1), T(1), T(1), T(1)})); },
                           where, what);
    expectError<SizeError>([&] { Vector<T>().histogram(T(0), T(1), 2, make<T>({T(1)})); }, where, what);
}

TYPED_TEST(VectorHistogram, ValuesAreClampedIntoTheOuterBins)
{
    using T = TypeParam;
    // Skipped for bool, where T(2) and the other values would all collapse to true.
    if constexpr (!std::is_same_v<T, bool>) {
        // Origin 2, width 3, four bins: edges 5, 8 and 11 above bin 0.
        const Vector<T> v = make<T>({T(0), T(2), T(4), T(5), T(7), T(8), T(10), T(11), T(12), T(100)});
        // 0, 2 and 4 are below edge 5, so they go to bin 0 (0 is clamped from below); 5 and 7 go
        // to bin 1; 8 and 10 go to bin 2; 11, 12 and 100 go to bin 3.
        EXPECT_EQ(elements(v.histogram(T(2), T(3), 4)), (std::vector<unsigned int>{3, 2, 2, 3}));
        // Any nonzero mask value selects, 7 included, so the values 0, 5, 8 and 100 land one per
        // bin.
        const Vector<T> mask = make<T>({T(1), T(0), T(0), T(7), T(0), T(1), T(0), T(0), T(0), T(1)});
        EXPECT_EQ(elements(v.histogram(T(2), T(3), 4, mask)),
                  (std::vector<unsigned int>{1, 1, 1, 1}));
    }
}

TEST(VectorHistogram, DoubleEdges)
{
    const Vector<double> v = make<double>({-5, 0, 0.5, 1, 2.99, 3, 100});
    // Edges 1 and 2: -5, 0 and 0.5 go to bin 0, 1 lies on an edge and goes to bin 1, and 2.99, 3
    // and 100 go to the last bin.
    EXPECT_EQ(elements(v.histogram(0.0, 1.0, 3)), (std::vector<unsigned int>{3, 1, 3}));
}

TYPED_TEST(FloatHistogram, NanGoesToTheLastBin)
{
    using T = TypeParam;
    const T nan = std::numeric_limits<T>::quiet_NaN();
    const Vector<T> v = make<T>({nan, T(-1), T(0.5)});
    // NaN lands in the last bin, and -1 is clamped into bin 0 beside 0.5; with one bin all three
    // are counted.
    EXPECT_EQ(elements(v.histogram(T(0), T(1), 3)), (std::vector<unsigned int>{2, 0, 1}));
    EXPECT_EQ(elements(v.histogram(T(0), T(1), 1)), (std::vector<unsigned int>{3}));
}

TYPED_TEST(FloatHistogram, NanMaskSelectsNegativeZeroDoesNot)
{
    using T = TypeParam;
    const T nan = std::numeric_limits<T>::quiet_NaN();
    const Vector<T> v = make<T>({T(0.5), T(1.5), T(2.5)});
    const Vector<T> mask = make<T>({T(-0.0), nan, T(2)});
    // -0.0 does not select 0.5, NaN selects 1.5 (bin 1) and 2 selects 2.5 (bin 2).
    EXPECT_EQ(elements(v.histogram(T(0), T(1), 3, mask)), (std::vector<unsigned int>{0, 1, 1}));
}

TEST(VectorHistogram, BoolBins)
{
    const Vector<bool> v = make<bool>({false, true, true, false, true});
    // With origin false and width true, false lands in bin 0 and true in bin 1.
    EXPECT_EQ(elements(v.histogram(false, true, 2)), (std::vector<unsigned int>{2, 3}));
    const Vector<bool> mask = make<bool>({true, true, false, false, false});
    EXPECT_EQ(elements(v.histogram(false, true, 2, mask)), (std::vector<unsigned int>{1, 1}));
}

TEST(VectorHistogram, WrappedEdgesFollowTheBisection)
{
    // Bin 2 starts at 300 - 256 = 44.
    const Vector<unsigned char> v = make<unsigned char>({250, 210, 44, 0});
    // The edges are 250 and 44: 210, 44 and 0 land in bin 0, while 250, at or above both edges,
    // lands in bin 2 and bin 1 stays empty.
    EXPECT_EQ(elements(v.histogram(200, 50, 3)), (std::vector<unsigned int>{3, 0, 1}));
    EXPECT_EQ(elements(make<unsigned char>({250}).histogram(200, 50, 3)),
              (std::vector<unsigned int>{0, 0, 1}));
    EXPECT_EQ(elements(make<unsigned char>({210}).histogram(200, 50, 3)),
              (std::vector<unsigned int>{1, 0, 0}));
    // char: origin 100, width 20: edge of bin 2 is 140 - 256 = -116.
    EXPECT_EQ(elements(make<char>({125, -120, -116}).histogram(100, 20, 3)),
              (std::vector<unsigned int>{2, 0, 1}));
}

TEST(VectorHistogram, BinCountBelowOne)
{
    const Vector<double> v = make<double>({1, 2});
    expectError<UsageError>([&] { v.histogram(0.0, 1.0, 0); }, where,
                            "There is no bin to count the elements in");
    expectError<UsageError>([&] { v.histogram(0.0, 1.0, 0, make<double>({0, 1})); }, where,
                            "There is no bin to count the elements in");
    // Zero bins with nothing selected give an empty result rather than an error.
    EXPECT_EQ(v.histogram(0.0, 1.0, 0, make<double>({0, 0})).getSize(), 0);
    // A negative bin count is refused even for an empty vector, with its own message.
    expectError<UsageError>([&] { Vector<double>().histogram(0.0, 1.0, -1); }, where,
                            "The number of bins is negative");
}

TEST(VectorHistogram, LeavesVectorAndMaskUnchanged)
{
    const Vector<int> v = make<int>({5, 1, 9});
    const Vector<int> mask = make<int>({1, 0, 1});
    // With width 4, the selected 5 lands in bin 1 and 9 in bin 2; the unselected 1 is not counted.
    EXPECT_EQ(elements(v.histogram(0, 4, 3, mask)), (std::vector<unsigned int>{0, 1, 1}));
    EXPECT_EQ(v[0], 5);
    EXPECT_EQ(v[2], 9);
    EXPECT_EQ(mask[1], 0);
}
