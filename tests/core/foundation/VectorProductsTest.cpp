/*
 * Typed GoogleTest suites pin the results and errors of Vector's products, norms, distances,
 * angle, Householder vector and outer product over the type lists ElementTypes, NumericTypes and
 * FloatTypes. The noNorm and noDistance traits decide, per element type, whether a call must end
 * in a TypeError or give a value, and the refusal test requires that check to come before any size
 * check. Integer cases fix wraparound at each type's width, bool cases fix logical results, and
 * float cases fix exact or near values, NaN paths and writes through shallow storage. Errors are
 * expected as where and what texts passed to expectError, so changing those texts breaks these
 * tests.
 */
#include "core/foundation/Vector.h"
#include "core/linalg/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <type_traits>
#include <vector>

#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::testing;

namespace {

// Each empty fixture only carries a type list; TYPED_TEST_SUITE binds it, and each typed test
// below receives its element type as TypeParam.
template <class T> class VectorProducts : public ::testing::Test {
};
TYPED_TEST_SUITE(VectorProducts, ElementTypes);

template <class T> class VectorProductsNumber : public ::testing::Test {};
TYPED_TEST_SUITE(VectorProductsNumber, NumericTypes);

template <class T> class VectorProductsFloat : public ::testing::Test {
};
TYPED_TEST_SUITE(VectorProductsFloat, FloatTypes);

// The integer types without norm, normalize and epsilon.
template <class T> constexpr bool noNorm = !std::is_floating_point_v<T> && !std::is_same_v<T, bool>;
// The integer types without distance and houseHolderVector: all but char.
template <class T> constexpr bool noDistance = noNorm<T> && !std::is_same_v<T, char>;

} // namespace

TYPED_TEST(VectorProducts, RefusedOperationsThrowTypeErrorFirst)
{
    using T = TypeParam;
    // The concrete type name appears both in the message and in each where text, because refusals
    // report the instantiated signature.
    const std::string t = typeName<T>();
    const std::string what = "Method not available for type '" + t + "'";
    // Empty and mismatched operands: the type is refused before they are looked at.
    Vector<T> empty;
    // A size of 3 against the empty operand gives the mismatched calls a size conflict, so an
    // offered type must reach SizeError while a refused one must stop earlier with TypeError.
    const Vector<T> three = makeInt<T>({1, 0, 1});
    // Output argument for houseHolderVector, passed only to that call.
    T beta = 0;
    // Offered types throw the size error of the mismatched operands instead.
    const struct {
        bool refused;
        std::function<void()> call;
        std::string where;
        bool mismatched;
    } cases[] = {
        {noNorm<T>, [] { (void)Vector<T>::epsilon(); }, t + " Vector<" + t + ">::epsilon()", false},
        {noNorm<T>, [&] { (void)empty.norm(); }, t + " Vector<" + t + ">::norm() const", false},
        {noNorm<T>, [&] { empty.normalize(); }, "void Vector<" + t + ">::normalize()", false},
        {noNorm<T>, [&] { (void)empty.angle(three); }, t + " Vector<" + t + ">::norm() const",
         true},
        {noDistance<T>, [&] { (void)empty.distance(three); },
         t + " Vector<" + t + ">::distance(const Vector&) const", true},
        {noDistance<T>, [&] { empty.houseHolderVector(beta); },
         "void Vector<" + t + ">::houseHolderVector(...)", false},
    };
    for (const auto& c : cases) {
        // Labels any failure in this iteration with the signature under test.
        SCOPED_TRACE(c.where);
        // Refusal is checked first: a refused call with mismatched operands must still give
        // TypeError, not SizeError.
        if (c.refused)
            expectError<TypeError>(c.call, c.where, what);
        else if (c.mismatched)
            EXPECT_THROW(c.call(), SizeError);
        else
            EXPECT_NO_THROW(c.call());
    }
}

