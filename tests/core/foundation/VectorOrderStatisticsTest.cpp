/*
 * Checks the order statistics of Vector (extremes and their positions, range, median, percentile,
 * find) and its increasing, decreasing, symmetric and antisymmetric shape tests across element
 * types. Four typed fixtures run shared bodies over different type lists. Plain TEST cases cover
 * behaviour tied to one type: signed and unsigned bytes, bool, integer extremes, and NaN or signed
 * zero in the floating types. Every test builds its vectors locally, so no state passes between
 * tests.
 */
#include "core/foundation/Vector.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::testing;

namespace {

// The suites below use small integers (0..127) that every numeric type holds.
using SignedTypes = ::testing::Types<char, short, int, float, double, long double>;

// Empty fixtures exist only so TYPED_TEST_SUITE can bind a type list; the four differ only in
// which list they run over.
template <class T> class VectorOrderStatistics : public ::testing::Test {
};
TYPED_TEST_SUITE(VectorOrderStatistics, ElementTypes);
template <class T> class VectorOrderStatisticsNumeric : public ::testing::Test {
};
TYPED_TEST_SUITE(VectorOrderStatisticsNumeric, NumericTypes);
template <class T> class VectorOrderStatisticsSigned : public ::testing::Test {
};
// The local SignedTypes list is used for the cases with negative constants, which its members all
// hold.
TYPED_TEST_SUITE(VectorOrderStatisticsSigned, SignedTypes);
template <class T> class VectorOrderStatisticsFloat : public ::testing::Test {
};
TYPED_TEST_SUITE(VectorOrderStatisticsFloat, FloatTypes);

// Every empty-vector error is expected to carry this text; the cases differ only in the function
// they name.
const char* const emptyMessage = "This vector is empty.";

} // namespace

TYPED_TEST(VectorOrderStatistics, EmptyVector)
{
    using T = TypeParam;
    const Vector<T> v;
    // Each row pairs a call on the empty vector with the signature its error must name, so one
    // loop covers them all.
    const struct {
        std::function<void()> call;
        const char* where;
    } cases[] = {
        {[&] { v.max(); }, "T Vector<T>::max() const"},
        {[&] { v.min(); }, "T Vector<T>::min() const"},
        {[&] { v.maxPos(); }, "int Vector<T>::maxPos() const"},
        {[&] { v.minPos(); }, "int Vector<T>::minPos() const"},
        {[&] { v.range(); }, "Vector<T> Vector<T>::range() const"},
        {[&] { v.median(); }, "T Vector<T>::median() const"},
        {[&] { v.find(T(0)); }, "int Vector<T>::find(const T&) const"},
        {[&] { v.isIncreasing(); }, "bool Vector<T>::isIncreasing() const"},
        {[&] { v.isDecreasing(); }, "bool Vector<T>::isDecreasing() const"},
        // percentile passes on the error of its order check.
        {[&] { v.percentile(50); }, "bool Vector<T>::isIncreasing() const"},
    };
    for (const auto& c : cases)
        expectError<SizeError>(c.call, c.where, emptyMessage);
    // Unlike the calls above, these three do not throw on an empty vector, and absMaxPos reports
    // the missing position as -1.
    EXPECT_TRUE(v.isSymmetric());
    EXPECT_FALSE(v.isAntisymmetric());
    EXPECT_EQ(v.absMaxPos(), -1);
}

TYPED_TEST(VectorOrderStatistics, OneElement)
{
    using T = TypeParam;
    // Trying both 0 and 1 keeps a result that merely equals the default zero from passing by
    // accident.
    for (int x : {0, 1}) {
        const Vector<T> v = makeInt<T>({x});
        const T t = static_cast<T>(x);
        EXPECT_EQ(v.max(), t);
        EXPECT_EQ(v.min(), t);
        EXPECT_EQ(v.median(), t);
        // With one element, every percentile, including both bounds and a fractional one, lands on
        // index 0.
        for (float p : {0.0f, 12.5f, 50.0f, 100.0f})
            EXPECT_EQ(v.percentile(p), t);
        EXPECT_EQ(v.maxPos(), 0);
        EXPECT_EQ(v.minPos(), 0);
        EXPECT_EQ(v.absMaxPos(), 0);
        EXPECT_EQ(v.maxAbsPos(), 0);
        // range returns a new two-element vector [min, max] that owns its storage rather than
        // viewing v.
        const Vector<T> r = v.range();
        ASSERT_EQ(r.getSize(), 2);
        EXPECT_EQ(r[0], t);
        EXPECT_EQ(r[1], t);
        EXPECT_FALSE(r.isShallow());
        // One element counts as increasing but not decreasing, while two equal elements (see
        // ShapeTests) count as both.
        EXPECT_TRUE(v.isIncreasing());
        EXPECT_FALSE(v.isDecreasing());
        EXPECT_TRUE(v.isSymmetric());
        EXPECT_FALSE(v.isAntisymmetric());
    }
}

