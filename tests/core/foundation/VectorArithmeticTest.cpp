/*
 * Tests Vector's fills, apply, element-wise arithmetic and equality across element types with
 * typed test suites and the helpers from VectorTestSupport. Shallow vectors view caller storage:
 * in-place operations write through it, results of new vectors are owned, and sized fills that
 * would resize throw UsageError. Operands of different sizes throw SizeError before any element is
 * written. Integer types wrap at their width, integer division by zero gives zero, and the most
 * negative value divided by -1 gives itself. For bool, +, -, * and / act as logical operations.
 */
#include "core/foundation/Vector.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::testing;

namespace {

template <class T> class VectorArithmetic : public ::testing::Test {
};
// Size checks, fills, apply, shallow views and equality run for every type in ElementTypes; exact
// arithmetic runs for NumericTypes and NaN and infinity for FloatTypes.
TYPED_TEST_SUITE(VectorArithmetic, ElementTypes);

template <class T> class VectorArithmeticNumber : public ::testing::Test {};
TYPED_TEST_SUITE(VectorArithmeticNumber, NumericTypes);

template <class T> class VectorArithmeticFloat : public ::testing::Test {
};
TYPED_TEST_SUITE(VectorArithmeticFloat, FloatTypes);

} // namespace

TYPED_TEST(VectorArithmetic, Fills)
{
    using T = TypeParam;
    Vector<T> v(4);
    v.fill(static_cast<T>(1));
    EXPECT_EQ(elements(v), ints<T>({1, 1, 1, 1}));
    v.setZeros();
    EXPECT_EQ(elements(v), ints<T>({0, 0, 0, 0}));
    v.setOnes();
    EXPECT_EQ(elements(v), ints<T>({1, 1, 1, 1}));
    // setUnit(i) zeroes every element and sets element i to one.
    v.setUnit(2);
    EXPECT_EQ(elements(v), ints<T>({0, 0, 1, 0}));
    // An index past the end, or a negative one, leaves all elements zero and throws nothing.
    v.setUnit(4);
    EXPECT_EQ(elements(v), ints<T>({0, 0, 0, 0}));
    v.setUnit(-1);
    EXPECT_EQ(elements(v), ints<T>({0, 0, 0, 0}));

    // Every fill on an empty vector does nothing and keeps the size at zero.
    Vector<T> empty;
    empty.fill(static_cast<T>(1));
    empty.setOnes();
    empty.setUnit(0);
    EXPECT_EQ(empty.getSize(), 0);
}

TYPED_TEST(VectorArithmetic, SizedFills)
{
    using T = TypeParam;
    Vector<T> v;
    v.setOnes(3);
    EXPECT_EQ(elements(v), ints<T>({1, 1, 1}));
    v.setZeros(2);
    EXPECT_EQ(elements(v), ints<T>({0, 0}));
    v.setZeros(0);
    EXPECT_EQ(v.getSize(), 0);
    // Resizing to zero frees the storage instead of keeping an empty buffer.
    EXPECT_EQ(v.getData(), nullptr);

    T storage[3] = {0, 1, 0};
    Vector<T> shallow(ShallowView{}, storage, 3);
    for (const auto& fill : std::vector<std::function<void()>>{[&] { shallow.setOnes(2); },
                                                              [&] { shallow.setZeros(4); }}) {
        // Sized fills of a different size go through setSize, which throws on a shallow vector.
        expectError<UsageError>(fill, "void Vector<T>::setSize(const int)",
                                "This is a shallow vector (cannot be resized)");
        EXPECT_EQ(shallow.getSize(), 3);
        EXPECT_EQ(shallow.getData(), storage);
        // storage[1] is still 1, so the throw came before any element was filled.
        EXPECT_EQ(storage[1], static_cast<T>(1));
    }
    // A sized fill of the same size needs no resize and writes through to storage.
    shallow.setOnes(3);
    EXPECT_EQ(std::vector<T>(storage, storage + 3), ints<T>({1, 1, 1}));
    shallow.setZeros(3);
    EXPECT_EQ(std::vector<T>(storage, storage + 3), ints<T>({0, 0, 0}));
}