// Pins full texts for concrete types; unlike the SizeError texts in SizeErrors, these where
// strings name the instantiated type instead of T.
TEST(VectorProductsRefusal, ExactTexts)
{
    expectError<TypeError>([] { (void)Vector<int>::epsilon(); }, "int Vector<int>::epsilon()",
                           "Method not available for type 'int'");
    expectError<TypeError>([] { (void)make<int>({1, 0}).angle(make<int>({0, 1})); },
                           "int Vector<int>::norm() const", "Method not available for type 'int'");
    expectError<TypeError>([] { (void)make<unsigned char>({1}).distance(make<unsigned char>({2})); },
                           "unsigned char Vector<unsigned char>::distance(const Vector&) const",
                           "Method not available for type 'unsigned char'");
    expectError<TypeError>([] { make<unsigned short>({1}).normalize(); },
                           "void Vector<unsigned short>::normalize()",
                           "Method not available for type 'unsigned short'");
}

// Sizes 3 and 2 trigger every size check; size errors report the generic "T Vector<T>" signature
// whatever TypeParam is.
TYPED_TEST(VectorProducts, SizeErrors)
{
    using T = TypeParam;
    const Vector<T> a = makeInt<T>({1, 0, 1});
    const Vector<T> b = makeInt<T>({1, 1});
    const std::string different = "The two vectors have different sizes";
    // vectorProduct needs both operands of size 3, so the loop tries 3 with 2, 2 with 3 and 2 with
    // 2, and the last is refused even though the sizes match.
    const std::string not3 = "At least one vector have a size different from 3";
    expectError<SizeError>([&] { (void)a.scalarProduct(b); },
                           "T Vector<T>::scalarProduct(const Vector&) const", different);
    expectError<SizeError>([&] { (void)a.sdistance(b); },
                           "T Vector<T>::sdistance(const Vector&) const", different);
    expectError<SizeError>([&] { (void)a.pointwiseProduct(b); },
                           "Vector pointwiseProduct(const Vector&) const", different);
    for (const auto& pair : {std::pair{a, b}, std::pair{b, a}, std::pair{b, b}}) {
        expectError<SizeError>([&] { (void)pair.first.vectorProduct(pair.second); },
                               "Vector vectorProduct(const Vector&) const", not3);
    }
    // A mismatched angle fails inside scalarProduct, while refused types already failed in norm,
    // so angle's type check runs before its size check.
    if constexpr (!noNorm<T>)
        expectError<SizeError>([&] { (void)a.angle(b); },
                               "T Vector<T>::scalarProduct(const Vector&) const", different);
    // distance reports its mismatch from sdistance, the squared form.
    if constexpr (!noDistance<T>)
        expectError<SizeError>([&] { (void)a.distance(b); },
                               "T Vector<T>::sdistance(const Vector&) const", different);
}

// Empty operands are valid input: each sum over no elements is zero and no call throws.
TYPED_TEST(VectorProducts, EmptyOperands)
{
    using T = TypeParam;
    const Vector<T> e;
    EXPECT_EQ(e.scalarProduct(e), static_cast<T>(0));
    EXPECT_EQ(e.snorm(), static_cast<T>(0));
    EXPECT_EQ(e.sdistance(e), static_cast<T>(0));
    // The pointwise product of two empty vectors is itself an owning empty vector with no array.
    const Vector<T> p = e.pointwiseProduct(e);
    EXPECT_EQ(p.getSize(), 0);
    EXPECT_EQ(p.getData(), nullptr);
    EXPECT_FALSE(p.isShallow());
    if constexpr (!noNorm<T>) {
        EXPECT_EQ(e.norm(), static_cast<T>(0));
        Vector<T> n;
        // Normalising an empty vector must not throw and leaves it empty.
        n.normalize();
        EXPECT_EQ(n.getSize(), 0);
    }
    if constexpr (!noDistance<T>) {
        EXPECT_EQ(e.distance(e), static_cast<T>(0));
        // No element to read or write; no reflection.
        Vector<T> h;
        // beta starts at 1 so the test sees houseHolderVector overwrite it with 0.
        T beta = 1;
        h.houseHolderVector(beta);
        EXPECT_EQ(h.getSize(), 0);
        EXPECT_EQ(beta, static_cast<T>(0));
    }
}