TYPED_TEST(VectorOrderStatisticsNumeric, ExtremesAndTies)
{
    using T = TypeParam;
    // The maximum 9 sits at positions 1 and 3 and the minimum 2 at 2 and 4, so the position
    // queries must report the first occurrence.
    const Vector<T> v = make<T>({4, 9, 2, 9, 2, 5});
    EXPECT_EQ(v.max(), T(9));
    EXPECT_EQ(v.min(), T(2));
    EXPECT_EQ(v.maxPos(), 1);
    EXPECT_EQ(v.minPos(), 2);
    const Vector<T> r = v.range();
    EXPECT_EQ(r[0], T(2));
    EXPECT_EQ(r[1], T(9));
    EXPECT_EQ(make<T>({3, 7, 7}).maxPos(), 1);
    EXPECT_EQ(make<T>({2, 1, 1}).minPos(), 1);
    // Decreasing input reaches the else branch of range.
    const Vector<T> d = make<T>({5, 4, 3}).range();
    EXPECT_EQ(d[0], T(3));
    EXPECT_EQ(d[1], T(5));

    // find returns the first match, 1 rather than 2, and -1 when the value is absent.
    EXPECT_EQ(make<T>({0, 1, 1}).find(T(1)), 1);
    EXPECT_EQ(make<T>({0, 1, 1}).find(T(4)), -1);
}

TYPED_TEST(VectorOrderStatisticsNumeric, ShapeTests)
{
    using T = TypeParam;
    // Neighbours are compared non-strictly: equal neighbours allow both orders, and a single
    // descent such as 3 to 2 breaks increasing order.
    EXPECT_TRUE(make<T>({1, 1, 2}).isIncreasing());
    EXPECT_FALSE(make<T>({1, 1, 2}).isDecreasing());
    EXPECT_TRUE(make<T>({1, 1}).isIncreasing());
    EXPECT_TRUE(make<T>({1, 1}).isDecreasing());
    EXPECT_TRUE(make<T>({2, 1, 1}).isDecreasing());
    EXPECT_FALSE(make<T>({2, 1, 1}).isIncreasing());
    EXPECT_FALSE(make<T>({1, 3, 2}).isIncreasing());

    // Each element is compared with its mirror from the end; an odd length leaves the middle
    // unpaired, and [1,2,3,1] fails at the inner pair 2 and 3.
    EXPECT_TRUE(make<T>({1, 2, 1}).isSymmetric());
    EXPECT_TRUE(make<T>({1, 2, 2, 1}).isSymmetric());
    EXPECT_FALSE(make<T>({1, 2, 3, 1}).isSymmetric());
    EXPECT_FALSE(make<T>({5, 9}).isSymmetric());
    EXPECT_TRUE(make<T>({0, 0}).isAntisymmetric());
}

TYPED_TEST(VectorOrderStatisticsSigned, SignedShapeAndMagnitude)
{
    using T = TypeParam;
    // Each element must equal the negation of its mirror, and an odd middle is not checked, which
    // is why the 5 in [1,5,-1] is allowed.
    EXPECT_TRUE(make<T>({2, -2}).isAntisymmetric());
    EXPECT_TRUE(make<T>({1, 5, -1}).isAntisymmetric());
    EXPECT_TRUE(make<T>({3, 1, -1, -3}).isAntisymmetric());
    EXPECT_FALSE(make<T>({2, 2}).isAntisymmetric());
    EXPECT_FALSE(make<T>({1, 5, 2, -1}).isAntisymmetric());

    // Ties in magnitude keep the first position: |-3| ties |3| and index 1 wins, as -5 does over
    // 5.
    EXPECT_EQ(make<T>({2, -3, 3}).absMaxPos(), 1);
    EXPECT_EQ(make<T>({-5, 5}).absMaxPos(), 0);
    EXPECT_EQ(make<T>({1, -7, 3}).maxAbsPos(), 1);
    EXPECT_EQ(make<T>({-4, -1, -3, -2}).min(), T(-4));
}