namespace {
// Each element type has its own record of the values passed to the function.
template <class T> std::vector<T> seen;
template <class T> T record(T x)
{
    seen<T>.push_back(x);
    // The return value alternates with the call count: calls 1 to 4 return 1, 0, 1, 0, whatever
    // the argument.
    return static_cast<T>(seen<T>.size() % 2);
}
template <class T> T failOnThird(T x)
{
    seen<T>.push_back(x);
    // The third call throws before it returns, so only the first two elements become 1, giving {1,
    // 1, 0, 0}.
    if (seen<T>.size() == 3) throwError<ValueError>("failOnThird", "third");
    return static_cast<T>(1);
}
} // namespace

TYPED_TEST(VectorArithmetic, ApplyVisitsElementsInOrder)
{
    using T = TypeParam;
    Vector<T> v = makeInt<T>({0, 1, 1, 0});
    seen<T>.clear();
    v.apply(&record<T>);
    EXPECT_EQ(seen<T>, ints<T>({0, 1, 1, 0}));
    EXPECT_EQ(elements(v), ints<T>({1, 0, 1, 0}));

    // An exception from fn leaves the earlier elements replaced, the rest unchanged.
    v = makeInt<T>({0, 0, 0, 0});
    seen<T>.clear();
    EXPECT_THROW(v.apply(&failOnThird<T>), ValueError);
    EXPECT_EQ(elements(v), ints<T>({1, 1, 0, 0}));
}

