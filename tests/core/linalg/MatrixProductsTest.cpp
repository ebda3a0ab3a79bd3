/*
 * Tests the matrix product, its in-place form, negation and transpose for each type in
 * ElementTypes, with real-valued cases for FloatTypes. Values are checked against hand-worked
 * products, and shapes against empty and mismatched operands. Errors are checked through
 * throwsWith, which matches the exception type and its where and what texts. Integer results are
 * expected to wrap, bool products to act as an OR of ANDs, and float and double matrix products to
 * sum more widely than their element type. A final test compares random products against a plain
 * triple loop, element by element and bit for bit.
 */
#include "core/linalg/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>

#include "core/linalg/SquareMatrix.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
// The fixtures are empty: MatrixProducts runs once per type in ElementTypes, and
// MatrixRealProducts only for FloatTypes.
template <class T> class MatrixProducts : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixProducts, ElementTypes);

template <class T> class MatrixRealProducts : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixRealProducts, FloatTypes);

// The what text of the SizeError that both operator* and operator*= raise when the inner
// dimensions differ.
const char* const kProductWhat = "The dimensions of the two matrices are not compatible";
} // namespace

TEST(MatrixProducts, ProductValues)
{
    const Matrix<int> a = makeMatrix<int>({{1, 2, 3}, {4, 5, 6}});
    const Matrix<int> b = makeMatrix<int>({{7, 8}, {9, 10}, {11, 12}});
    // Each entry is a row of the left operand dotted with a column of the right: 1*7 + 2*9 + 3*11
    // = 58 and 4*8 + 5*10 + 6*12 = 154.
    EXPECT_TRUE(sameMatrix(a * b, makeMatrix<int>({{58, 64}, {139, 154}})));
    EXPECT_TRUE(sameMatrix(b * a, makeMatrix<int>({{39, 54, 69}, {49, 68, 87}, {59, 82, 105}})));
    const Matrix<double> ad = a;
    const Matrix<double> bd = b;
    EXPECT_TRUE(sameMatrix(ad * bd, makeMatrix<double>({{58, 64}, {139, 154}})));
}

TYPED_TEST(MatrixProducts, ProductShapes)
{
    using T = TypeParam;
    const Matrix<T> a(2, 3);
    const Matrix<T> b(3, 2);
    const Matrix<T> ab = makeMatrix<T>({{1, 0, 1}, {0, 1, 0}}) * makeMatrix<T>({{1, 0}, {0, 1}, {0, 0}});
    EXPECT_EQ(ab.getRows(), 2);
    EXPECT_EQ(ab.getCols(), 2);
    // b is 3x2, so b * b pairs 2 columns with 3 rows and must throw.
    EXPECT_TRUE(throwsWith<SizeError>([&] { (void)(b * b); },
                                      "Matrix<T> Matrix<T>::operator*(const Matrix&) const",
                                      kProductWhat));

    // An inner dimension of zero gives a 2x3 result of zeros, because each element is an empty
    // sum.
    const Matrix<T> zeros = Matrix<T>(2, 0) * Matrix<T>(0, 3);
    EXPECT_TRUE(sameMatrix(zeros, makeMatrix<T>({{0, 0, 0}, {0, 0, 0}})));
    const Matrix<T> noRows = Matrix<T>(0, 2) * Matrix<T>(2, 3);
    EXPECT_EQ(noRows.getRows(), 0);
    EXPECT_EQ(noRows.getCols(), 3);
    // A 2x2 times 2x0 product still has 2 rows, each an empty vector.
    const Matrix<T> emptyRows = Matrix<T>(2, 2) * Matrix<T>(2, 0);
    EXPECT_EQ(emptyRows.getRows(), 2);
    EXPECT_EQ(emptyRows[1].getSize(), 0);
}

TEST(MatrixProducts, InPlaceMultipliesOnTheRight)
{
    Matrix<int> a = makeMatrix<int>({{1, 2, 3}, {4, 5, 6}});
    const Matrix<int> b = makeMatrix<int>({{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}});
    // A 2x3 times a 3x4 becomes 2x4. The last column of b sums each row: 1 + 2 + 3 = 6 and 4 + 5 +
    // 6 = 15.
    a *= b;
    EXPECT_TRUE(sameMatrix(a, makeMatrix<int>({{1, 2, 3, 6}, {4, 5, 6, 15}})));

    Matrix<int> c = makeMatrix<int>({{1, 2, 3}, {4, 5, 6}});
    const Matrix<int> before = c;
    // A 4x3 right operand does not match the 3 columns of c, and the failed call must leave c
    // exactly as it was.
    EXPECT_TRUE(throwsWith<SizeError>([&] { c *= Matrix<int>(4, 3); },
                                      "void Matrix<T>::operator*=(const Matrix&)", kProductWhat));
    EXPECT_TRUE(sameMatrix(c, before));
}

