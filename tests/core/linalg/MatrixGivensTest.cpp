/*
 * Tests Matrix::givens, which finds rotation coefficients c and s with s·a + c·b = 0, and the left
 * and right Givens transforms that rotate two rows or two columns. For real floating types the
 * coefficients are checked against worked cases, including the signs of zero, with tolerances
 * scaled by the type's epsilon. Across all element types the identity and quarter-turn rotations
 * and the index checks are tested. For 8-bit integers the tests check a separate coefficient table
 * and that integer arithmetic wraps, and bool transforms must act logically. givens itself must
 * throw a TypeError for bool, short, unsigned short, int and unsigned int and leave its outputs
 * alone.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "core/linalg/Matrix.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
template <class T> class MatrixGivensReal : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixGivensReal, FloatTypes);

template <class T> class MatrixGivensAllTypes : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixGivensAllTypes, ElementTypes);

using RefusedGivensTypes = ::testing::Types<bool, short, unsigned short, int, unsigned int>;
template <class T> class MatrixGivensRefused : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixGivensRefused, RefusedGivensTypes);

// The tolerance is four machine epsilons of T, returned as long double so it can be compared with
// long double expectations.
template <class T> long double tolerance()
{
    return 4 * std::numeric_limits<T>::epsilon();
}
} // namespace

TYPED_TEST(MatrixGivensReal, CoefficientsOfTheExamples)
{
    using T = TypeParam;
    struct Case {
        long double a, b, c, s;
    };
    const long double h = 1 / std::sqrt(2.0L);
    // Worked case (4, 3): c = 0.8 and s = -0.6 give s·a + c·b = -2.4 + 2.4 = 0 and r = c·a - s·b =
    // 3.2 + 1.8 = 5. For (2, -8): 2·s - 8·c = (2 - 2) / sqrt(1.0625) = 0. A zero b always gives
    // (1, 0).
    const Case cases[] = {
        {4, 3, 0.8L, -0.6L},
        {3, 4, -0.6L, 0.8L},
        {1, 1, -h, h},
        {-7, 0, 1, 0},
        {0, 0, 1, 0},
        {0, 2, -0.0, 1},
        {2, -8, 0.25L / std::sqrt(1.0625L), 1 / std::sqrt(1.0625L)},
    };
    for (const Case& k : cases) {
        // c and s start at 9 so that a call which fails to write them cannot pass by accident.
        T c = 9, s = 9;
        Matrix<T>::givens(c, s, static_cast<T>(k.a), static_cast<T>(k.b));
        EXPECT_NEAR(c, k.c, tolerance<T>()) << k.a << ", " << k.b;
        EXPECT_NEAR(s, k.s, tolerance<T>()) << k.a << ", " << k.b;
        // The rotation annihilates b.
        EXPECT_NEAR(s * k.a + c * k.b, 0, 8 * tolerance<T>());
    }
}

TYPED_TEST(MatrixGivensReal, SignsOfZeroAndTieBranch)
{
    using T = TypeParam;
    T c, s;
    Matrix<T>::givens(c, s, 0, 2);
    EXPECT_EQ(s, 1);
    EXPECT_EQ(c, 0);
    EXPECT_TRUE(std::signbit(c)); // tau is -0
    Matrix<T>::givens(c, s, 1, 1);
    EXPECT_GT(s, 0);
    EXPECT_NEAR(c * 1 - s * 1, -std::sqrt(2.0L), 4 * tolerance<T>()); // r = -sqrt 2
    Matrix<T>::givens(c, s, 5, 0);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(s, 0);
    // A NaN b is not zero.
    Matrix<T>::givens(c, s, 1, std::numeric_limits<T>::quiet_NaN());
    // The NaN must reach at least one output rather than being treated like a zero b.
    EXPECT_TRUE(std::isnan(c) || std::isnan(s));
}

TYPED_TEST(MatrixGivensReal, LeftTransformZeroesTheTargetAndRotatesBothRows)
{
    using T = TypeParam;
    Matrix<T> a = makeMatrix<T>({{1, 4, 2}, {7, 8, 9}, {-1, 3, 5}, {6, -2, 0.5}});
    const Matrix<T> before(a);
    T c, s;
    // Here a(0, 1) = 4 and a(2, 1) = 3, the first worked case, so c = 0.8, s = -0.6 and row 0 gets
    // r = 5 in column 1.
    Matrix<T>::givens(c, s, a(0, 1), a(2, 1));
    // Row i becomes c·row i - s·row k and row k becomes s·row i + c·row k; the loop checks this
    // for every column and checks that rows 1 and 3 stay exactly as they were.
    a.leftGivensTransform(c, s, 0, 2);
    EXPECT_NEAR(a(2, 1), 0, 8 * tolerance<T>());
    EXPECT_NEAR(a(0, 1), 5, 8 * tolerance<T>()); // r = c a - s b
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(a(0, j), c * before(0, j) - s * before(2, j), 8 * tolerance<T>());
        EXPECT_NEAR(a(2, j), s * before(0, j) + c * before(2, j), 8 * tolerance<T>());
        EXPECT_EQ(a(1, j), before(1, j));
        EXPECT_EQ(a(3, j), before(3, j));
    }
}

TYPED_TEST(MatrixGivensReal, RightTransformZeroesTheTargetColumnEntry)
{
    using T = TypeParam;
    Matrix<T> a = makeMatrix<T>({{1, 4, 2}, {7, 8, 9}});
    const Matrix<T> before(a);
    T c, s;
    // The pair is a(1, 0) = 7 and a(1, 2) = 9 from the same row, so the right transform on columns
    // 0 and 2 zeroes a(1, 2). Column 1 must stay exact.
    Matrix<T>::givens(c, s, a(1, 0), a(1, 2));
    a.rightGivensTransform(c, s, 0, 2);
    EXPECT_NEAR(a(1, 2), 0, 16 * tolerance<T>());
    EXPECT_NEAR(a(0, 0), c * before(0, 0) - s * before(0, 2), 8 * tolerance<T>());
    EXPECT_NEAR(a(0, 2), s * before(0, 0) + c * before(0, 2), 8 * tolerance<T>());
    EXPECT_EQ(a(0, 1), before(0, 1));
    EXPECT_EQ(a(1, 1), before(1, 1));
}

TYPED_TEST(MatrixGivensAllTypes, IdentityAndQuarterTurnRotations)
{
    using T = TypeParam;
    Matrix<T> a = makeMatrix<T>({{1, 0, 1}, {0, 1, 1}});
    const Matrix<T> before(a);
    const T one = 1, zero = 0;
    // c = 1 and s = 0 is the identity rotation on either side, for every element type.
    a.rightGivensTransform(one, zero, 0, 2);
    a.leftGivensTransform(one, zero, 0, 1);
    EXPECT_TRUE(sameMatrix(a, before));
    // c = 0, s = 1: column i becomes minus column k, column k the old column i.
    a.rightGivensTransform(zero, one, 0, 1);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(a(r, 0), static_cast<T>(-before(r, 1))) << r;
        EXPECT_EQ(a(r, 1), before(r, 0)) << r;
        EXPECT_EQ(a(r, 2), before(r, 2)) << r;
    }
}

TEST(MatrixGivensIntegers, EightBitCoefficients)
{
    struct Case {
        int a, b, c, s;
    };
    // Expected pairs follow the larger magnitude. |a| > |b| or b = 0 gives (1, 0), |a| < |b| gives
    // (0, 1), and equal non-zero magnitudes such as (-4, 4) give (0, 0). So (-128, 127) gives (1,
    // 0).
    const Case signedCases[] = {{5, 3, 1, 0}, {3, 5, 0, 1},  {-4, 4, 0, 0}, {7, 0, 1, 0},
                                {0, 0, 1, 0}, {-9, 2, 1, 0}, {2, -9, 0, 1}, {-128, 127, 1, 0}};
    for (const Case& k : signedCases) {
        // Outputs start at 42 so a missed write shows up.
        char c = 42, s = 42;
        Matrix<char>::givens(c, s, static_cast<char>(k.a), static_cast<char>(k.b));
        EXPECT_EQ(c, k.c) << k.a << ", " << k.b;
        EXPECT_EQ(s, k.s) << k.a << ", " << k.b;
    }
    // The unsigned cases follow the same pattern, with 200 staying above the signed range.
    const Case unsignedCases[] = {{5, 3, 1, 0}, {3, 5, 0, 1}, {4, 4, 0, 0}, {200, 0, 1, 0}};
    for (const Case& k : unsignedCases) {
        unsigned char c = 42, s = 42;
        Matrix<unsigned char>::givens(c, s, static_cast<unsigned char>(k.a),
                                      static_cast<unsigned char>(k.b));
        EXPECT_EQ(c, k.c) << k.a << ", " << k.b;
        EXPECT_EQ(s, k.s) << k.a << ", " << k.b;
    }
}

TEST(MatrixGivensIntegers, TransformsWrapAround)
{
    // unsigned char arithmetic wraps modulo 256, so 300 becomes 44 and 400 becomes 144.
    Matrix<unsigned char> u = makeMatrix<unsigned char>({{200}, {100}});
    const unsigned char c = 2, s = 1;
    u.leftGivensTransform(c, s, 0, 1);
    EXPECT_EQ(u(0, 0), 44);  // 400 - 100 = 300
    EXPECT_EQ(u(1, 0), 144); // 200 + 200 = 400

    Matrix<int> m(1, 2);
    m(0, 0) = 1 << 30;
    m(0, 1) = 1 << 30;
    const int two = 2, zero = 0;
    // 2 · 2^30 = 2^31 wraps to INT_MIN. Column 1 is 0 · col 0 + 2 · col 1, which wraps the same
    // way.
    m.rightGivensTransform(two, zero, 0, 1);
    EXPECT_EQ(m(0, 0), INT_MIN);
    EXPECT_EQ(m(0, 1), INT_MIN);

    Matrix<char> ch = makeMatrix<char>({{100, -3}, {100, 5}});
    const char one = 1;
    // With c = s = 1, row 0 becomes row 0 - row 1, giving 0 and -3 - 5 = -8. Row 1 becomes the
    // sum, giving 200 (wrapped) and 2.
    ch.leftGivensTransform(one, one, 0, 1);
    EXPECT_EQ(ch(0, 0), 0);
    EXPECT_EQ(ch(1, 0), static_cast<char>(200)); // -56
    EXPECT_EQ(ch(0, 1), -8);
    EXPECT_EQ(ch(1, 1), 2);
}

TEST(MatrixGivensIntegers, BoolTransformsAreLogical)
{
    // x c - y s is non-zero where the two conjunctions differ; x s + y c where either holds.
    for (int bits = 0; bits < 16; ++bits) {
        // The four low bits of the loop counter enumerate all 16 combinations of x, y, c and s.
        const bool x = bits & 1, y = bits & 2, c = bits & 4, s = bits & 8;
        Matrix<bool> m(2, 1);
        m(0, 0) = x;
        m(1, 0) = y;
        m.leftGivensTransform(c, s, 0, 1);
        EXPECT_EQ(m(0, 0), (x && c) != (y && s)) << bits;
        EXPECT_EQ(m(1, 0), (x && s) || (y && c)) << bits;
    }
}

TYPED_TEST(MatrixGivensRefused, GivensThrowsTypeErrorAndKeepsOutputs)
{
    using T = TypeParam;
    const std::string type = typeName<T>();
    T c = 1, s = 1;
    // The where text names the concrete type, so typeName builds it per instantiation.
    EXPECT_TRUE(throwsWith<TypeError>([&] { Matrix<T>::givens(c, s, 1, 1); },
                                      "void Matrix<" + type + ">::givens(...)",
                                      "Method not available for type '" + type + "'"));
    // The throw happens before c or s is written.
    EXPECT_EQ(c, T(1));
    EXPECT_EQ(s, T(1));
}

TYPED_TEST(MatrixGivensAllTypes, IndexOutsideTheMatrixIsRefused)
{
    using T = TypeParam;
    const Matrix<T> a0 = makeMatrix<T>({{1, 0, 1}, {0, 1, 1}});
    Matrix<T> a(a0);
    const T c = 1, s = 0;
    struct Pair {
        int i, k;
    };
    // The matrix has two rows, so valid row indices are 0..1. Negative values, 2 and INT_MAX are
    // refused for either argument.
    for (const Pair& q : {Pair{-1, 0}, Pair{0, -1}, Pair{2, 0}, Pair{1, 2}, Pair{INT_MAX, 0}})
        EXPECT_TRUE(throwsWith<SizeError>([&] { a.leftGivensTransform(c, s, q.i, q.k); },
                                          "void Matrix<T>::leftGivensTransform(...)",
                                          "Row index outside the matrix"))
            << q.i << ", " << q.k;
    // With three columns the valid column indices are 0..2, so 3 and INT_MIN are refused.
    for (const Pair& q : {Pair{-1, 0}, Pair{0, -1}, Pair{3, 0}, Pair{2, 3}, Pair{INT_MIN, 0}})
        EXPECT_TRUE(throwsWith<SizeError>([&] { a.rightGivensTransform(c, s, q.i, q.k); },
                                          "void Matrix<T>::rightGivensTransform(...)",
                                          "Column index outside the matrix"))
            << q.i << ", " << q.k;
    // No refused call changed a.
    EXPECT_TRUE(sameMatrix(a, a0));
    // The last row and column are inside.
    a.leftGivensTransform(c, s, 1, 0);
    a.rightGivensTransform(c, s, 2, 0);
    // The identity rotation on the last valid indices leaves a unchanged.
    EXPECT_TRUE(sameMatrix(a, a0));
}