TYPED_TEST(VectorProductsNumber, Products)
{
    using T = TypeParam;
    // With a=(1,2,3) and b=(4,5,6): a·b = 4+10+18 = 32, |a|² = 1+4+9 = 14, and a-b = (-3,-3,-3)
    // gives 9·3 = 27 in either order.
    const Vector<T> a = makeInt<T>({1, 2, 3});
    const Vector<T> b = makeInt<T>({4, 5, 6});
    EXPECT_EQ(a.scalarProduct(b), static_cast<T>(32));
    EXPECT_EQ(a.snorm(), static_cast<T>(14));
    EXPECT_EQ(a.sdistance(b), static_cast<T>(27));
    EXPECT_EQ(b.sdistance(a), static_cast<T>(27));
    EXPECT_EQ(elements(a.pointwiseProduct(b)), ints<T>({4, 10, 18}));
    EXPECT_EQ(elements(makeInt<T>({1, 0, 0}).vectorProduct(makeInt<T>({0, 1, 0}))),
              ints<T>({0, 0, 1}));
    EXPECT_EQ(elements(makeInt<T>({0, 1, 0}).vectorProduct(makeInt<T>({0, 0, 1}))),
              ints<T>({1, 0, 0}));
    // (2,3,4)×(1,5,3) = (3·3-4·5, 4·1-2·3, 2·5-3·1) = (-11,-2,7).
    const Vector<T> r = makeInt<T>({2, 3, 4}).vectorProduct(makeInt<T>({1, 5, 3}));
    // Both sides pass through makeInt<T>, so for unsigned T the expected values wrap exactly as
    // the product does.
    EXPECT_EQ(elements(r), elements(makeInt<T>({-11, -2, 7}))); // wraps for unsigned types
    EXPECT_FALSE(r.isShallow());
}

TEST(VectorProductsWrap, IntegerTypesWrapAtTheirWidth)
{
    // 16·16 = 256 is 0 in eight bits.
    EXPECT_EQ(make<unsigned char>({16}).scalarProduct(make<unsigned char>({16})), 0);
    EXPECT_EQ(make<int>({1, 2, 3}).scalarProduct(make<int>({4, 5, 6})), 32);
    // 100+100 = 200 is stored in char and reads back as -56.
    EXPECT_EQ(make<char>({100, 100}).scalarProduct(make<char>({1, 1})), -56);
    // Each partial sum is stored: 200 + 100 wraps at 8 bits.
    EXPECT_EQ(make<unsigned char>({200, 100}).scalarProduct(make<unsigned char>({1, 1})), 44);
    // 65535² = 2³² - 2¹⁷ + 1, which is 1 modulo 2¹⁶; next, 200² = 40000 reads as 40000 - 65536 =
    // -25536 in short.
    EXPECT_EQ(make<unsigned short>({65535}).snorm(), 1);
    EXPECT_EQ(make<short>({200}).snorm(), -25536);
    // 65536² = 2³² is 0 in 32 bits, while 65537² = 2³² + 2¹⁷ + 1 leaves 131073.
    EXPECT_EQ(make<int>({65536}).snorm(), 0);
    EXPECT_EQ(make<unsigned int>({65537}).snorm(), 131073u);
    // 0 - 255 is 1 in unsigned char, and 1² = 1.
    EXPECT_EQ(make<unsigned char>({0}).sdistance(make<unsigned char>({255})), 1);
    EXPECT_EQ(make<char>({-100}).sdistance(make<char>({100})), 64); // d = 200 -> -56
    // 16·16 wraps to 0 and 3·(-50) = -150 reads as 106.
    EXPECT_EQ(elements(make<char>({16, 3}).pointwiseProduct(make<char>({16, -50}))),
              (std::vector<char>{0, -150 + 256}));
    // (300,0,0)×(0,300,0) = (0,0,90000), and 90000 - 65536 = 24464 in unsigned short.
    EXPECT_EQ(elements(make<unsigned short>({300, 0, 0}).vectorProduct(
                  make<unsigned short>({0, 300, 0}))),
              (std::vector<unsigned short>{0, 0, 90000 - 65536}));
}