TEST(VectorOrderStatisticsTypes, UnsignedAndBoolShapes)
{
    // These results match negating under C++ promotion: unsigned char and unsigned short negate as
    // int, so -255 never equals 1, while unsigned int wraps and -UINT_MAX equals 1.
    EXPECT_FALSE(make<unsigned char>({1, 255}).isAntisymmetric());
    EXPECT_TRUE(make<unsigned char>({0, 0}).isAntisymmetric());
    EXPECT_FALSE(make<unsigned short>({1, 65535}).isAntisymmetric());
    EXPECT_TRUE(make<unsigned int>({1, UINT_MAX}).isAntisymmetric());
    EXPECT_FALSE(make<unsigned int>({1, 1}).isAntisymmetric());

    // bool negates as int as well: -true is -1, not true, so only [0,0] passes.
    EXPECT_TRUE(make<bool>({0, 0}).isAntisymmetric());
    EXPECT_FALSE(make<bool>({1, 1}).isAntisymmetric());
    EXPECT_FALSE(make<bool>({1, 0}).isAntisymmetric());

    // Unsigned and bool elements are their own magnitude.
    EXPECT_EQ(make<unsigned char>({3, 200, 200}).absMaxPos(), 1);
    EXPECT_EQ(make<unsigned int>({UINT_MAX, 1}).absMaxPos(), 0);
    EXPECT_EQ(make<bool>({0, 1, 1}).absMaxPos(), 1);
    // With all magnitudes zero, the first position is returned rather than -1.
    EXPECT_EQ(make<bool>({0, 0}).absMaxPos(), 0);

    // [1,0,1] has tied maxima, so maxPos is 0, and minPos and find(false) both give the single
    // false at index 1; it is a palindrome but not increasing.
    const Vector<bool> b = make<bool>({1, 0, 1});
    EXPECT_EQ(b.max(), true);
    EXPECT_EQ(b.min(), false);
    EXPECT_EQ(b.maxPos(), 0);
    EXPECT_EQ(b.minPos(), 1);
    EXPECT_EQ(b.find(false), 1);
    EXPECT_FALSE(b.isIncreasing());
    EXPECT_TRUE(make<bool>({0, 0, 1}).isIncreasing());
    EXPECT_TRUE(b.isSymmetric());

    // char compares signed: code 200 is -56.
    Vector<char> c(3);
    c[0] = 5;
    c[1] = static_cast<char>(200);
    c[2] = 100;
    // Read as signed the values are 5, -56, 100, so code 200 is the minimum at index 1, and the
    // step from 5 to -56 breaks increasing order.
    EXPECT_EQ(c.min(), static_cast<char>(200));
    EXPECT_EQ(c.max(), 100);
    EXPECT_EQ(c.minPos(), 1);
    EXPECT_EQ(c.maxPos(), 2);
    EXPECT_FALSE(c.isIncreasing());
}

TEST(VectorOrderStatisticsTypes, MostNegativeValueHasLargestMagnitude)
{
    // The negative bound has magnitude 128 against 127 and must win, although that magnitude does
    // not fit in the element type.
    Vector<char> c(2);
    c[0] = 127;
    c[1] = -128;
    EXPECT_EQ(c.absMaxPos(), 1);
    EXPECT_EQ(make<short>({32767, -32768}).absMaxPos(), 1);
    Vector<int> i(2);
    i[0] = std::numeric_limits<int>::max();
    i[1] = std::numeric_limits<int>::min();
    EXPECT_EQ(i.absMaxPos(), 1);
    EXPECT_FALSE(i.isAntisymmetric());
}

