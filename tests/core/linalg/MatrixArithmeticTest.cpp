/*
 * Tests element-wise matrix arithmetic: in-place operators with matrices and scalars, fill and
 * apply, operators that return new matrices, and equality. Typed tests run each case for every
 * type in ElementTypes, using if constexpr to separate integer and bool behaviour from floating
 * point. Plain tests pin down exact wrap-around, truncation and bool results for chosen types.
 * Size mismatches are expected to be refused before any element changes, while a single resized
 * row is only caught inside the Vector operators.
 */
#include "core/linalg/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/linalg/SquareMatrix.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
// Empty fixture that only carries the type parameter.
template <class T> class MatrixArithmetic : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixArithmetic, ElementTypes);

// A 1x1 matrix holding x, enough to show how one element of a type wraps or truncates.
template <class T> Matrix<T> single(T x)
{
    Matrix<T> m(1, 1);
    m(0, 0) = x;
    return m;
}
} // namespace

// In-place operations

TYPED_TEST(MatrixArithmetic, EmptyMatricesAreUnchanged)
{
    using T = TypeParam;
    // Every operator on a 0x0 matrix, with a scalar or a matrix, must leave it 0x0 without error.
    Matrix<T> a;
    a += Matrix<T>();
    a -= Matrix<T>();
    a += T(1);
    a *= T(1);
    a /= T(1);
    a.fill(T(1));
    EXPECT_EQ(a.getRows(), 0);
    // A 2x0 matrix keeps its two empty rows through scalar and matrix addition.
    Matrix<T> emptyRows(2, 0);
    emptyRows += T(1);
    emptyRows += Matrix<T>(2, 0);
    EXPECT_EQ(emptyRows.getRows(), 2);
    EXPECT_EQ(emptyRows[1].getSize(), 0);
}

TYPED_TEST(MatrixArithmetic, InPlaceSizeMismatchChangesNothing)
{
    using T = TypeParam;
    Matrix<T> a = makeMatrix<T>({{1, 0, 1}, {0, 1, 1}});
    const Matrix<T> before = a;
    // The dimension check comes before any element is touched, so both refused operations leave a
    // equal to before.
    EXPECT_TRUE(throwsWith<SizeError>([&] { a += Matrix<T>(3, 2); },
                                      "void Matrix<T>::operator+=(const Matrix&)",
                                      "The dimensions of the two matrices differ"));
    EXPECT_TRUE(throwsWith<SizeError>([&] { a -= Matrix<T>(2, 4); },
                                      "void Matrix<T>::operator-=(const Matrix&)",
                                      "The dimensions of the two matrices differ"));
    EXPECT_TRUE(sameMatrix(a, before));
}

TYPED_TEST(MatrixArithmetic, RowResizedBehindTheMatrixIsReported)
{
    using T = TypeParam;
    Matrix<T> a = makeMatrix<T>({{1, 1}, {1, 1}});
    Matrix<T> b = makeMatrix<T>({{1, 0}, {0, 1}});
    // b keeps two rows, but row 1 now has three entries; the errors below name the Vector
    // operators, so the mismatch is found only when that row is reached.
    b[1].setSize(3);
    EXPECT_TRUE(throwsWith<SizeError>([&] { a -= b; }, "void Vector<T>::operator-=(const Vector&)",
                                      "Incompatible vector dimensions"));
    // Row 0 was already updated, row 1 not.
    EXPECT_EQ(a(0, 0), T(0));
    EXPECT_EQ(a(1, 1), T(1));
    EXPECT_TRUE(throwsWith<SizeError>([&] { a += b; }, "void Vector<T>::operator+=(const Vector&)",
                                      "Incompatible vector dimensions"));
    // The operators that return new matrices report the same fault under the names of the Vector
    // operators.
    EXPECT_TRUE(throwsWith<SizeError>([&] { (void)(a + b); },
                                      "Vector Vector<T>::operator+(const Vector&) const",
                                      "Incompatible vector dimensions"));
    EXPECT_TRUE(throwsWith<SizeError>([&] { (void)(a - b); },
                                      "Vector<T> Vector<T>::operator-(const Vector&) const",
                                      "Incompatible vector dimensions"));
    // Equality returns false rather than throwing when a row size differs.
    EXPECT_FALSE(a == b);
}