TEST(VectorProductsChar, Distance)
{
    // The square root of the squared distance is truncated to char: √25 = 5, √100 = 10, √18 ≈ 4.24
    // gives 4.
    EXPECT_EQ(make<char>({0, 0}).distance(make<char>({3, 4})), 5);
    EXPECT_EQ(make<char>({0}).distance(make<char>({10})), 10);
    EXPECT_EQ(make<char>({0, 0}).distance(make<char>({3, 3})), 4); // sqrt(18) truncated
    // 144 wraps to -112, which has no real root.
    EXPECT_EQ(make<char>({0}).distance(make<char>({12})), 0);
}

// For bool the sums act as OR and the products as AND, so a result is true when any component pair
// qualifies.
TEST(VectorProductsBool, LogicalSemantics)
{
    const Vector<bool> tf = make<bool>({true, false});
    const Vector<bool> ft = make<bool>({false, true});
    const Vector<bool> tt = make<bool>({true, true});
    const Vector<bool> ff = make<bool>({false, false});
    // tf·tt share true at index 0; tf·ft share none.
    EXPECT_TRUE(tf.scalarProduct(tt));
    EXPECT_FALSE(tf.scalarProduct(ft));
    EXPECT_TRUE(tf.snorm());
    EXPECT_FALSE(ff.snorm());
    EXPECT_TRUE(tf.norm());
    EXPECT_FALSE(ff.norm());
    // sdistance and distance are true here exactly when some component differs.
    EXPECT_FALSE(tf.sdistance(tf));
    EXPECT_TRUE(tf.sdistance(tt));
    EXPECT_FALSE(tt.distance(tt));
    EXPECT_TRUE(tt.distance(ft));
    EXPECT_EQ(elements(tf.pointwiseProduct(tt)), (std::vector<bool>{true, false}));

    Vector<bool> n = tf;
    n.normalize();
    EXPECT_EQ(elements(n), (std::vector<bool>{true, false}));

    // angle is true only for tf against ft, both nonzero and sharing no true component; a shared
    // component or a zero operand gives false.
    EXPECT_TRUE(tf.angle(ft));
    EXPECT_FALSE(tf.angle(tt));
    EXPECT_FALSE(tf.angle(ff));
    EXPECT_FALSE(ff.angle(ff));

    // Exactly one of the two products of a component is true.
    EXPECT_EQ(elements(make<bool>({true, true, false}).vectorProduct(make<bool>({false, true, true}))),
              (std::vector<bool>{true, true, true}));
    // With every component true both products of each component are true, so each result component
    // is false.
    EXPECT_EQ(elements(make<bool>({true, true, true}).vectorProduct(make<bool>({true, true, true}))),
              (std::vector<bool>{false, false, false}));

    EXPECT_TRUE(Vector<bool>::epsilon());
}

// Each case holds the input x, the expected v left in x after the call and the expected beta.
TEST(VectorProductsBool, HouseHolderVectorDoesNotTrap)
{
    const struct {
        std::vector<bool> x, v;
        bool beta;
    } cases[] = {
        {{true}, {true}, false},
        {{false, false}, {true, false}, false},
        {{true, true}, {true, false}, false},  // v0 is false: the quotients are false
        {{false, true}, {true, true}, true},
    };
    for (const auto& c : cases) {
        Vector<bool> x(static_cast<int>(c.x.size()));
        for (int i = 0; i < x.getSize(); ++i) x[i] = c.x[i];
        // beta starts as the opposite of the expected value so a missing write fails the check.
        bool beta = !c.beta;
        x.houseHolderVector(beta);
        EXPECT_EQ(elements(x), c.v);
        EXPECT_EQ(beta, c.beta);
    }
}