TYPED_TEST(MatrixProducts, SquareInPlaceOfItself)
{
    using T = TypeParam;
    Matrix<T> a = makeMatrix<T>({{1, 1}, {0, 1}});
    // a *= a reads the matrix it writes, so the result is compared with a product computed before
    // the assignment.
    const Matrix<T> expected = a * a;
    a *= a;
    EXPECT_TRUE(sameMatrix(a, expected));
    // For bool the entry 1*1 + 1*1 is an OR and stays true, so the value 2 is checked only for the
    // other types.
    if constexpr (!std::is_same_v<T, bool>) {
        EXPECT_TRUE(sameMatrix(a, makeMatrix<T>({{1, 2}, {0, 1}})));
    }

    SquareMatrix<T> s(makeMatrix<T>({{1, 1}, {0, 1}}));
    // The same aliasing through a SquareMatrix, whose square stays 2x2.
    s *= s;
    EXPECT_TRUE(sameMatrix<T>(s, expected));
}

TYPED_TEST(MatrixProducts, SquareTargetRefusesNonSquareProduct)
{
    using T = TypeParam;
    SquareMatrix<T> s(makeMatrix<T>({{1, 0, 1}, {0, 1, 0}, {1, 1, 1}}));
    const Matrix<T> before = s;
    // The address of the first row's storage, kept to show that the refused assignment did not
    // reallocate.
    const T* row0 = s[0].getData();
    Matrix<T> tall(3, 2);
    tall.setZeros();
    // The 3x2 product cannot fit a square target, so SquareMatrix's setSize refuses it. The shape,
    // the row storage and the values must all be untouched afterwards.
    EXPECT_TRUE(throwsWith<SizeError>([&] { s *= tall; },
                                      "void SquareMatrix<T>::setSize(const int, const int)",
                                      "Arguments n and p have distinct values."));
    EXPECT_EQ(s.getRows(), 3);
    EXPECT_EQ(s.getCols(), 3);
    EXPECT_EQ(s[0].getData(), row0);
    EXPECT_TRUE(sameMatrix<T>(s, before));
}

TEST(MatrixProducts, FloatProductSumsInLongDouble)
{
    const Matrix<float> row = makeMatrix<float>({{1e8, 1, -1e8}});
    const Matrix<float> ones = makeMatrix<float>({{1}, {1}, {1}});
    // 1e8 + 1 is not representable as a float, so a float sum would return 0. A result of 1 shows
    // that the matrix product accumulates more widely. The matrix-vector product below is expected
    // to give 0, so its sum stays in float.
    EXPECT_EQ((row * ones)(0, 0), 1.0f);
    const Vector<float> v = makeVector<float>({1, 1, 1});
    const Vector<float> w = row * v;
    ASSERT_EQ(w.getSize(), 1);
    EXPECT_EQ(w[0], 0.0f);

    // operator*= must accumulate as widely as operator*.
    Matrix<float> inPlace = row;
    inPlace *= ones;
    EXPECT_EQ(inPlace(0, 0), 1.0f);
}

TEST(MatrixProducts, DoubleProductSumsInLongDouble)
{
    const Matrix<double> row = makeMatrix<double>({{1e16, 1, -1e16}});
    const Matrix<double> ones = makeMatrix<double>({{1}, {1}, {1}});
    // The same check one precision up: 1e16 + 1 rounds back to 1e16 in double, so a 1 can only
    // come from a wider sum, while the vector product gives 0.
    EXPECT_EQ((row * ones)(0, 0), 1.0);
    EXPECT_EQ((row * makeVector<double>({1, 1, 1}))[0], 0.0);
}