TYPED_TEST(MatrixArithmetic, SelfAdditionAndSubtraction)
{
    using T = TypeParam;
    Matrix<T> a = makeMatrix<T>({{1, 0}, {1, 1}});
    // Subtracting a matrix from itself must give zeros even though source and target are the same
    // object.
    a -= a;
    EXPECT_TRUE(sameMatrix(a, makeMatrix<T>({{0, 0}, {0, 0}})));
    Matrix<T> b = makeMatrix<T>({{1, 0}, {1, 1}});
    b += b;
    // The in-place doubling is compared with the out-of-place sum, which holds for every type,
    // including bool, where 1 + 1 stays 1.
    EXPECT_TRUE(sameMatrix(b, makeMatrix<T>({{1, 0}, {1, 1}}) + makeMatrix<T>({{1, 0}, {1, 1}})));
}

TYPED_TEST(MatrixArithmetic, FillAndApply)
{
    using T = TypeParam;
    Matrix<T> m(3, 4);
    m.fill(T(1));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_EQ(m(i, j), T(1));

    // The counters are static so the captureless lambda can reach them, and they are reset at the
    // start of each run.
    static int calls;
    static int firstRowCalls;
    calls = 0;
    firstRowCalls = 0;
    m(0, 0) = T(0);
    m.apply([](T e) -> T {
        // Row 0 is visited first, so the first four calls see row 0.
        if (calls < 4) ++firstRowCalls;
        ++calls;
        // Each element flips between 0 and 1, so the zero written at (0, 0) becomes 1 and every 1
        // becomes 0.
        return e == T(0) ? T(1) : T(0);
    });
    // 12 calls means each of the 3 x 4 elements is visited exactly once.
    EXPECT_EQ(calls, 12);
    EXPECT_EQ(firstRowCalls, 4);
    EXPECT_EQ(m(0, 0), T(1));
    EXPECT_EQ(m(2, 3), T(0));
}