TYPED_TEST(VectorArithmetic, SizeMismatchThrowsBeforeWriting)
{
    using T = TypeParam;
    Vector<T> a = makeInt<T>({1, 0, 1});
    const Vector<T> b = makeInt<T>({1, 1, 1, 1});
    // Every operator gives the same message but its own place; the binary + is named with a
    // different signature spelling.
    const std::string what = "Incompatible vector dimensions";
    const struct {
        std::function<void()> call;
        const char* where;
    } cases[] = {
        {[&] { a += b; }, "void Vector<T>::operator+=(const Vector&)"},
        {[&] { a -= b; }, "void Vector<T>::operator-=(const Vector&)"},
        {[&] { a /= b; }, "void Vector<T>::operator/=(const Vector&)"},
        {[&] { (void)(a + b); }, "Vector Vector<T>::operator+(const Vector&) const"},
        {[&] { (void)(a - b); }, "Vector<T> Vector<T>::operator-(const Vector&) const"},
        {[&] { (void)(a / b); }, "Vector<T> Vector<T>::operator/(const Vector&) const"},
        {[&] { (void)(b + a); }, "Vector Vector<T>::operator+(const Vector&) const"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        expectError<SizeError>(c.call, c.where, what);
        EXPECT_EQ(a.getSize(), 3);
        // a keeps its size and values after every failed call.
        EXPECT_EQ(elements(a), ints<T>({1, 0, 1}));
    }
}

TYPED_TEST(VectorArithmetic, EmptyOperands)
{
    using T = TypeParam;
    Vector<T> a;
    const Vector<T> b;
    const T x = static_cast<T>(1);
    a += b;
    a -= b;
    a /= b;
    a += x;
    a -= x;
    a *= x;
    a /= x;
    EXPECT_EQ(a.getSize(), 0);
    // Each result from empty operands is an owned empty vector with no storage.
    for (const Vector<T>& r : {a + b, a - b, a / b, a + x, a - x, a * x, a / x, -a}) {
        EXPECT_EQ(r.getSize(), 0);
        EXPECT_EQ(r.getData(), nullptr);
        EXPECT_FALSE(r.isShallow());
    }
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
}

TYPED_TEST(VectorArithmetic, ShallowVectors)
{
    using T = TypeParam;
    T storage[3] = {1, 0, 1};
    Vector<T> shallow(ShallowView{}, storage, 3);
    const Vector<T> ones = makeInt<T>({1, 1, 1});

    // New vectors are owned and leave the viewed storage alone.
    for (const Vector<T>& r : {shallow - static_cast<T>(1), shallow + ones, -shallow,
                               shallow * static_cast<T>(0)}) {
        EXPECT_FALSE(r.isShallow());
        EXPECT_NE(r.getData(), storage);
    }
    EXPECT_EQ(std::vector<T>(storage, storage + 3), ints<T>({1, 0, 1}));

    // In-place operations write through.
    shallow -= static_cast<T>(1);
    EXPECT_EQ(shallow.getData(), storage);
    // The result is compared with the same subtraction on an owned vector, because 1 - 1 and 0 - 1
    // differ between types such as unsigned and bool.
    EXPECT_EQ(std::vector<T>(storage, storage + 3), elements(makeInt<T>({1, 0, 1}) - static_cast<T>(1)));
    shallow.fill(static_cast<T>(0));
    shallow += ones;
    EXPECT_EQ(std::vector<T>(storage, storage + 3), ints<T>({1, 1, 1}));
    shallow *= static_cast<T>(0);
    EXPECT_EQ(std::vector<T>(storage, storage + 3), ints<T>({0, 0, 0}));
    EXPECT_TRUE(shallow.isShallow());
}

TYPED_TEST(VectorArithmeticNumber, ElementWise)
{
    using T = TypeParam;
    Vector<T> a = makeInt<T>({6, 4, 8});
    const Vector<T> b = makeInt<T>({3, 2, 4});
    EXPECT_EQ(elements(a + b), ints<T>({9, 6, 12}));
    EXPECT_EQ(elements(a - b), ints<T>({3, 2, 4}));
    EXPECT_EQ(elements(a / b), ints<T>({2, 2, 2}));
    EXPECT_EQ(elements(a + static_cast<T>(1)), ints<T>({7, 5, 9}));
    EXPECT_EQ(elements(a - static_cast<T>(1)), ints<T>({5, 3, 7}));
    EXPECT_EQ(elements(a * static_cast<T>(2)), ints<T>({12, 8, 16}));
    EXPECT_EQ(elements(a / static_cast<T>(2)), ints<T>({3, 2, 4}));
    EXPECT_EQ(elements(a), ints<T>({6, 4, 8}));

    a += b;
    EXPECT_EQ(elements(a), ints<T>({9, 6, 12}));
    a -= b;
    EXPECT_EQ(elements(a), ints<T>({6, 4, 8}));
    a /= b;
    EXPECT_EQ(elements(a), ints<T>({2, 2, 2}));
    a *= static_cast<T>(3);
    EXPECT_EQ(elements(a), ints<T>({6, 6, 6}));
    a += static_cast<T>(2);
    EXPECT_EQ(elements(a), ints<T>({8, 8, 8}));
    a -= static_cast<T>(4);
    EXPECT_EQ(elements(a), ints<T>({4, 4, 4}));
    a /= static_cast<T>(4);
    EXPECT_EQ(elements(a), ints<T>({1, 1, 1}));
}

TYPED_TEST(VectorArithmeticNumber, OperandMayBeItself)
{
    using T = TypeParam;
    Vector<T> a = makeInt<T>({2, 4, 6});
    a /= a[0]; // the scalar is taken before a[0] changes
    EXPECT_EQ(elements(a), ints<T>({1, 2, 3}));
    // Each element is read before it is written, so adding the vector to itself doubles it: {1, 2,
    // 3} becomes {2, 4, 6}.
    a += a;
    EXPECT_EQ(elements(a), ints<T>({2, 4, 6}));
    // No element is zero here, so dividing by itself gives one everywhere.
    a /= a;
    EXPECT_EQ(elements(a), ints<T>({1, 1, 1}));
    a -= a;
    EXPECT_EQ(elements(a), ints<T>({0, 0, 0}));
}

TYPED_TEST(VectorArithmeticNumber, RampAndLinear)
{
    using T = TypeParam;
    Vector<T> v(4);
    // setRamp(step) sets element i to i * step: with step 3, {0, 3, 6, 9}.
    v.setRamp(static_cast<T>(3));
    EXPECT_EQ(elements(v), ints<T>({0, 3, 6, 9}));
    // setLinear(start, step) sets element i to start + i * step: 1 + 2i gives {1, 3, 5, 7}.
    v.setLinear(static_cast<T>(1), static_cast<T>(2));
    EXPECT_EQ(elements(v), ints<T>({1, 3, 5, 7}));
}

TYPED_TEST(VectorArithmetic, Equality)
{
    using T = TypeParam;
    const Vector<T> a = makeInt<T>({1, 0, 1});
    const Vector<T> prefix = makeInt<T>({1, 0});
    const Vector<T> other = makeInt<T>({1, 0, 0});
    EXPECT_TRUE(a == makeInt<T>({1, 0, 1}));
    EXPECT_FALSE(a != makeInt<T>({1, 0, 1}));
    // Vectors of different sizes are unequal in either order and throw nothing, unlike the
    // arithmetic operators.
    EXPECT_FALSE(a == prefix);
    EXPECT_TRUE(a != prefix);
    EXPECT_FALSE(prefix == a);
    EXPECT_FALSE(a == other);
    EXPECT_TRUE(a != other);
}

TYPED_TEST(VectorArithmeticFloat, FloatingRules)
{
    using T = TypeParam;
    const T nan = std::numeric_limits<T>::quiet_NaN();
    const T inf = std::numeric_limits<T>::infinity();
    const Vector<T> withNan = make<T>({1, nan});
    // Elements are compared with ==, so a NaN makes a vector unequal to itself, and 0.0 equals
    // -0.0 below.
    EXPECT_FALSE(withNan == withNan);
    EXPECT_TRUE(withNan != withNan);
    EXPECT_TRUE(make<T>({0.0}) == make<T>({-0.0}));

    // Floating division by zero follows the IEEE rules: 1/0 is inf, -1/0 is -inf, and 0/0 is NaN.
    const Vector<T> q = make<T>({1, -1, 0}) / static_cast<T>(0);
    EXPECT_EQ(q[0], inf);
    EXPECT_EQ(q[1], -inf);
    EXPECT_TRUE(std::isnan(q[2]));
    const Vector<T> r = make<T>({1, 0}) / make<T>({0, 0});
    EXPECT_EQ(r[0], inf);
    EXPECT_TRUE(std::isnan(r[1]));

    Vector<T> v(4);
    v.setRamp(static_cast<T>(0.5));
    EXPECT_EQ(elements(v), (std::vector<T>{0, 0.5, 1, 1.5}));
    v.setLinear(static_cast<T>(1), static_cast<T>(2));
    EXPECT_EQ(elements(v), (std::vector<T>{1, 3, 5, 7}));
    EXPECT_EQ(elements(-make<T>({1.5, -2})), (std::vector<T>{-1.5, 2}));
}

TEST(VectorArithmeticWrap, IntegerTypesWrapAtTheirWidth)
{
    // 1 - 2 wraps to 255 in an unsigned char.
    EXPECT_EQ(elements(make<unsigned char>({1}) - static_cast<unsigned char>(2)),
              std::vector<unsigned char>{255});
    // 100 + 100 = 200, which wraps to 200 - 256 = -56 in a char.
    EXPECT_EQ(elements(make<char>({100}) + static_cast<char>(100)), std::vector<char>{-56});
    EXPECT_EQ(elements(-make<unsigned int>({1})), std::vector<unsigned int>{4294967295u});
    EXPECT_EQ(elements(-make<unsigned short>({1})), std::vector<unsigned short>{65535});
    EXPECT_EQ(elements(-make<char>({-128})), std::vector<char>{-128});
    // Integer division truncates toward zero, so 7/2 is 3 and -7/2 is -3.
    EXPECT_EQ(elements(make<int>({7, -7}) / 2), (std::vector<int>{3, -3}));
    EXPECT_EQ(elements(make<char>({-7}) / static_cast<char>(2)), std::vector<char>{-3});
    // 30000 + 10000 = 40000, which wraps to 40000 - 65536 = -25536.
    EXPECT_EQ(elements(make<short>({30000}) + make<short>({10000})), std::vector<short>{-25536});
    // 65535 * 65535 modulo 65536 is 1.
    EXPECT_EQ(elements(make<unsigned short>({65535}) * static_cast<unsigned short>(65535)),
              std::vector<unsigned short>{1});
    EXPECT_EQ(elements(make<char>({16}) * static_cast<char>(16)), std::vector<char>{0});
    EXPECT_EQ(elements(make<int>({INT_MAX}) + 1), std::vector<int>{INT_MIN});
    EXPECT_EQ(elements(make<unsigned int>({0}) - make<unsigned int>({1})),
              std::vector<unsigned int>{4294967295u});
    // 2 * 200 = 400, which wraps to 400 - 256 = 144.
    EXPECT_EQ(elements(make<unsigned char>({0, 1, 2}) * static_cast<unsigned char>(200)),
              (std::vector<unsigned char>{0, 200, 144}));

    Vector<char> ramp(3);
    ramp.setRamp(100);
    // The ramp with step 100 gives 0, 100 and 200, and 200 wraps to -56.
    EXPECT_EQ(elements(ramp), (std::vector<char>{0, 100, -56}));
    ramp.setLinear(100, 100);
    // 100 + 2 * 100 = 300, which wraps to 300 - 256 = 44.
    EXPECT_EQ(elements(ramp), (std::vector<char>{100, -56, 44}));
    Vector<unsigned short> uramp(2);
    uramp.setLinear(65535, 1);
    // 65535 + 1 wraps to 0.
    EXPECT_EQ(elements(uramp), (std::vector<unsigned short>{65535, 0}));
}

TEST(VectorArithmeticWrap, SignedQuotientOfMostNegativeByMinusOne)
{
    // The true quotient does not fit in the type, and the result is the dividend unchanged.
    EXPECT_EQ(elements(make<char>({-128}) / static_cast<char>(-1)), std::vector<char>{-128});
    EXPECT_EQ(elements(make<short>({-32768}) / make<short>({-1})), std::vector<short>{-32768});
    EXPECT_EQ(elements(make<int>({INT_MIN, 6}) / -1), (std::vector<int>{INT_MIN, -6}));
    EXPECT_EQ(elements(make<int>({INT_MIN}) / make<int>({-1})), std::vector<int>{INT_MIN});
}

TEST(VectorArithmeticWrap, IntegerDivisionByZeroGivesZero)
{
    // Integer division by zero gives zero for that element, while the other elements divide as
    // usual.
    EXPECT_EQ(elements(make<int>({5, -5}) / 0), (std::vector<int>{0, 0}));
    EXPECT_EQ(elements(make<unsigned char>({5, 6}) / make<unsigned char>({0, 3})),
              (std::vector<unsigned char>{0, 2}));
    Vector<short> s = make<short>({9, 9});
    s /= make<short>({3, 0});
    EXPECT_EQ(elements(s), (std::vector<short>{3, 0}));
    Vector<unsigned int> u = make<unsigned int>({9});
    u /= 0u;
    EXPECT_EQ(elements(u), std::vector<unsigned int>{0});
}

TEST(VectorArithmeticBool, LogicalSemantics)
{
    const Vector<bool> a = make<bool>({true, false});
    const Vector<bool> t = make<bool>({true, true});
    // + acts as OR, - as XOR and unary - leaves the value as it is.
    EXPECT_EQ(elements(a + t), (std::vector<bool>{true, true}));
    EXPECT_EQ(elements(a - t), (std::vector<bool>{false, true}));
    EXPECT_EQ(elements(-a), (std::vector<bool>{true, false}));
    // / and * act as AND, so dividing by false gives false instead of failing.
    EXPECT_EQ(elements(a / t), (std::vector<bool>{true, false}));
    EXPECT_EQ(elements(a * true), (std::vector<bool>{true, false}));
    EXPECT_EQ(elements(a * false), (std::vector<bool>{false, false}));
    EXPECT_EQ(elements(a + true), (std::vector<bool>{true, true}));
    EXPECT_EQ(elements(a - true), (std::vector<bool>{false, true}));
    EXPECT_EQ(elements(a / true), (std::vector<bool>{true, false}));
    // Division by false is defined: false.
    EXPECT_EQ(elements(a / false), (std::vector<bool>{false, false}));
    EXPECT_EQ(elements(t / make<bool>({false, true})), (std::vector<bool>{false, true}));

    Vector<bool> v = make<bool>({true, false, true});
    v += make<bool>({true, true, false});
    EXPECT_EQ(elements(v), (std::vector<bool>{true, true, true}));
    v -= make<bool>({true, false, false});
    EXPECT_EQ(elements(v), (std::vector<bool>{false, true, true}));
    // OR with itself leaves v as it is, and XOR with itself below clears it.
    v += v;
    EXPECT_EQ(elements(v), (std::vector<bool>{false, true, true}));
    v -= v;
    EXPECT_EQ(elements(v), (std::vector<bool>{false, false, false}));

    Vector<bool> r(3);
    // setRamp(true) gives i * step as a bool, so only element 0 is false.
    r.setRamp(true);
    EXPECT_EQ(elements(r), (std::vector<bool>{false, true, true}));
    r.setRamp(false);
    EXPECT_EQ(elements(r), (std::vector<bool>{false, false, false}));
    // setLinear(start, step) combines start with i * step by OR: false gives {false, true, true}
    // and true gives all true.
    r.setLinear(false, true);
    EXPECT_EQ(elements(r), (std::vector<bool>{false, true, true}));
    r.setLinear(true, false);
    EXPECT_EQ(elements(r), (std::vector<bool>{true, true, true}));
    r.setOnes();
    EXPECT_EQ(elements(r), (std::vector<bool>{true, true, true}));
    // setUnit works for bool as for numbers: only element 1 is true.
    r.setUnit(1);
    EXPECT_EQ(elements(r), (std::vector<bool>{false, true, false}));
}