TEST(VectorProductsChar, HouseHolderVector)
{
    const struct {
        std::vector<char> x, v;
        char beta;
    } cases[] = {
        {{3, 4}, {1, -2}, 0},     // beta 0.4 truncated
        {{-3, 4}, {1, 0}, 1},     // v0 = -8, beta 1.6 truncated
        {{-2}, {1}, 2},
        {{2}, {1}, 0},
        {{-1, 0}, {1, 0}, 2},
        {{-128, 1}, {1, 0}, 0},   // mu = 128 wraps, v0 = 0: quotients 0
        {{-1, 12, 1}, {1, 0, 0}, 2}, // sigma = 145 wraps negative: unit vector
    };
    for (const auto& c : cases) {
        Vector<char> x(static_cast<int>(c.x.size()));
        for (int i = 0; i < x.getSize(); ++i) x[i] = c.x[i];
        // 99 matches no expected beta, so every case checks that beta is written.
        char beta = 99;
        x.houseHolderVector(beta);
        EXPECT_EQ(elements(x), c.v);
        EXPECT_EQ(beta, c.beta);
    }
}

TYPED_TEST(VectorProductsFloat, NormsAndDistances)
{
    using T = TypeParam;
    const Vector<T> a = make<T>({3, 4});
    EXPECT_EQ(a.norm(), static_cast<T>(5));
    EXPECT_EQ(a.snorm(), static_cast<T>(25));
    EXPECT_EQ(make<T>({0, 0}).distance(a), static_cast<T>(5));
    EXPECT_EQ(make<T>({0, 0}).sdistance(a), static_cast<T>(25));

    Vector<T> n = a;
    n.normalize();
    EXPECT_NEAR(n[0], 0.6, 1e-6);
    EXPECT_NEAR(n[1], 0.8, 1e-6);
    // Exact equality requires each element to be the quotient by the norm computed in T, here 3/5.
    EXPECT_EQ(n[0], static_cast<T>(3) / static_cast<T>(5));

    Vector<T> zero = make<T>({0, 0});
    // A zero vector is left as is rather than divided by its zero norm.
    zero.normalize();
    EXPECT_EQ(elements(zero), (std::vector<T>{0, 0}));
    const T nan = std::numeric_limits<T>::quiet_NaN();
    Vector<T> withNan = make<T>({1, nan});
    // With a NaN element the norm is NaN, and the finite element must stay 1, so that vector is
    // not divided.
    withNan.normalize();
    EXPECT_EQ(withNan[0], static_cast<T>(1));

    // Shallow vectors are normalised in their viewed storage.
    T storage[2] = {0, 2};
    // The view writes to storage: (0,2) has norm 2 and becomes (0,1) there.
    Vector<T> shallow(ShallowView{}, storage, 2);
    shallow.normalize();
    EXPECT_EQ(storage[1], static_cast<T>(1));
    EXPECT_TRUE(shallow.isShallow());
}