TEST(VectorOrderStatisticsTypes, Median)
{
    // Even sizes average the middle pair of a sorted copy, and odd sizes take the middle:
    // [4,1,3,2] sorts to [1,2,3,4] and gives (2+3)/2 = 2.5.
    EXPECT_EQ(make<double>({1, 2}).median(), 1.5);
    EXPECT_EQ(make<double>({3, 1, 2}).median(), 2.0);
    Vector<double> d = make<double>({4, 1, 3, 2});
    EXPECT_EQ(d.median(), 2.5);
    EXPECT_EQ(d[0], 4.0); // the vector keeps its order
    EXPECT_EQ(d[1], 1.0);
    EXPECT_EQ(d[2], 3.0);
    EXPECT_EQ(d[3], 2.0);
    EXPECT_EQ(make<float>({5, 1, 4, 2, 3}).median(), 3.0f);
    EXPECT_EQ(make<long double>({0.5, 0.25}).median(), 0.375L);

    // Integer halves truncate toward zero: (1+2)/2 is 1, (-3+0)/2 is -1, and [-4,-1,-3,-2] sorts
    // to the middle pair -3 and -2, giving -2.
    EXPECT_EQ(make<int>({1, 2}).median(), 1);
    EXPECT_EQ(make<int>({-3, 0}).median(), -1);
    EXPECT_EQ(make<int>({-4, -1, -3, -2}).median(), -2);
    EXPECT_EQ(make<int>({9, -4, 7}).median(), 7);
    EXPECT_EQ(make<unsigned char>({1, 2}).median(), 1);
    EXPECT_EQ(make<unsigned char>({250, 254}).median(), 252); // the sum is formed wider
    // [-7,4,0,2] sorts to [-7,0,2,4], and (0+2)/2 is 1.
    EXPECT_EQ(make<short>({-7, 4, 0, 2}).median(), 1);
    // bool follows the same rule: [1,0] gives (0+1)/2, which truncates to false, as does the
    // middle pair 0 and 1 of [1,0,1,0].
    EXPECT_EQ(make<bool>({1, 0}).median(), false);
    EXPECT_EQ(make<bool>({1, 1}).median(), true);
    EXPECT_EQ(make<bool>({1, 0, 1}).median(), true);
    EXPECT_EQ(make<bool>({1, 0, 1, 0}).median(), false);

    Vector<char> c(4);
    c[0] = static_cast<char>(200); // -56
    c[1] = 10;
    c[2] = 20;
    c[3] = -100;
    EXPECT_EQ(c.median(), -23); // (-56 + 10) / 2
}

TEST(VectorOrderStatisticsTypes, MedianOfExtremeIntegersDoesNotOverflow)
{
    // Summing max and max-1 in int would overflow; halving the exact sum gives max-0.5, truncated
    // to max-1, and min plus min+1 gives min+0.5, truncated to min+1.
    Vector<int> i(2);
    i[0] = std::numeric_limits<int>::max();
    i[1] = std::numeric_limits<int>::max() - 1;
    EXPECT_EQ(i.median(), std::numeric_limits<int>::max() - 1);
    i[0] = std::numeric_limits<int>::min();
    i[1] = std::numeric_limits<int>::min() + 1;
    EXPECT_EQ(i.median(), std::numeric_limits<int>::min() + 1);
    // The two unsigned values sum past the unsigned int range but average exactly to 4294967294.
    EXPECT_EQ(make<unsigned int>({4294967295u, 4294967293u}).median(), 4294967294u);
}