TEST(MatrixArithmetic, ApplyVisitsRowsInOrder)
{
    Matrix<int> m = makeMatrix<int>({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
    static int order[12];
    static int n;
    n = 0;
    m.apply([](int e) {
        order[n++] = e;
        return -e;
    });
    // The recorded order 1 to 12 shows rows visited left to right, top to bottom, and the negated
    // return value replaces each element.
    for (int k = 0; k < 12; ++k) EXPECT_EQ(order[k], k + 1);
    EXPECT_EQ(m(2, 3), -12);
}

TEST(MatrixArithmetic, ScalarWrapAround)
{
    // Each result is the exact value reduced to the type's range: 250 + 10 = 260 becomes 4, 3 - 5
    // becomes 65534, and 65535 * 65535 leaves 1 modulo 65536.
    Matrix<unsigned char> uc = single<unsigned char>(250);
    uc += 10;
    EXPECT_EQ(uc(0, 0), 4);
    Matrix<char> c = single<char>(127);
    c += 1;
    EXPECT_EQ(c(0, 0), -128);
    Matrix<unsigned short> us = single<unsigned short>(3);
    us -= 5;
    EXPECT_EQ(us(0, 0), 65534);
    Matrix<unsigned short> big = single<unsigned short>(65535);
    big *= 65535;
    EXPECT_EQ(big(0, 0), 1);
    Matrix<int> i = single<int>(INT_MAX);
    i += 1;
    EXPECT_EQ(i(0, 0), INT_MIN);
}

TEST(MatrixArithmetic, IntegerDivisionTruncatesTowardZero)
{
    Matrix<int> i = single<int>(-7);
    i /= 2;
    EXPECT_EQ(i(0, 0), -3);
    Matrix<unsigned int> u = single<unsigned int>(7);
    u /= 2;
    EXPECT_EQ(u(0, 0), 3u);
    // 128 does not fit a char, so -128 / -1 is expected to come back as -128; the same holds for
    // short at -32768.
    Matrix<char> c = single<char>(-128);
    c /= -1;
    EXPECT_EQ(c(0, 0), -128);
    Matrix<short> s = single<short>(-32768);
    EXPECT_EQ((s / short(-1))(0, 0), -32768);
    EXPECT_EQ((single<unsigned short>(7) / static_cast<unsigned short>(2))(0, 0), 3);
    EXPECT_EQ((single<int>(-7) / 2)(0, 0), -3);
}

TEST(MatrixArithmetic, MostNegativeIntDividedByMinusOneWraps)
{
    // INT_MIN / -1 is expected to give INT_MIN as well, while an ordinary quotient such as 6 / -1
    // changes sign.
    Matrix<int> i = single<int>(INT_MIN);
    i /= -1;
    EXPECT_EQ(i(0, 0), INT_MIN);
    EXPECT_EQ((single<int>(6) / -1)(0, 0), -6);
}

TYPED_TEST(MatrixArithmetic, IntegerAndBoolDivisionByZeroIsRefused)
{
    using T = TypeParam;
    // Only integer and bool types refuse a zero divisor; floating types are checked separately for
    // infinities and NaN.
    if constexpr (!std::is_floating_point_v<T>) {
        Matrix<T> m = makeMatrix<T>({{1, 0}});
        EXPECT_TRUE(throwsWith<MathError>([&] { m /= T(0); }, "void Matrix<T>::operator/=(const T)",
                                          "Division by zero"));
        // The out-of-place division reports its error under the name of operator/=, and m stays as
        // it was.
        EXPECT_TRUE(throwsWith<MathError>([&] { (void)(m / T(0)); },
                                          "void Matrix<T>::operator/=(const T)",
                                          "Division by zero"));
        EXPECT_TRUE(sameMatrix(m, makeMatrix<T>({{1, 0}})));
    }
}

TEST(MatrixArithmetic, BoolScalars)
{
    const Matrix<bool> m = makeMatrix<bool>({{1, 0, 1, 0}});
    Matrix<bool> a = m;
    // Bool arithmetic keeps any nonzero result as true: 0 - 1 gives true, 1 - 1 gives false, and 1
    // + 1 stays true.
    a += true;
    EXPECT_TRUE(sameMatrix(a, makeMatrix<bool>({{1, 1, 1, 1}})));
    a = m;
    a -= true;
    EXPECT_TRUE(sameMatrix(a, makeMatrix<bool>({{0, 1, 0, 1}})));
    a = m;
    a *= false;
    EXPECT_TRUE(sameMatrix(a, makeMatrix<bool>({{0, 0, 0, 0}})));
    a = m;
    a /= true;
    EXPECT_TRUE(sameMatrix(a, m));
    a += m;
    EXPECT_TRUE(sameMatrix(a, m)); // true + true stays true
}

TYPED_TEST(MatrixArithmetic, FloatingDivisionByZero)
{
    using T = TypeParam;
    if constexpr (std::is_floating_point_v<T>) {
        Matrix<T> m = makeMatrix<T>({{1, 0, -1}});
        // Floating division by zero gives +inf for 1 / 0, NaN for 0 / 0 and -inf for -1 / 0, with
        // no error.
        m /= T(0);
        EXPECT_EQ(m(0, 0), std::numeric_limits<T>::infinity());
        EXPECT_TRUE(std::isnan(m(0, 1)));
        EXPECT_EQ(m(0, 2), -std::numeric_limits<T>::infinity());
    }
}

// Operators returning new matrices

TYPED_TEST(MatrixArithmetic, OperatorsOnEmptyMatrices)
{
    using T = TypeParam;
    const Matrix<T> e = Matrix<T>() + Matrix<T>();
    EXPECT_EQ(e.getRows(), 0);
    EXPECT_EQ(e.getCols(), 0);
    const Matrix<T> d = Matrix<T>(0, 3) - Matrix<T>(0, 3);
    EXPECT_EQ(d.getRows(), 0);
    EXPECT_EQ(d.getCols(), 3);
}

TYPED_TEST(MatrixArithmetic, OperatorSizeMismatch)
{
    using T = TypeParam;
    const Matrix<T> a = makeMatrix<T>({{1, 0, 1}, {0, 1, 0}});
    // Each refused operator, pointwiseProduct included, leaves a as it was, as the final check
    // shows.
    EXPECT_TRUE(throwsWith<SizeError>([&] { (void)(a + Matrix<T>(3, 2)); },
                                      "Matrix<T> Matrix<T>::operator+(const Matrix&) const",
                                      "The dimensions of the two matrices differ"));
    EXPECT_TRUE(throwsWith<SizeError>([&] { (void)(a - Matrix<T>(3, 2)); },
                                      "Matrix<T> Matrix<T>::operator-(const Matrix&) const",
                                      "The dimensions of the two matrices differ"));
    EXPECT_TRUE(throwsWith<SizeError>([&] { (void)a.pointwiseProduct(Matrix<T>(2, 4)); },
                                      "Matrix<T> Matrix<T>::pointwiseProduct(const Matrix&) const",
                                      "The dimensions of the two matrices differ"));
    EXPECT_TRUE(sameMatrix(a, makeMatrix<T>({{1, 0, 1}, {0, 1, 0}})));
}

TYPED_TEST(MatrixArithmetic, ResultsAreIndependentPlainMatrices)
{
    using T = TypeParam;
    // Arithmetic on a SquareMatrix returns plain Matrix objects: they can be resized to non-square
    // shapes, and changing them leaves s untouched.
    SquareMatrix<T> s(makeMatrix<T>({{1, 0}, {0, 1}}));
    Matrix<T> sum = s + T(1);
    EXPECT_EQ(sum.getRows(), 2);
    sum.setSize(1, 3); // a plain matrix accepts any size
    EXPECT_EQ(sum.getCols(), 3);
    Matrix<T> copy = s * T(1);
    copy(0, 0) = T(0);
    EXPECT_EQ(s(0, 0), T(1));
    Matrix<T> diff = s - s;
    diff.setSize(2, 5);
    EXPECT_EQ(s.getCols(), 2);
}

TEST(MatrixArithmetic, OperatorElementArithmetic)
{
    // 200 + 100 = 300 wraps to 44 in unsigned char, and 100 * 2 = 200 wraps to -56 in char,
    // whether the second operand is a matrix or a scalar.
    EXPECT_EQ((single<unsigned char>(200) + single<unsigned char>(100))(0, 0), 44);
    EXPECT_EQ((single<unsigned char>(200) + static_cast<unsigned char>(100))(0, 0), 44);
    EXPECT_EQ((single<unsigned int>(0) - single<unsigned int>(1))(0, 0), 4294967295u);
    EXPECT_EQ((single<unsigned int>(0) - 1u)(0, 0), 4294967295u);
    EXPECT_EQ(single<char>(100).pointwiseProduct(single<char>(2))(0, 0), -56);
    EXPECT_EQ((single<char>(100) * char(2))(0, 0), -56);
    EXPECT_EQ((single<double>(3) - 0.5)(0, 0), 2.5);
    EXPECT_EQ((single<float>(3) * 0.5f)(0, 0), 1.5f);
}

TEST(MatrixArithmetic, BoolOperators)
{
    const Matrix<bool> a = makeMatrix<bool>({{1, 1, 0, 0}});
    const Matrix<bool> b = makeMatrix<bool>({{1, 0, 1, 0}});
    EXPECT_TRUE(sameMatrix(a + b, makeMatrix<bool>({{1, 1, 1, 0}})));
    // Any nonzero difference becomes true, so 0 - 1 gives true: {1,1,0,0} - {1,0,1,0} is
    // {0,1,1,0}.
    EXPECT_TRUE(sameMatrix(a - b, makeMatrix<bool>({{0, 1, 1, 0}})));
    EXPECT_TRUE(sameMatrix(a.pointwiseProduct(b), makeMatrix<bool>({{1, 0, 0, 0}})));
    EXPECT_TRUE(sameMatrix(a / true, a));
    EXPECT_TRUE(sameMatrix(a - true, makeMatrix<bool>({{0, 0, 1, 1}})));
}

TEST(MatrixArithmetic, OperatorsLeaveOperandsUnchanged)
{
    const Matrix<double> a = makeMatrix<double>({{1, 2}, {3, 4}});
    Matrix<double> r = a + 1.0;
    r(0, 0) = 100;
    EXPECT_EQ(a(0, 0), 1);
    // Dividing by a zero double gives a new matrix of infinities, while a keeps its values.
    const Matrix<double> q = a / 0.0;
    EXPECT_EQ(q(0, 0), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(sameMatrix(a, makeMatrix<double>({{1, 2}, {3, 4}})));
    EXPECT_TRUE(std::isnan((single<double>(0) / 0.0)(0, 0)));
}

// Comparisons

TYPED_TEST(MatrixArithmetic, Equality)
{
    using T = TypeParam;
    const Matrix<T> a = makeMatrix<T>({{1, 0}, {0, 1}});
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a != a);
    Matrix<T> b = a;
    EXPECT_TRUE(a == b);
    b(1, 0) = T(1);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    // Equality also compares dimensions, so two matrices with no elements still differ when their
    // column counts differ.
    EXPECT_FALSE(a == Matrix<T>(2, 3));
    EXPECT_TRUE(Matrix<T>(0, 3) == Matrix<T>(0, 3));
    EXPECT_FALSE(Matrix<T>(0, 3) == Matrix<T>(0, 4));
    EXPECT_TRUE(Matrix<T>(0, 3) != Matrix<T>(0, 4));
}

TYPED_TEST(MatrixArithmetic, FloatingEquality)
{
    using T = TypeParam;
    if constexpr (std::is_floating_point_v<T>) {
        Matrix<T> a = makeMatrix<T>({{1, 0}});
        // A NaN element makes a matrix unequal to itself, while -0 and +0 compare equal element by
        // element.
        a(0, 1) = std::numeric_limits<T>::quiet_NaN();
        EXPECT_FALSE(a == a);
        EXPECT_TRUE(a != a);
        const Matrix<T> plus = makeMatrix<T>({{1, 0}});
        Matrix<T> minus = plus;
        minus(0, 1) = -T(0);
        EXPECT_TRUE(plus == minus);
        EXPECT_FALSE(plus != minus);
    }
}