TEST(MatrixProducts, LongDoubleProductsStayInLongDouble)
{
    const Matrix<long double> row = makeMatrix<long double>({{1e16, 1, -1e16}});
    // With long double elements, both the vector and the matrix products are expected to keep the
    // 1.
    EXPECT_EQ((row * makeVector<long double>({1, 1, 1}))[0], 1.0L);
    EXPECT_EQ((row * makeMatrix<long double>({{1}, {1}, {1}}))(0, 0), 1.0L);
}

TEST(MatrixProducts, IntegerProductsWrap)
{
    // Each product wraps in its type. 200 * 2 = 400 - 256 = 144. 100 * 2 = 200 reads as -56 in
    // char. 65535 is -1 modulo 2^16, so (-1)(-1) + (-1)(-1) = 2. 65536^2 = 2^32 wraps to 0.
    // 4294967295 + 2 wraps to 1.
    EXPECT_EQ((makeMatrix<unsigned char>({{200}}) * makeMatrix<unsigned char>({{2}}))(0, 0), 144);
    EXPECT_EQ((makeMatrix<char>({{100}}) * makeMatrix<char>({{2}}))(0, 0), -56);
    EXPECT_EQ((makeMatrix<unsigned short>({{65535, 65535}}) *
               makeMatrix<unsigned short>({{65535}, {65535}}))(0, 0),
              2);
    EXPECT_EQ((makeMatrix<int>({{65536}}) * makeVector<int>({65536}))[0], 0);
    EXPECT_EQ((makeMatrix<unsigned int>({{4294967295.0, 2}}) * makeVector<unsigned int>({1, 1}))[0],
              1u);
}

TEST(MatrixProducts, Negation)
{
    // Negation wraps like the products: -1 is 255 in unsigned char, and the most negative char,
    // short and int values map to themselves.
    EXPECT_EQ((-makeMatrix<unsigned char>({{1}}))(0, 0), 255);
    EXPECT_EQ((-makeMatrix<unsigned char>({{0}}))(0, 0), 0);
    EXPECT_EQ((-makeMatrix<char>({{-128}}))(0, 0), -128);
    EXPECT_EQ((-makeMatrix<short>({{-32768}}))(0, 0), -32768);
    Matrix<int> i(1, 2);
    i(0, 0) = INT_MIN;
    i(0, 1) = 5;
    EXPECT_TRUE(sameMatrix(-i, makeMatrix<int>({{static_cast<double>(INT_MIN), -5}})));
    EXPECT_EQ((-makeMatrix<unsigned int>({{1}}))(0, 0), 4294967295u);
    const Matrix<bool> b = makeMatrix<bool>({{1, 0}});
    // Negating a bool matrix leaves each value as it is.
    EXPECT_TRUE(sameMatrix(-b, b));
    const Matrix<double> z = -makeMatrix<double>({{0.0, 2.5}});
    // Negating 0.0 must give -0.0, which compares equal to 0, so the sign bit is tested directly.
    EXPECT_TRUE(std::signbit(z(0, 0)));
    EXPECT_EQ(z(0, 1), -2.5);
}

TEST(MatrixProducts, BoolProducts)
{
    const Matrix<bool> f = makeMatrix<bool>({{0}, {1}});
    // The column f selects the second element, so the product is true only when that element of
    // the left row is 1.
    EXPECT_FALSE((makeMatrix<bool>({{1, 0}}) * f)(0, 0));
    EXPECT_TRUE((makeMatrix<bool>({{1, 1}}) * f)(0, 0));
    EXPECT_FALSE((makeMatrix<bool>({{1, 0}}) * makeVector<bool>({0, 1}))[0]);
    EXPECT_TRUE((makeMatrix<bool>({{1, 1}}) * makeVector<bool>({0, 1}))[0]);
}

TYPED_TEST(MatrixProducts, ProductWithVector)
{
    using T = TypeParam;
    const Matrix<T> m(3, 2);
    // m has 2 columns, so a 3-element vector does not fit.
    EXPECT_TRUE(throwsWith<SizeError>([&] { (void)(m * makeVector<T>({1, 1, 1})); },
                                      "Vector<T> Matrix<T>::operator*(const Vector<T>&)",
                                      "Incompatible vector and matrix dimensions"));
    // No rows give an empty result. No columns with an empty vector give 2 zeros, each an empty
    // sum.
    const Vector<T> empty = Matrix<T>(0, 2) * makeVector<T>({1, 1});
    EXPECT_EQ(empty.getSize(), 0);
    const Vector<T> zeros = Matrix<T>(2, 0) * Vector<T>();
    ASSERT_EQ(zeros.getSize(), 2);
    EXPECT_EQ(zeros[0], T(0));
    EXPECT_EQ(zeros[1], T(0));
}