TYPED_TEST(VectorProductsFloat, Angle)
{
    using T = TypeParam;
    const T pi = std::numbers::pi_v<T>;
    // The exact check ties angle to acos of the cosine computed in T.
    EXPECT_EQ(make<T>({1, 0}).angle(make<T>({0, 1})), std::acos(static_cast<T>(0)));
    EXPECT_NEAR(make<T>({1, 0}).angle(make<T>({0, 1})), pi / 2, 1e-6);
    // A zero operand gives NaN, not an error.
    EXPECT_TRUE(std::isnan(make<T>({1, 0}).angle(make<T>({0, 0}))));
    EXPECT_TRUE(std::isnan(make<T>({0, 0}).angle(make<T>({0, 0}))));

    // Parallel vectors never give NaN. Rounding carries the cosine of the
    // first vector past 1 in float and long double, of the second in double.
    const auto tenths = [](int a, int b, int c) {
        const T ten = 10;
        return make<T>({static_cast<T>(a) / ten, static_cast<T>(b) / ten, static_cast<T>(c) / ten});
    };
    const Vector<T> overOne = std::is_same_v<T, double> ? tenths(1, 1, 3) : tenths(1, 1, 1);
    EXPECT_GT(overOne.snorm() / (overOne.norm() * overOne.norm()), static_cast<T>(1));
    // The results must be exactly 0 and acos(-1) although the raw ratio is past 1, so the cosine
    // must be brought inside [-1,1] before acos.
    EXPECT_EQ(overOne.angle(overOne), static_cast<T>(0));
    EXPECT_EQ(overOne.angle(-overOne), std::acos(static_cast<T>(-1)));
    for (const Vector<T>& v : {tenths(1, 1, 1), tenths(1, 1, 3), tenths(2, 7, 5)}) {
        EXPECT_FALSE(std::isnan(v.angle(v)));
        EXPECT_NEAR(v.angle(v), 0, 1e-3);
        // Scaling by -3 must still give an angle near pi.
        EXPECT_NEAR(v.angle(v * static_cast<T>(-3)), pi, 1e-3);
    }
}

TYPED_TEST(VectorProductsFloat, VectorAndPointwiseProducts)
{
    using T = TypeParam;
    // All inputs and products are exact binary fractions, so EXPECT_EQ can compare the float
    // results.
    const Vector<T> a = make<T>({0.5, -2, 3});
    const Vector<T> b = make<T>({4, 0.25, -1});
    EXPECT_EQ(elements(a.pointwiseProduct(b)), (std::vector<T>{2, -0.5, -3}));
    const Vector<T> c = a.vectorProduct(b);
    // a×b = ((-2)(-1) - 3·0.25, 3·4 - 0.5·(-1), 0.5·0.25 - (-2)·4) = (1.25, 12.5, 8.125).
    EXPECT_EQ(elements(c), (std::vector<T>{2 - 0.75, 12 + 0.5, 0.125 + 8}));
    // c·a = 0.625 - 25 + 24.375 = 0 exactly, and likewise for b.
    EXPECT_EQ(c.scalarProduct(a), static_cast<T>(0));
    EXPECT_EQ(c.scalarProduct(b), static_cast<T>(0));
}

TYPED_TEST(VectorProductsFloat, Epsilon)
{
    using T = TypeParam;
    if constexpr (std::is_same_v<T, float>) {
        EXPECT_EQ(Vector<T>::epsilon(), 1e-6f);
    } else if constexpr (std::is_same_v<T, double>) {
        EXPECT_EQ(Vector<T>::epsilon(), 1e-15);
    } else {
        // The long double epsilon is the double literal 1e-18 widened, which differs from the long
        // double literal 1e-18L, as the next check pins.
        EXPECT_EQ(Vector<T>::epsilon(), static_cast<long double>(1e-18));
        EXPECT_NE(Vector<T>::epsilon(), 1e-18L);
    }
}

namespace {
// (I - beta v v^T) x, in long double.
template <class T>
std::vector<long double> reflect(const std::vector<T>& x, const Vector<T>& v, T beta)
{
    // v·x, accumulated in long double.
    long double vx = 0;
    for (int i = 0; i < v.getSize(); ++i) vx += static_cast<long double>(v[i]) * x[i];
    std::vector<long double> r;
    // Each component is x_i - beta·v_i·(v·x).
    for (int i = 0; i < v.getSize(); ++i) r.push_back(x[i] - beta * v[i] * vx);
    return r;
}
} // namespace

