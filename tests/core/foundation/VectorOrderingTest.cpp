/*
 * Exercises the Vector operations that rearrange elements: paste into existing storage, append and
 * prepend, swap, reverse, and qsort with its static three-way compare. Owned vectors are set
 * against shallow views built with the ShallowView tag over a local array. Several tests check
 * through getData whether storage pointers stay or change. Refused calls are checked to leave
 * every vector unchanged. The floating types add cases for NaN and signed zero in compare and
 * qsort, including a large pseudo-random input.
 */
#include "core/foundation/Vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::testing;

namespace {

template <class T> class VectorOrdering : public ::testing::Test {
};
TYPED_TEST_SUITE(VectorOrdering, ElementTypes);

template <class T> class VectorFloatOrdering : public ::testing::Test {
};
TYPED_TEST_SUITE(VectorFloatOrdering, FloatTypes);

// Error texts are compared exactly as written; pasteWhere and pasteMessage are shared by every
// refused paste.
const char* const shallowMessage = "This is a shallow vector (cannot be resized)";
const char* const pasteWhere = "Vector Vector<T>::paste(...)";
const char* const pasteMessage = "Vector to large to be pasted at specified position";

} // namespace

TYPED_TEST(VectorOrdering, PasteWithinBounds)
{
    using T = TypeParam;
    Vector<T> target = makeInt<T>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // paste overwrites in place: the size and the data pointer stay the same, and elements 7 to 9
    // take the pasted values.
    const T* array = target.getData();
    target.paste(7, makeInt<T>({1, 2, 3}));
    EXPECT_EQ(elements(target), ints<T>({0, 0, 0, 0, 0, 0, 0, 1, 2, 3}));
    EXPECT_EQ(target.getSize(), 10);
    EXPECT_EQ(target.getData(), array);

    // An empty vector fits at the very end.
    target.paste(10, Vector<T>());
    EXPECT_EQ(elements(target), ints<T>({0, 0, 0, 0, 0, 0, 0, 1, 2, 3}));
}