TEST(MatrixProducts, ProductWithVectorValues)
{
    const Matrix<int> m = makeMatrix<int>({{1, 2}, {3, 4}, {5, 6}});
    // Each row dotted with (1, -1) gives 1 - 2, 3 - 4 and 5 - 6, all -1.
    const Vector<int> w = m * makeVector<int>({1, -1});
    ASSERT_EQ(w.getSize(), 3);
    EXPECT_EQ(w[0], -1);
    EXPECT_EQ(w[1], -1);
    EXPECT_EQ(w[2], -1);
}

TYPED_TEST(MatrixProducts, Transpose)
{
    using T = TypeParam;
    const Matrix<T> a = makeMatrix<T>({{1, 0, 1}, {0, 0, 1}});
    const Matrix<T> t = a.transpose();
    ASSERT_EQ(t.getRows(), 3);
    ASSERT_EQ(t.getCols(), 2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(t(j, i), a(i, j));
    EXPECT_TRUE(sameMatrix(t.transpose(), a));

    // The transpose of a 0x3 matrix has 3 rows, each an empty vector.
    const Matrix<T> noRows = Matrix<T>(0, 3).transpose();
    EXPECT_EQ(noRows.getRows(), 3);
    EXPECT_EQ(noRows.getCols(), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(noRows[i].getSize(), 0);
    const Matrix<T> noCols = Matrix<T>(2, 0).transpose();
    EXPECT_EQ(noCols.getRows(), 0);
    EXPECT_EQ(noCols.getCols(), 2);
}

TYPED_TEST(MatrixProducts, ResultsOfSquareOperandsArePlainMatrices)
{
    using T = TypeParam;
    const SquareMatrix<T> s(makeMatrix<T>({{1, 0}, {1, 1}}));
    // The three results share one type, as the braced list requires, and each copy must accept a
    // 1x3 size.
    for (Matrix<T> r : {s * s, s.transpose(), -s}) {
        r.setSize(1, 3); // a square matrix would refuse this
        EXPECT_EQ(r.getCols(), 3);
    }
}

TYPED_TEST(MatrixRealProducts, RealValues)
{
    using T = TypeParam;
    const Matrix<T> a = makeMatrix<T>({{0.5, -1.5}, {2, 0.25}});
    const Matrix<T> p = a * a;
    // Every operand is a short binary fraction, so each expected sum is exact in every floating
    // type and can be compared with ==. For example, 0.5*0.5 + (-1.5)*2 = 0.25 - 3.
    EXPECT_EQ(p(0, 0), T(0.25 - 3));
    EXPECT_EQ(p(0, 1), T(-0.75 - 0.375));
    EXPECT_EQ(p(1, 0), T(1 + 0.5));
    EXPECT_EQ(p(1, 1), T(-3 + 0.0625));
}

namespace {

// Random elements of T. Floating values spread over many binades, so that the sums depend
// on their order, with a few zeros of both signs, infinities and NaNs.
template <class T> Matrix<T> randomMatrix(int rows, int cols, std::mt19937& engine, bool special)
{
    // A draw from 0 to 99, used as a percentage. For bool, an element is true with probability 1
    // in 10.
    std::uniform_int_distribution<int> percent(0, 99);
    Matrix<T> m(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            if constexpr (std::is_same_v<T, bool>) {
                m(i, j) = percent(engine) < 10;
            } else if constexpr (std::is_integral_v<T>) {
                // long long holds the whole range of T for the integral types up to unsigned int,
                // and the draw is then narrowed to T.
                std::uniform_int_distribution<long long> any(std::numeric_limits<T>::lowest(),
                                                             std::numeric_limits<T>::max());
                m(i, j) = static_cast<T>(any(engine));
            } else {
                // With special set, p below 4 (about 4 in 100 elements) gives a non-finite value
                // or a signed zero. The remaining elements are uniform in [-1, 1) scaled by 2^-30
                // to 2^30, so magnitudes differ by up to 2^60 and rounding depends on the order of
                // summation.
                const int p = percent(engine);
                using L = std::numeric_limits<T>;
                if (special && p < 1)
                    m(i, j) = p % 2 ? L::infinity() : L::quiet_NaN();
                else if (special && p < 4)
                    m(i, j) = p % 2 ? T(0) : -T(0);
                else
                    m(i, j) = std::ldexp(std::uniform_real_distribution<T>(-1, 1)(engine),
                                         std::uniform_int_distribution<int>(-30, 30)(engine));
            }
        }
    return m;
}

// The product by its definition: per element a sum over k in ascending order, in long double
// for the floating types; integer sums wrap, so any exact sum taken modulo 2^64 and narrowed
// gives them; bool is an OR of ANDs.
template <class T> Matrix<T> referenceProduct(const Matrix<T>& a, const Matrix<T>& b)
{
    // The result takes its rows from a and its columns from b, and a.getCols() is the inner
    // length.
    Matrix<T> c(a.getRows(), b.getCols());
    for (int i = 0; i < a.getRows(); ++i)
        for (int j = 0; j < b.getCols(); ++j) {
            if constexpr (std::is_same_v<T, bool>) {
                bool any = false;
                for (int k = 0; k < a.getCols(); ++k)
                    any = any || (a(i, k) && b(k, j));
                c(i, j) = any;
            } else if constexpr (std::is_integral_v<T>) {
                // In uint64_t every product and sum wraps modulo 2^64, and negative elements
                // convert to their 2^64 complement. Narrowing therefore gives the low bits of the
                // exact sum; for example, 100 * 2 = 200 becomes -56 in char.
                std::uint64_t s = 0;
                for (int k = 0; k < a.getCols(); ++k)
                    s += static_cast<std::uint64_t>(a(i, k)) * static_cast<std::uint64_t>(b(k, j));
                c(i, j) = static_cast<T>(s);
            } else {
                // long double with k ascending: the tested product must use this order and width
                // to match bit for bit.
                long double s = 0;
                for (int k = 0; k < a.getCols(); ++k)
                    s += static_cast<long double>(a(i, k)) * static_cast<long double>(b(k, j));
                c(i, j) = static_cast<T>(s);
            }
        }
    return c;
}

template <class T> bool sameBits(T a, T b)
{
    // memcmp compares representations, so -0 differs from +0 and two NaNs match only when their
    // bits are identical. For long double only the first 10 bytes are compared, which leaves out
    // the trailing bytes.
    return std::memcmp(&a, &b, std::is_same_v<T, long double> ? 10 : sizeof(T)) == 0;
}

} // namespace

TYPED_TEST(MatrixProducts, EqualTheDefinitionBitForBit)
{
    using T = TypeParam;
    // The dimensions of one case: a is rows x inner and b is inner x cols.
    struct Shape {
        int rows, inner, cols;
    };
    // Widths 1 to 9 cover whole and partial panels of columns; the long inner dimension
    // splits the rows into several blocks.
    const Shape shapes[] = {{1, 1, 1},    {1, 5, 1},    {3, 5, 2},   {4, 7, 4},
                            {5, 8, 9},    {2, 3, 7},    {7, 13, 6},  {6, 1, 5},
                            {17, 64, 33}, {33, 31, 18}, {9, 300, 5}, {40, 2000, 6}};
    // A fixed seed makes every run draw the same matrices, so a failure reproduces.
    std::mt19937 engine(2024);
    for (const Shape& s : shapes)
        for (bool special : {false, true}) {
            const Matrix<T> a = randomMatrix<T>(s.rows, s.inner, engine, special);
            const Matrix<T> b = randomMatrix<T>(s.inner, s.cols, engine, special);
            const Matrix<T> c = a * b;
            const Matrix<T> expected = referenceProduct(a, b);
            ASSERT_EQ(c.getRows(), s.rows);
            ASSERT_EQ(c.getCols(), s.cols);
            // ASSERT stops at the first differing element. The message gives the shape, the
            // position and both values, and unary + prints char and bool as numbers.
            for (int i = 0; i < s.rows; ++i)
                for (int j = 0; j < s.cols; ++j)
                    ASSERT_TRUE(sameBits(c(i, j), expected(i, j)))
                        << s.rows << "x" << s.inner << "x" << s.cols << " element (" << i << ", "
                        << j << "): " << +c(i, j) << " vs " << +expected(i, j);
        }
}