// Each case checks v and beta, then reflects the original x: for {0,3}, v = (1,-1) and beta 1 give
// v·x = -3 and r = (0+3, 3-3) = (3,0), which is 3·e1.
TYPED_TEST(VectorProductsFloat, HouseHolderVector)
{
    using T = TypeParam;
    const struct {
        std::vector<T> x, v;
        T beta;
    } cases[] = {
        {{3, 4}, {1, -2}, static_cast<T>(0.4)},
        {{-3, 4}, {1, -0.5}, static_cast<T>(1.6)},
        {{-2}, {1}, 2},
        {{2}, {1}, 0},
        {{0, 0, 0}, {1, 0, 0}, 0},
        {{-1, 0}, {1, 0}, 2},
        {{0, 3}, {1, -1}, 1},
    };
    for (const auto& c : cases) {
        Vector<T> x(static_cast<int>(c.x.size()));
        for (int i = 0; i < x.getSize(); ++i) x[i] = c.x[i];
        // The norm is taken before the call overwrites x with v.
        const T norm = x.norm();
        T beta = 99;
        x.houseHolderVector(beta);
        EXPECT_EQ(elements(x), c.v);
        EXPECT_NEAR(beta, c.beta, 1e-6);
        // The reflection maps x onto |x| e1.
        const std::vector<long double> r = reflect(c.x, x, beta);
        EXPECT_NEAR(r[0], norm, 1e-5);
        for (std::size_t i = 1; i < r.size(); ++i) EXPECT_NEAR(r[i], 0, 1e-5);
    }

    // A NaN in the tail fails sigma > 0: the first unit vector.
    const T nan = std::numeric_limits<T>::quiet_NaN();
    Vector<T> x = make<T>({-1, nan, 2});
    T beta = 0;
    x.houseHolderVector(beta);
    EXPECT_EQ(elements(x), (std::vector<T>{1, 0, 0}));
    EXPECT_EQ(beta, static_cast<T>(2));
    // beta holds 2 from the previous call; y[0] still becomes 1 but beta turns NaN.
    Vector<T> y = make<T>({nan, 1});
    y.houseHolderVector(beta); // a NaN x0 takes the x0 - mu branch
    EXPECT_EQ(y[0], static_cast<T>(1));
    EXPECT_TRUE(std::isnan(beta));

    // In place through a shallow vector.
    T storage[2] = {3, 4};
    Vector<T> shallow(ShallowView{}, storage, 2);
    // (3,4) is rewritten in storage as v = (1,-2).
    shallow.houseHolderVector(beta);
    EXPECT_EQ(storage[0], static_cast<T>(1));
    EXPECT_EQ(storage[1], static_cast<T>(-2));
}

TYPED_TEST(VectorProductsFloat, HouseHolderVectorIntoAnotherVector)
{
    using T = TypeParam;
    const Vector<T> a = make<T>({3, 4});
    T beta = 0;

    // v starts at size 5 and owns its array, so it is resized to 2 to take the result.
    Vector<T> v(5);
    a.houseHolderVector(v, beta);
    EXPECT_EQ(elements(v), (std::vector<T>{1, -2}));
    EXPECT_EQ(elements(a), (std::vector<T>{3, 4}));
    EXPECT_NEAR(beta, 0.4, 1e-6);

    // A shallow v of another size is refused and neither vector changes.
    T small[1] = {7};
    Vector<T> shallowSmall(ShallowView{}, small, 1);
    beta = 5;
    // Resizing the size-1 view fails in setSize before v, a or beta change.
    expectError<UsageError>([&] { a.houseHolderVector(shallowSmall, beta); },
                            "void Vector<T>::setSize(const int)",
                            "This is a shallow vector (cannot be resized)");
    EXPECT_EQ(small[0], static_cast<T>(7));
    EXPECT_EQ(shallowSmall.getSize(), 1);
    EXPECT_EQ(elements(a), (std::vector<T>{3, 4}));
    EXPECT_EQ(beta, static_cast<T>(5));

    // A shallow v of the same size receives the result in its storage.
    T same[2] = {0, 0};
    Vector<T> shallowSame(ShallowView{}, same, 2);
    // With a matching size no resize is needed, so the result lands in same.
    a.houseHolderVector(shallowSame, beta);
    EXPECT_EQ(same[0], static_cast<T>(1));
    EXPECT_EQ(same[1], static_cast<T>(-2));
    EXPECT_EQ(elements(a), (std::vector<T>{3, 4}));

    // v being a itself is the in-place form.
    Vector<T> self = make<T>({-3, 4});
    // Passing the vector itself gives the in-place result: (-3,4) becomes (1,-0.5) with beta 1.6.
    self.houseHolderVector(self, beta);
    EXPECT_EQ(elements(self), (std::vector<T>{1, -0.5}));
    EXPECT_NEAR(beta, 1.6, 1e-6);
}