TYPED_TEST(VectorOrdering, PastePastTheEndThrows)
{
    using T = TypeParam;
    Vector<T> target = makeInt<T>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    expectError<SizeError>(
        [&] {
            // Position 8 plus size 3 gives 11, past the size of 10; position 11 is past the end
            // even for an empty vector.
            target.paste(8, makeInt<T>({1, 2, 3}));
        },
        pasteWhere, pasteMessage);
    expectError<SizeError>([&] { target.paste(11, Vector<T>()); }, pasteWhere, pasteMessage);
    // A position so large that position + size wraps around int is refused too.
    expectError<SizeError>(
        [&] {
            target.paste(std::numeric_limits<int>::max(), makeInt<T>({1, 2}));
        },
        pasteWhere, pasteMessage);
    // None of the refused pastes changed the target.
    EXPECT_EQ(elements(target), ints<T>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TYPED_TEST(VectorOrdering, PasteAtNegativePositionThrows)
{
    using T = TypeParam;
    Vector<T> target = makeInt<T>({0, 0, 0});
    expectError<SizeError>([&] { target.paste(-1, makeInt<T>({1})); }, pasteWhere,
                           "Cannot paste at a negative position");
    EXPECT_EQ(elements(target), ints<T>({0, 0, 0}));
}

TYPED_TEST(VectorOrdering, PasteWritesThroughShallowVector)
{
    using T = TypeParam;
    // paste writes straight into the array behind a shallow view, and the view stays shallow since
    // nothing is resized.
    T storage[4] = {T(0), T(0), T(0), T(0)};
    Vector<T> view(ShallowView{}, storage, 4);
    view.paste(1, makeInt<T>({1, 1}));
    EXPECT_EQ(storage[0], T(0));
    EXPECT_EQ(storage[1], T(1));
    EXPECT_EQ(storage[2], T(1));
    EXPECT_EQ(storage[3], T(0));
    EXPECT_TRUE(view.isShallow());
}

TYPED_TEST(VectorOrdering, AppendAndPrepend)
{
    using T = TypeParam;
    Vector<T> a = makeInt<T>({1, 2, 3});
    // append adds after the last element and prepend before the first; the prepended result owns
    // its storage.
    a.append(makeInt<T>({4, 5}));
    EXPECT_EQ(elements(a), ints<T>({1, 2, 3, 4, 5}));

    Vector<T> p = makeInt<T>({1, 2, 3});
    p.prepend(makeInt<T>({4, 5}));
    EXPECT_EQ(elements(p), ints<T>({4, 5, 1, 2, 3}));
    EXPECT_FALSE(p.isShallow());
}

TYPED_TEST(VectorOrdering, AppendAndPrependToItself)
{
    using T = TypeParam;
    Vector<T> a = makeInt<T>({1, 0});
    // Passing the vector as its own argument duplicates the contents, so [1,0] becomes [1,0,1,0]
    // either way.
    a.append(a);
    EXPECT_EQ(elements(a), ints<T>({1, 0, 1, 0}));
    Vector<T> p = makeInt<T>({1, 0});
    p.prepend(p);
    EXPECT_EQ(elements(p), ints<T>({1, 0, 1, 0}));
}

TYPED_TEST(VectorOrdering, AppendEmpty)
{
    using T = TypeParam;
    Vector<T> a = makeInt<T>({1, 2});
    const T* before = a.getData();
    a.append(Vector<T>());
    EXPECT_EQ(elements(a), ints<T>({1, 2}));
    EXPECT_NE(a.getData(), before); // fresh storage of the same size

    Vector<T> e;
    // Two empty vectors combine to an empty one with no storage, so getData stays nullptr.
    e.append(Vector<T>());
    EXPECT_EQ(e.getSize(), 0);
    EXPECT_EQ(e.getData(), nullptr);
    e.prepend(Vector<T>());
    EXPECT_EQ(e.getSize(), 0);
    EXPECT_EQ(e.getData(), nullptr);
}

TYPED_TEST(VectorOrdering, AppendAndPrependRefuseShallow)
{
    using T = TypeParam;
    T storage[2] = {T(1), T(0)};
    Vector<T> view(ShallowView{}, storage, 2);
    // Both an empty and a one-element argument are refused, and afterwards the view keeps its
    // size, its array and its values.
    for (const Vector<T>& other : {Vector<T>(), makeInt<T>({1})}) {
        expectError<UsageError>([&] { view.append(other); },
                                "void Vector<T>::append(const Vector&)", shallowMessage);
        expectError<UsageError>([&] { view.prepend(other); },
                                "void Vector<T>::prepend(const Vector&)", shallowMessage);
    }
    EXPECT_EQ(view.getSize(), 2);
    EXPECT_EQ(view.getData(), storage);
    EXPECT_EQ(storage[0], T(1));
    EXPECT_EQ(storage[1], T(0));
}

TYPED_TEST(VectorOrdering, SwapExchangesStorage)
{
    using T = TypeParam;
    Vector<T> a = makeInt<T>({1, 0});
    Vector<T> b = makeInt<T>({0, 1, 1, 0, 1});
    // For two owned vectors swap exchanges the storage itself, so each data pointer moves with its
    // elements.
    const T* arrayA = a.getData();
    const T* arrayB = b.getData();
    a.swap(b);
    EXPECT_EQ(elements(a), ints<T>({0, 1, 1, 0, 1}));
    EXPECT_EQ(elements(b), ints<T>({1, 0}));
    EXPECT_EQ(a.getData(), arrayB);
    EXPECT_EQ(b.getData(), arrayA);

    // Swapping a vector with itself leaves it unchanged.
    a.swap(a);
    EXPECT_EQ(elements(a), ints<T>({0, 1, 1, 0, 1}));
}

TYPED_TEST(VectorOrdering, SwapWithShallowExchangesValues)
{
    using T = TypeParam;
    T storage[3] = {T(1), T(1), T(0)};
    Vector<T> view(ShallowView{}, storage, 3);
    Vector<T> owned = makeInt<T>({0, 0, 1});
    const T* ownedArray = owned.getData();

    // When one side is shallow and the sizes match, swap exchanges values element by element, and
    // each vector keeps its own pointer and shallowness.
    view.swap(owned);
    EXPECT_EQ(view.getData(), storage);
    EXPECT_TRUE(view.isShallow());
    EXPECT_EQ(owned.getData(), ownedArray);
    EXPECT_FALSE(owned.isShallow());
    EXPECT_EQ(elements(view), ints<T>({0, 0, 1}));
    EXPECT_EQ(elements(owned), ints<T>({1, 1, 0}));

    owned.swap(view); // either side may be the shallow one
    EXPECT_EQ(elements(view), ints<T>({1, 1, 0}));
    EXPECT_EQ(elements(owned), ints<T>({0, 0, 1}));

    view.swap(view);
    EXPECT_EQ(elements(view), ints<T>({1, 1, 0}));
}

TYPED_TEST(VectorOrdering, SwapShallowOfOtherSizeThrows)
{
    using T = TypeParam;
    T storage[3] = {T(1), T(1), T(0)};
    Vector<T> view(ShallowView{}, storage, 3);
    Vector<T> owned = makeInt<T>({0, 1});
    const char* where = "void Vector<T>::swap(Vector&)";
    const char* what = "Vector size differ and at least one of them is shallow";
    // A shallow view cannot change size, so sizes 3 and 2 are refused in either order, and neither
    // side is modified.
    expectError<UsageError>([&] { view.swap(owned); }, where, what);
    expectError<UsageError>([&] { owned.swap(view); }, where, what);
    EXPECT_EQ(elements(view), ints<T>({1, 1, 0}));
    EXPECT_EQ(elements(owned), ints<T>({0, 1}));
}

TYPED_TEST(VectorOrdering, Reverse)
{
    using T = TypeParam;
    struct Case {
        std::initializer_list<int> in, out;
    };
    // Empty, single, odd and even lengths; an odd length keeps its middle element in place.
    const Case cases[] = {
        {{}, {}},
        {{1}, {1}},
        {{1, 2}, {2, 1}},
        {{1, 2, 3}, {3, 2, 1}},
        {{0, 1, 2, 3}, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        Vector<T> v = makeInt<T>(c.in);
        v.reverse();
        EXPECT_EQ(elements(v), ints<T>(c.out));
    }
}

TYPED_TEST(VectorOrdering, QsortAscending)
{
    using T = TypeParam;
    Vector<T> v = makeInt<T>({5, 1, 4, 1, 0, 3, 2});
    v.qsort();
    // The expected order comes from std::sort on the same values, so duplicates such as the two 1s
    // must survive.
    std::vector<T> want = ints<T>({5, 1, 4, 1, 0, 3, 2});
    std::sort(want.begin(), want.end());
    EXPECT_EQ(elements(v), want);

    Vector<T> empty;
    empty.qsort();
    EXPECT_EQ(empty.getSize(), 0);

    // Sorting a shallow view reorders the external array: [1,0,1] becomes [0,1,1].
    T storage[3] = {T(1), T(0), T(1)};
    Vector<T> view(ShallowView{}, storage, 3);
    view.qsort();
    EXPECT_EQ(storage[0], T(0));
    EXPECT_EQ(storage[2], T(1));
}

TYPED_TEST(VectorOrdering, CompareIsThreeWay)
{
    using T = TypeParam;
    const T zero = T(0), one = T(1);
    // compare takes pointers, in the style of a qsort callback, and returns exactly -1, 0 or 1.
    EXPECT_EQ(Vector<T>::compare(&zero, &one), -1);
    EXPECT_EQ(Vector<T>::compare(&one, &zero), 1);
    EXPECT_EQ(Vector<T>::compare(&one, &one), 0);
}

TEST(VectorOrderingTypes, SignedAndUnsignedBytes)
{
    Vector<double> d = make<double>({3, -1, 2});
    d.qsort();
    EXPECT_EQ(elements(d), (std::vector<double>{-1, 2, 3}));

    // Code 200 is -56 as a signed char and sorts first.
    Vector<char> c(2);
    c[0] = static_cast<char>(200);
    c[1] = 5;
    c.qsort();
    EXPECT_EQ(c[0], static_cast<char>(200));
    EXPECT_EQ(c[1], 5);
    // compare agrees with the signed order the sort produced.
    EXPECT_EQ(Vector<char>::compare(&c[0], &c[1]), -1);

    // As unsigned char, 200 stays above 5.
    Vector<unsigned char> u(2);
    u[0] = 200;
    u[1] = 5;
    u.qsort();
    EXPECT_EQ(u[0], 5);
    EXPECT_EQ(u[1], 200);

    Vector<bool> b = make<bool>({1, 0, 1, 0});
    b.qsort();
    EXPECT_EQ(elements(b), (std::vector<bool>{false, false, true, true}));

    // The extremes are included because their difference overflows int, so a result taken from
    // subtraction would have the wrong sign.
    Vector<int> i = make<int>({7, -3, 0, INT_MIN, INT_MAX});
    i.qsort();
    EXPECT_EQ(elements(i), (std::vector<int>{std::numeric_limits<int>::min(), -3, 0, 7,
                                             std::numeric_limits<int>::max()}));
    // UINT_MAX must sort last, although it reads as -1 when taken as a signed int.
    Vector<unsigned int> ui = make<unsigned int>({UINT_MAX, 1, 0});
    ui.qsort();
    EXPECT_EQ(elements(ui), (std::vector<unsigned int>{0, 1, 4294967295u}));
}

TYPED_TEST(VectorFloatOrdering, CompareWithNaNAndSignedZero)
{
    using T = TypeParam;
    const T one = 1, nan = std::numeric_limits<T>::quiet_NaN();
    const T negZero = -T(0), posZero = T(0);
    // Any comparison involving NaN returns 1, with NaN on either side or both, and -0 and +0
    // compare equal.
    EXPECT_EQ(Vector<T>::compare(&one, &nan), 1);
    EXPECT_EQ(Vector<T>::compare(&nan, &one), 1);
    EXPECT_EQ(Vector<T>::compare(&nan, &nan), 1);
    EXPECT_EQ(Vector<T>::compare(&negZero, &posZero), 0);
}

TYPED_TEST(VectorFloatOrdering, QsortPlacesNaNsLast)
{
    using T = TypeParam;
    const T nan = std::numeric_limits<T>::quiet_NaN();
    const T inf = std::numeric_limits<T>::infinity();

    // Slot 5 starts as 0 and is overwritten with -inf, so 0 does not appear in the expected order
    // -inf, -1, 2, 3, NaN, NaN.
    Vector<T> v = make<T>({2, NAN, -1, NAN, 3, 0});
    v[5] = -inf;
    v.qsort();
    ASSERT_EQ(v.getSize(), 6);
    EXPECT_EQ(v[0], -inf);
    EXPECT_EQ(v[1], T(-1));
    EXPECT_EQ(v[2], T(2));
    EXPECT_EQ(v[3], T(3));
    EXPECT_TRUE(std::isnan(v[4]));
    EXPECT_TRUE(std::isnan(v[5]));

    // Inputs of only NaNs, or one NaN, must end with NaNs in every slot.
    Vector<T> only = make<T>({NAN, NAN, NAN});
    only.qsort();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(std::isnan(only[i]));

    Vector<T> one(1);
    one[0] = nan;
    one.qsort();
    EXPECT_TRUE(std::isnan(one[0]));
}

TYPED_TEST(VectorFloatOrdering, QsortLargeVectorWithManyNaNs)
{
    using T = TypeParam;
    // Enough elements that the library sort runs its partitioning paths.
    const int n = 5000;
    Vector<T> v(n);
    // A fixed-seed linear congruential sequence in wrapping unsigned arithmetic yields the same
    // input on every run.
    unsigned state = 12345;
    int nans = 0;
    for (int i = 0; i < n; ++i) {
        state = state * 1103515245u + 12345u;
        // Bits from position 16 up make about one element in three a NaN, and nans counts them for
        // the split below.
        if ((state >> 16) % 3 == 0) {
            v[i] = std::numeric_limits<T>::quiet_NaN();
            ++nans;
        } else {
            // The other elements are integers from -500 to 499, exact in every floating type, so
            // == against the reference is reliable.
            v[i] = static_cast<T>(static_cast<int>((state >> 8) % 1000) - 500);
        }
    }
    // The reference is the non-NaN values sorted by std::sort; after qsort the first count
    // elements must match it in order, and the rest must all be NaN.
    std::vector<T> numbers;
    for (int i = 0; i < n; ++i)
        if (!std::isnan(v[i])) numbers.push_back(v[i]);
    std::sort(numbers.begin(), numbers.end());

    v.qsort();
    const int count = n - nans;
    // ASSERT stops at the first mismatch instead of reporting thousands of failures.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(v[i], numbers[i]) << i;
    for (int i = count; i < n; ++i)
        ASSERT_TRUE(std::isnan(v[i])) << i;
}