TYPED_TEST(VectorOrderStatisticsNumeric, Percentile)
{
    using T = TypeParam;
    // The table matches index p/100 × (size-1) with halves rounded up: 12.5 gives 0.5, so index 1
    // and value 20; 62.5 gives 2.5, so index 3 and value 40.
    const Vector<T> v = make<T>({10, 20, 30, 40, 50});
    const struct {
        float p;
        double value;
    } cases[] = {{0, 10}, {12.5f, 20}, {25, 20}, {37.5f, 30}, {50, 30}, {62.5f, 40}, {100, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(v.percentile(c.p), T(c.value)) << c.p;

    // Nearest rank with halves rounded up, not the median.
    EXPECT_EQ(make<T>({1, 2, 3, 4}).percentile(50), T(3));
}

TYPED_TEST(VectorOrderStatisticsNumeric, PercentileOfUnsortedInputThrows)
{
    using T = TypeParam;
    // Unlike median, which sorts a copy, percentile needs the vector itself in increasing order
    // and refuses [3,1,2].
    const Vector<T> v = make<T>({3, 1, 2});
    expectError<UsageError>([&] { v.percentile(50); }, "T Vector::percentile(const float) const",
                            "This vector is not sorted in increasing order");
}

TYPED_TEST(VectorOrderStatisticsNumeric, PercentileOutsideRangeStaysInside)
{
    using T = TypeParam;
    // Out-of-range, huge and infinite requests clamp to the first or last element, and NaN selects
    // the first.
    const Vector<T> v = make<T>({10, 20, 30});
    EXPECT_EQ(v.percentile(-10), T(10));
    EXPECT_EQ(v.percentile(150), T(30));
    EXPECT_EQ(v.percentile(1e30f), T(30));
    EXPECT_EQ(v.percentile(-1e30f), T(10));
    EXPECT_EQ(v.percentile(std::numeric_limits<float>::quiet_NaN()), T(10));
    EXPECT_EQ(v.percentile(std::numeric_limits<float>::infinity()), T(30));
}

TYPED_TEST(VectorOrderStatisticsFloat, NotANumber)
{
    using T = TypeParam;
    // The results match a scan from index 0 that replaces the current extreme only on a true
    // comparison: a leading NaN sticks, while a later NaN is passed over.
    const T nan = std::numeric_limits<T>::quiet_NaN();
    EXPECT_TRUE(std::isnan(make<T>({nan, 1, 2}).max()));
    EXPECT_EQ(make<T>({1, nan, 2}).max(), T(2));
    EXPECT_TRUE(std::isnan(make<T>({nan, 1, 2}).min()));
    EXPECT_EQ(make<T>({1, nan, 0}).min(), T(0));
    EXPECT_EQ(make<T>({nan, 5}).maxPos(), 0);
    EXPECT_EQ(make<T>({nan, 5}).minPos(), 0);
    EXPECT_EQ(make<T>({1, nan, 0}).maxPos(), 0);
    // The same holds for magnitude: a leading NaN keeps index 0, while in [1,NaN,-5] the 5 at
    // index 2 wins.
    EXPECT_EQ(make<T>({nan, -5}).absMaxPos(), 0);
    EXPECT_EQ(make<T>({1, nan, -5}).absMaxPos(), 2);

    const Vector<T> r = make<T>({1, nan, 0}).range();
    EXPECT_EQ(r[0], T(0));
    EXPECT_EQ(r[1], T(1));

    // Every comparison with NaN is false, so neither pair around it counts as a wrong-way step.
    EXPECT_TRUE(make<T>({1, nan, 0}).isIncreasing());
    EXPECT_TRUE(make<T>({0, nan, 1}).isDecreasing());
    // find compares with ==, so NaN never matches itself, while -0.0 equals 0.
    EXPECT_EQ(make<T>({1, nan}).find(T(nan)), -1);
    EXPECT_EQ(make<T>({-0.0}).find(T(0)), 0);
    // The symmetry checks also use ==: NaN pairs fail, and signed zeros pass.
    EXPECT_FALSE(make<T>({nan, nan}).isSymmetric());
    EXPECT_TRUE(make<T>({-0.0, 0.0}).isSymmetric());
    EXPECT_FALSE(make<T>({nan, nan}).isAntisymmetric());
    EXPECT_TRUE(make<T>({0.0, 0.0}).isAntisymmetric());
    EXPECT_TRUE(make<T>({1.5, 7, -1.5}).isAntisymmetric());

    // The sorted copy puts NaNs last: [1, 2, 3, NaN] gives the mean of 2 and 3.
    EXPECT_EQ(make<T>({nan, 1, 3, 2}).median(), T(2.5));
    // [3,NaN,1,NaN,2] sorts to [1,2,3,NaN,NaN], whose middle is 3.
    EXPECT_EQ(make<T>({3, nan, 1, nan, 2}).median(), T(3));
    EXPECT_TRUE(std::isnan(make<T>({nan, nan, nan}).median()));
}