// The refusal comes after a is copied into v: v holds (3,4) while beta keeps 7.
TEST(VectorProductsRefusal, HouseHolderIntoAnotherVectorCopiesFirst)
{
    const Vector<int> a = make<int>({3, 4});
    Vector<int> v;
    int beta = 7;
    expectError<TypeError>([&] { a.houseHolderVector(v, beta); },
                           "void Vector<int>::houseHolderVector(...)",
                           "Method not available for type 'int'");
    EXPECT_EQ(elements(v), (std::vector<int>{3, 4}));
    EXPECT_EQ(beta, 7);
}

TYPED_TEST(VectorProducts, OuterProduct)
{
    using T = TypeParam;
    const Vector<T> a = makeInt<T>({1, 0});
    const Vector<T> b = makeInt<T>({1, 1, 0});
    // Element (i,j) is a[i]·b[j]; with 0/1 inputs that equals a[i] && b[j], which also covers
    // bool.
    const Matrix<T> m = a.outerProduct(b);
    ASSERT_EQ(m.getRows(), 2);
    ASSERT_EQ(m.getCols(), 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(m(i, j), static_cast<T>(a[i] && b[j]));

    // An empty left operand gives zero rows but keeps b's column count.
    const Matrix<T> noRows = Vector<T>().outerProduct(b);
    EXPECT_EQ(noRows.getRows(), 0);
    EXPECT_EQ(noRows.getCols(), 3);
    // An empty right operand gives one empty row per element of a, each without an array.
    const Matrix<T> emptyRows = a.outerProduct(Vector<T>());
    ASSERT_EQ(emptyRows.getRows(), 2);
    EXPECT_EQ(emptyRows.getCols(), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(emptyRows[i].getSize(), 0);
        EXPECT_EQ(emptyRows[i].getData(), nullptr);
    }
}

TYPED_TEST(VectorProductsNumber, OuterProductValues)
{
    using T = TypeParam;
    // Row i is a[i] times b: 1·(3,4,5) and 2·(3,4,5).
    const Matrix<T> m = makeInt<T>({1, 2}).outerProduct(makeInt<T>({3, 4, 5}));
    ASSERT_EQ(m.getRows(), 2);
    ASSERT_EQ(m.getCols(), 3);
    EXPECT_EQ(elements(m[0]), ints<T>({3, 4, 5}));
    EXPECT_EQ(elements(m[1]), ints<T>({6, 8, 10}));
}

TEST(VectorProductsWrap, OuterProductWraps)
{
    // 16·16 = 256 wraps to 0 and 16·17 = 272 to 16.
    const Matrix<unsigned char> m = make<unsigned char>({16}).outerProduct(make<unsigned char>({16, 17}));
    EXPECT_EQ(m(0, 0), 0);
    EXPECT_EQ(m(0, 1), 16);
    // 200·200 = 40000 reads as -25536 in short.
    const Matrix<short> s = make<short>({200}).outerProduct(make<short>({200}));
    EXPECT_EQ(s(0, 0), -25536);
}
