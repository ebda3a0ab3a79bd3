/*
 * Tests Matrix::householderBidiag and the left and right Householder transforms. householderBidiag
 * reduces an n x p matrix with p ≤ n in place to upper bidiagonal B, with a non-negative diagonal.
 * When given U and V it fills them with orthogonal factors such that U·A·V reproduces B, and with
 * null factors it gives the same B. The block transforms apply A - beta·v·(vᵀA) on the left or A -
 * beta·(Av)·vᵀ on the right over an inclusive row and column range. They are compared with sums
 * done in long double, and in integer and bool versions that wrap or act logically. The error
 * tests show that the size of v is checked first, then the block bounds, and that an empty block
 * is a no-op.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/linalg/Matrix.h"
#include "core/linalg/SquareMatrix.h"
#include "tests/core/linalg/DecompositionTestSupport.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
// Reduction tests use only the floating types.
template <class T> class MatrixHouseholderReal : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixHouseholderReal, FloatTypes);

// Block transforms run over every element type.
template <class T> class MatrixHouseholderAll : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixHouseholderAll, ElementTypes);

// householderBidiag must be refused for the integral types.
template <class T> class MatrixHouseholderNonReal : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixHouseholderNonReal, IntegralTypes);

// Every entry off the diagonal and the superdiagonal is exactly zero.
template <class T>::testing::AssertionResult isUpperBidiagonal(const Matrix<T>& b)
{
    // Returns at the first non-zero entry off the diagonal and superdiagonal, naming its position
    // and value.
    for (int i = 0; i < b.getRows(); ++i)
        for (int j = 0; j < b.getCols(); ++j)
            if (j != i && j != i + 1 && b(i, j) != T(0))
                return ::testing::AssertionFailure()
                       << "entry (" << i << ", " << j << ") is " << b(i, j);
    return ::testing::AssertionSuccess();
}
} // namespace

TYPED_TEST(MatrixHouseholderReal, BidiagRefusesWideMatrix)
{
    using T = TypeParam;
    Matrix<T> a = makeMatrix<T>({{1, 2, 3}, {4, 5, 6}});
    const Matrix<T> before(a);
    SquareMatrix<T> U(1), V(1);
    U(0, 0) = 7;
    V(0, 0) = 8;
    // A 2 x 3 input has p > n and is refused.
    EXPECT_TRUE(throwsWith<SizeError>(
        [&] { a.householderBidiag(&U, &V); }, "Matrix<T> Matrix<T>::householderBidiag(...) const",
        "Cannot perform bidiagonalization of (n,p) matrix with p > n"));
    // Neither a nor the factors are touched: U keeps its size of 1 and its 7, and V keeps its 8.
    EXPECT_TRUE(sameMatrix(a, before));
    EXPECT_EQ(U.getRows(), 1);
    EXPECT_EQ(U(0, 0), T(7));
    EXPECT_EQ(V(0, 0), T(8));
}

TYPED_TEST(MatrixHouseholderReal, BidiagSmallShapes)
{
    using T = TypeParam;
    const long double tol = 16 * unitRoundoff<T>();
    { // p = 0
        // With p = 0, U becomes the 3 x 3 identity and V is resized from 2 to 0.
        Matrix<T> a(3, 0);
        SquareMatrix<T> U, V(2);
        a.householderBidiag(&U, &V);
        EXPECT_EQ(a.getRows(), 3);
        EXPECT_EQ(a.getCols(), 0);
        EXPECT_TRUE(sameMatrix<T>(U, identityOf<T>(3)));
        EXPECT_EQ(V.getRows(), 0);
    }
    { // p = 1: the norm of the column
        // The column (3, 0, 4) reduces to its norm 5 with exact zeros below. V stays the 1 x 1
        // identity.
        Matrix<T> a = makeMatrix<T>({{3}, {0}, {4}});
        SquareMatrix<T> U, V;
        a.householderBidiag(&U, &V);
        EXPECT_NEAR(a(0, 0), 5, 4 * tol);
        EXPECT_EQ(a(1, 0), T(0));
        EXPECT_EQ(a(2, 0), T(0));
        EXPECT_TRUE(sameMatrix<T>(V, identityOf<T>(1)));
        EXPECT_LT(orthogonalityError(U), tol);
    }
    { // p = 2: no right reflection; the superdiagonal keeps what the left ones left
        // The first left reflection gives (0, 0) = 5 and (0, 1) = (3 + 8) / 5 = 2.2. Since p = 2
        // there is no right reflection, so V is the identity and U·a0 must equal the result.
        const Matrix<T> a0 = makeMatrix<T>({{3, 1}, {4, 2}});
        Matrix<T> a(a0);
        SquareMatrix<T> U, V;
        a.householderBidiag(&U, &V);
        EXPECT_TRUE(sameMatrix<T>(V, identityOf<T>(2)));
        EXPECT_NEAR(a(0, 0), 5, 4 * tol);
        EXPECT_NEAR(a(0, 1), (3.0 * 1 + 4.0 * 2) / 5, 4 * tol);
        EXPECT_NEAR(a(1, 1), 0.4, 4 * tol); // the second reflection flips -0.4
        EXPECT_EQ(a(1, 0), T(0));
        EXPECT_LT(maxDifference(productOf<T>(U, a0), a), 8 * tol);
    }
}

TYPED_TEST(MatrixHouseholderReal, BidiagOneByOneAndSignOfZeroColumns)
{
    using T = TypeParam;
    // A 1 x 1 negative entry is made positive by U = -1 with V = 1.
    Matrix<T> neg = makeMatrix<T>({{-3}});
    SquareMatrix<T> U, V;
    neg.householderBidiag(&U, &V);
    EXPECT_EQ(neg(0, 0), T(3));
    EXPECT_EQ(U(0, 0), T(-1));
    EXPECT_EQ(V(0, 0), T(1));

    // U and V are reused from the previous call. A positive entry gives U = 1.
    Matrix<T> pos = makeMatrix<T>({{3}});
    pos.householderBidiag(&U, &V);
    EXPECT_EQ(pos(0, 0), T(3));
    EXPECT_EQ(U(0, 0), T(1));

    // Columns already reduced: beta 0 leaves the row, beta 2 negates it.
    Matrix<T> a = makeMatrix<T>({{-2, 1}, {0, 3}});
    a.householderBidiag(&U, &V);
    EXPECT_TRUE(sameMatrix(a, makeMatrix<T>({{2, -1}, {0, 3}})));
    EXPECT_TRUE(sameMatrix<T>(U, makeMatrix<T>({{-1, 0}, {0, 1}})));
    EXPECT_TRUE(sameMatrix<T>(V, identityOf<T>(2)));
}

TYPED_TEST(MatrixHouseholderReal, BidiagFactorsOnATable)
{
    using T = TypeParam;
    struct Shape {
        int n, p;
    };
    // The shapes mix square, tall and single-column inputs, and each gets its own seed through
    // seed++.
    const Shape shapes[] = {{1, 1}, {3, 3}, {4, 3}, {5, 5}, {9, 4}, {12, 12}, {30, 3}, {6, 1}};
    std::uint32_t seed = 11;
    for (const Shape& sh : shapes) {
        const Matrix<T> a0 = randomMatrix<T>(sh.n, sh.p, seed++);
        Matrix<T> b(a0);
        SquareMatrix<T> U, V;
        b.householderBidiag(&U, &V);
        // The tolerance grows with n + p, since each reflection adds rounding.
        const long double tol = 8 * (sh.n + sh.p) * unitRoundoff<T>();
        EXPECT_TRUE(isUpperBidiagonal(b)) << sh.n << "x" << sh.p;
        // B must equal U times a0 times V, with the inner product narrowed back to T before the
        // second multiplication.
        EXPECT_LT(maxDifference(productOf<T>(narrowed<T>(productOf<T>(U, a0)), V), b), tol)
            << sh.n << "x" << sh.p;
        EXPECT_LT(orthogonalityError(U), tol);
        EXPECT_LT(orthogonalityError(V), tol);
        // Every diagonal entry is non-negative. Superdiagonal signs are checked only for k ≤ p -
        // 3, for example k = 0, 1 and 2 when p = 5.
        for (int k = 0; k < sh.p; ++k)
            EXPECT_GE(b(k, k), T(0));
        for (int k = 0; k + 3 <= sh.p; ++k)
            EXPECT_GE(b(k, k + 1), T(0));
        // Without factors the same B results.
        Matrix<T> alone(a0);
        // Passing null factors must give exactly the same B.
        alone.householderBidiag(nullptr, nullptr);
        EXPECT_TRUE(sameMatrix(alone, b));
    }
}

TYPED_TEST(MatrixHouseholderReal, BlockTransformsMatchTheirDefinition)
{
    using T = TypeParam;
    const Matrix<T> a0 = randomMatrix<T>(5, 6, 3);
    const Vector<T> v = makeVector<T>({1, 0.5, -0.25});
    const T beta = static_cast<T>(0.75);
    const long double tol = 16 * unitRoundoff<T>();

    Matrix<T> left(a0);
    // Arguments are (v, beta, firstRow, lastRow, firstCol, lastCol). Rows 1..3 give three rows to
    // match the length of v, and columns 2..4 are updated.
    left.leftHouseholderTransform(v, beta, 1, 3, 2, 4);
    Matrix<T> right(a0);
    // The right form needs the column count to match v, so it uses columns 3..5 over rows 0..3.
    right.rightHouseholderTransform(v, beta, 0, 3, 3, 5);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 6; ++j) {
            // left: rows 1..3, columns 2..4
            long double expected = a0(i, j);
            // The expected value subtracts beta · v[i] · (v dotted with column j over rows 1..3),
            // and only inside the block.
            if (i >= 1 && i <= 3 && j >= 2 && j <= 4) {
                long double s = 0;
                for (int r = 1; r <= 3; ++r)
                    s += a0(r, j) * static_cast<long double>(v[r - 1]);
                expected -= v[i - 1] * s * beta;
            }
            EXPECT_NEAR(left(i, j), expected, tol) << i << ", " << j;
            // right: rows 0..3, columns 3..5
            expected = a0(i, j);
            // For the right form the sum runs along row i over columns 3..5.
            if (i <= 3 && j >= 3) {
                long double s = 0;
                for (int c = 3; c <= 5; ++c)
                    s += a0(i, c) * static_cast<long double>(v[c - 3]);
                expected -= v[j - 3] * s * beta;
            }
            EXPECT_NEAR(right(i, j), expected, tol) << i << ", " << j;
        }

    // The whole forms agree with the block forms over the whole matrix.
    const Vector<T> w = makeVector<T>({0.5, 1, -1, 2, 0.25});
    Matrix<T> wholeLeft(a0), blockLeft(a0);
    // The whole-matrix left form needs v to have as many entries as rows (5), and the right form
    // as many as columns (6).
    wholeLeft.leftHouseholderTransform(w, beta);
    blockLeft.leftHouseholderTransform(w, beta, 0, 4, 0, 5);
    EXPECT_LT(maxDifference(wholeLeft, blockLeft), 8 * tol);
    const Vector<T> u = makeVector<T>({0.5, 1, -1, 2, 0.25, 3});
    Matrix<T> wholeRight(a0), blockRight(a0);
    wholeRight.rightHouseholderTransform(u, beta);
    blockRight.rightHouseholderTransform(u, beta, 0, 4, 0, 5);
    EXPECT_LT(maxDifference(wholeRight, blockRight), 8 * tol);
}

TYPED_TEST(MatrixHouseholderReal, WideBlockUsesEveryColumn)
{
    // More columns than the transform handles at once.
    using T = TypeParam;
    const Matrix<T> a0 = randomMatrix<T>(4, 150, 5);
    const Vector<T> v = makeVector<T>({1, 0.5, -0.25});
    Matrix<T> a(a0);
    // beta 1 over rows 1..3 and all 150 columns.
    a.leftHouseholderTransform(v, T(1), 1, 3, 0, 149);
    Matrix<T> byColumn(a0);
    for (int j = 0; j < 150; ++j) {
        long double s = 0;
        for (int r = 1; r <= 3; ++r)
            s += a0(r, j) * static_cast<long double>(v[r - 1]);
        for (int r = 1; r <= 3; ++r)
            byColumn(r, j) = static_cast<T>(a0(r, j) - v[r - 1] * s);
    }
    EXPECT_TRUE(sameMatrix(a, byColumn));
}

TYPED_TEST(MatrixHouseholderAll, BlockEdgeCasesAndErrors)
{
    using T = TypeParam;
    const Matrix<T> a0 = makeMatrix<T>({{1, 0, 1}, {0, 1, 1}, {1, 1, 0}});
    const Vector<T> v2 = makeVector<T>({1, 1});
    Matrix<T> a(a0);
    // beta 0 leaves the block unchanged whatever v holds.
    a.leftHouseholderTransform(v2, T(0), 0, 1, 0, 2);
    a.rightHouseholderTransform(v2, T(0), 0, 2, 1, 2);
    EXPECT_TRUE(sameMatrix(a, a0)); // beta 0
    // A last column below the first, or a last row below the first, makes an empty range that
    // changes nothing.
    a.leftHouseholderTransform(v2, T(1), 0, 1, 2, 1);
    a.rightHouseholderTransform(v2, T(1), 2, 1, 0, 1);
    EXPECT_TRUE(sameMatrix(a, a0)); // empty ranges

    // The size of v is tested also for an empty range.
    EXPECT_TRUE(throwsWith<SizeError>([&] { a.leftHouseholderTransform(v2, T(1), 0, 2, 2, 1); },
                                      "Matrix<T> Matrix<T>::leftHouseholderTransform(...)",
                                      "Undocumented size error"));
    // For the right form, columns 0..2 are three against a v of length 2.
    EXPECT_TRUE(throwsWith<SizeError>([&] { a.rightHouseholderTransform(v2, T(1), 2, 1, 0, 2); },
                                      "Matrix<T> Matrix<T>::rightHouseholderTransform(...)",
                                      "Incompatible block and Householder vector dimensions"));
    // On the 3 x 3 matrix the whole forms need a v of length 3, so a v of length 2 is refused on
    // both sides.
    EXPECT_TRUE(throwsWith<SizeError>([&] { a.leftHouseholderTransform(v2, T(1)); },
                                      "Matrix<T> Matrix<T>::leftHouseholderTransform(...)",
                                      "Undocumented size error"));
    EXPECT_TRUE(throwsWith<SizeError>([&] { a.rightHouseholderTransform(v2, T(1)); },
                                      "Matrix<T> Matrix<T>::rightHouseholderTransform(...)",
                                      "Undocumented size error"));
    EXPECT_TRUE(sameMatrix(a, a0));
}

TEST(MatrixHouseholderIntegers, WrappingAndLogicalTransforms)
{
    Matrix<int> identity = makeMatrix<int>({{1, 0}, {0, 1}});
    // I - v·vᵀ with v = (1, 1) turns the identity into {{0, -1}, {-1, 0}}.
    identity.leftHouseholderTransform(makeVector<int>({1, 1}), 1);
    EXPECT_TRUE(sameMatrix(identity, makeMatrix<int>({{0, -1}, {-1, 0}})));

    // s = 100 + 100 = 200 -> 200 in unsigned char, t = 200 * 2 = 144, a = 100 - 144 = 212.
    Matrix<unsigned char> u = makeMatrix<unsigned char>({{100}, {100}});
    // Rows 0..1 of column 0 with beta 2.
    u.leftHouseholderTransform(makeVector<unsigned char>({1, 1}), 2, 0, 1, 0, 0);
    EXPECT_EQ(u(0, 0), 212);
    EXPECT_EQ(u(1, 0), 212);

    // bool: s = OR of ANDs, the update an exclusive or.
    Matrix<bool> b = makeMatrix<bool>({{1, 0, 1}});
    // s = (1 and 1) or (0 and 1) or (1 and 0) = 1, so each entry whose v is set flips: {1, 0, 1}
    // becomes {0, 1, 1}.
    b.rightHouseholderTransform(makeVector<bool>({1, 1, 0}), true, 0, 0, 0, 2);
    EXPECT_TRUE(sameMatrix(b, makeMatrix<bool>({{0, 1, 1}})));
}

TYPED_TEST(MatrixHouseholderNonReal, BidiagThrowsTypeError)
{
    using T = TypeParam;
    const std::string type = typeName<T>();
    Matrix<T> a = makeMatrix<T>({{1, 0}, {0, 1}});
    // Even the null-factor call is refused, and the where text names the concrete type.
    EXPECT_TRUE(throwsWith<TypeError>([&] { a.householderBidiag(nullptr, nullptr); },
                                      "Matrix<" + type + "> Matrix<" + type +
                                          ">::householderBidiag(...) const",
                                      "Method not available for type '" + type + "'"));
}

TYPED_TEST(MatrixHouseholderAll, BlockOutsideTheMatrixIsRefused)
{
    using T = TypeParam;
    const Matrix<T> a0 = makeMatrix<T>({{1, 0, 1}, {0, 1, 1}, {1, 1, 0}});
    const Vector<T> v2 = makeVector<T>({1, 1});
    const std::string left = "Matrix<T> Matrix<T>::leftHouseholderTransform(...)";
    const std::string right = "Matrix<T> Matrix<T>::rightHouseholderTransform(...)";
    const std::string what = "Block outside the matrix";
    Matrix<T> a(a0);
    struct Block {
        int r1, r2, c1, c2;
    };
    // Left: two rows, so v fits; each bound in turn leaves the matrix.
    for (const Block& b : {Block{-1, 0, 0, 2}, Block{2, 3, 0, 2}, Block{0, 1, -1, 2},
                           Block{0, 1, 0, 3}, Block{0, 1, 3, 3}})
        EXPECT_TRUE(throwsWith<SizeError>(
            [&] { a.leftHouseholderTransform(v2, T(1), b.r1, b.r2, b.c1, b.c2); }, left, what))
            << b.r1 << " " << b.r2 << " " << b.c1 << " " << b.c2;
    // Right: two columns.
    for (const Block& b : {Block{-1, 2, 0, 1}, Block{0, 3, 0, 1}, Block{0, 2, -1, 0},
                           Block{0, 2, 2, 3}, Block{3, 3, 0, 1}})
        EXPECT_TRUE(throwsWith<SizeError>(
            [&] { a.rightHouseholderTransform(v2, T(1), b.r1, b.r2, b.c1, b.c2); }, right, what))
            << b.r1 << " " << b.r2 << " " << b.c1 << " " << b.c2;
    // No refused call wrote into a.
    EXPECT_TRUE(sameMatrix(a, a0));

    // The size of v is tested first; an empty block touches nothing and is not refused.
    EXPECT_TRUE(throwsWith<SizeError>([&] { a.leftHouseholderTransform(v2, T(1), 5, 7, 0, 2); },
                                      left, "Undocumented size error"));
    // These blocks lie far outside the matrix but are empty, so they are accepted and a stays
    // unchanged.
    a.leftHouseholderTransform(v2, T(1), 5, 6, 9, 8);
    a.rightHouseholderTransform(v2, T(1), 9, 8, 5, 6);
    EXPECT_TRUE(sameMatrix(a, a0));
}
