/*
 * Tests Matrix<T>::svd for an n-by-p matrix with n >= p. It returns p singular values and, for
 * each non-null pointer, fills U (n x n) and V (p x p) so that U·A·V is the n-by-p diagonal Sigma.
 * The helpers widen everything to long double to measure that product's error and to compare
 * matrices. A table of random full-rank and rank-deficient shapes checks the factorisation,
 * orthogonality, non-negative values, the Frobenius identity, the visible rank, and that the
 * values do not depend on which factors are requested. Small examples fix exact factors and the
 * unsorted order of the output. Wide, non-finite, overflowing, non-converging and integral inputs
 * must throw, and the wide, non-finite and integral cases also check that the factors passed in
 * are kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/linalg/Matrix.h"
#include "core/linalg/SquareMatrix.h"
#include "tests/core/linalg/DecompositionTestSupport.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
template <class T> class MatrixSvd : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixSvd, FloatTypes);

template <class T> class MatrixSvdNonReal : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixSvdNonReal, IntegralTypes);

// max |U A V - Sigma|, all in long double.
template <class T>
long double decompositionError(const Matrix<T>& a, const Matrix<T>& U, const Matrix<T>& V,
                               const Vector<T>& s)
{
    // Building U·A·V in long double keeps the rounding of the check itself well below that of T.
    const Matrix<long double> uav = productOf(productOf(widened(U), widened(a)), widened(V));
    // Sigma has A's n x p shape. s has p entries and p <= n, so each (j, j) lies inside it.
    Matrix<long double> sigma(a.getRows(), a.getCols());
    sigma.setZeros();
    for (int j = 0; j < s.getSize(); ++j)
        sigma(j, j) = s[j];
    return maxDifference(uav, sigma);
}

template <class T> void expectNear(const Matrix<T>& a, const Matrix<T>& b, long double tol)
{
    // The shapes are asserted first so that maxDifference only compares matrices of equal size.
    ASSERT_EQ(a.getRows(), b.getRows());
    ASSERT_EQ(a.getCols(), b.getCols());
    EXPECT_LE(maxDifference(a, b), tol);
}

struct Case {
    const char* name;
    // A rank equal to min(n, p) selects a plain random matrix instead of one built with a given
    // rank.
    int n, p, rank; // rank < min(n, p) builds a rank-deficient matrix
    std::uint32_t seed;
};

// Each entry gives a trace name, a shape, a target rank and a seed. The table mixes square, tall
// and single-column shapes with several rank-deficient ones.
const Case propertyCases[] = {
    {"1x1", 1, 1, 1, 1},
    {"2x2", 2, 2, 2, 2},
    {"3x3", 3, 3, 3, 3},
    {"3x3 rank 1", 3, 3, 1, 4},
    {"3x3 rank 2", 3, 3, 2, 5},
    {"4x3", 4, 3, 3, 6},
    {"5x5", 5, 5, 5, 7},
    {"10x10", 10, 10, 10, 8},
    {"10x10 rank 4", 10, 10, 4, 9},
    {"20x7", 20, 7, 7, 10},
    {"20x7 rank 3", 20, 7, 3, 11},
    {"8x1", 8, 1, 1, 12},
    {"40x3", 40, 3, 3, 13},
    {"40x3 rank 2", 40, 3, 2, 14},
    {"30x30", 30, 30, 30, 15},
    {"16x16 rank 15", 16, 16, 15, 16},
    {"6x2", 6, 2, 2, 17},
};
} // namespace

TYPED_TEST(MatrixSvd, RefusesWideMatrix)
{
    using T = TypeParam;
    const Matrix<T> a = makeMatrix<T>({{1, 2, 3}, {4, 5, 6}});
    // Here p = 3 > n = 2. U and V are preset to 1x1 values 7 and 8 so the test can show the
    // refusal leaves them alone.
    SquareMatrix<T> U(1), V(1);
    U(0, 0) = 7;
    V(0, 0) = 8;
    EXPECT_TRUE(throwsWith<SizeError>([&] { a.svd(&U, &V); }, "Vector<T> Matrix<T>::svd(...) const",
                                      "Cannot perform svd of (n,p) matrix with p > n"));
    EXPECT_EQ(U.getRows(), 1);
    EXPECT_EQ(U(0, 0), T(7));
    EXPECT_EQ(V(0, 0), T(8));
}

TYPED_TEST(MatrixSvd, ZeroMatrix)
{
    using T = TypeParam;
    // For a zero 4x3 matrix, every value must be exactly 0, and U and V must be the 4x4 and 3x3
    // identities.
    Matrix<T> a(4, 3);
    a.setZeros();
    SquareMatrix<T> U, V;
    const Vector<T> s = a.svd(&U, &V);
    ASSERT_EQ(s.getSize(), 3);
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(s[j], T(0));
    EXPECT_TRUE(sameMatrix<T>(U, identityOf<T>(4)));
    EXPECT_TRUE(sameMatrix<T>(V, identityOf<T>(3)));
}

TYPED_TEST(MatrixSvd, NoColumns)
{
    using T = TypeParam;
    // With no columns there are no values. U still becomes the 3x3 identity, and V goes from 2
    // rows to 0.
    const Matrix<T> a(3, 0);
    SquareMatrix<T> U, V(2);
    EXPECT_EQ(a.svd(&U, &V).getSize(), 0);
    EXPECT_TRUE(sameMatrix<T>(U, identityOf<T>(3)));
    EXPECT_EQ(V.getRows(), 0);
}

TYPED_TEST(MatrixSvd, SmallExamples)
{
    using T = TypeParam;
    // Eight units of roundoff for T. The single values below allow four times that.
    const long double tol = 8 * unitRoundoff<T>();
    SquareMatrix<T> U, V;
    { // a single column: its norm
        const Vector<T> s = makeMatrix<T>({{3}, {4}}).svd(&U, &V);
        ASSERT_EQ(s.getSize(), 1);
        EXPECT_NEAR(s[0], 5, 4 * tol);
        Matrix<T> expected(2, 2);
        // The expected U is [[0.6, 0.8], [0.8, -0.6]]. U·(3, 4) gives (0.6·3+0.8·4, 0.8·3-0.6·4) =
        // (5, 0).
        expected(0, 0) = expected(1, 1) = T(3) / T(5);
        expected(1, 1) = -expected(1, 1);
        expected(0, 1) = expected(1, 0) = T(4) / T(5);
        expectNear<T>(U, expected, tol);
        EXPECT_TRUE(sameMatrix<T>(V, identityOf<T>(1)));
    }
    { // the bidiagonalisation makes -2 positive; values stay in diagonal order
        const Vector<T> s = makeMatrix<T>({{-2, 0}, {0, 3}}).svd(&U, &V);
        ASSERT_EQ(s.getSize(), 2);
        EXPECT_EQ(s[0], T(2));
        EXPECT_EQ(s[1], T(3));
        // diag(-1, 1)·diag(-2, 3) = diag(2, 3), so U alone flips the sign and V stays the
        // identity.
        EXPECT_TRUE(sameMatrix<T>(U, makeMatrix<T>({{-1, 0}, {0, 1}})));
        EXPECT_TRUE(sameMatrix<T>(V, identityOf<T>(2)));
    }
    { // zero diagonal: the superdiagonal is chased away and the sign fixed with U's row 1
        const Vector<T> s = makeMatrix<T>({{0, 1}, {0, 0}}).svd(&U, &V);
        ASSERT_EQ(s.getSize(), 2);
        EXPECT_EQ(s[0], T(0));
        EXPECT_EQ(s[1], T(1));
        // U swaps the rows, so U·[[0, 1], [0, 0]] = [[0, 0], [0, 1]] = diag(0, 1).
        expectNear<T>(U, makeMatrix<T>({{0, 1}, {1, 0}}), tol);
        expectNear<T>(V, identityOf<T>(2), tol);
    }
    { // unsorted result
        const Matrix<T> a = makeMatrix<T>({{1, 1}, {0, 1}});
        const Vector<T> s = a.svd(&U, &V);
        ASSERT_EQ(s.getSize(), 2);
        // The singular values of [[1, 1], [0, 1]] are about 0.618 and 1.618. They must come out
        // smallest first, which shows the result is not sorted.
        EXPECT_NEAR(s[0], (std::sqrt(5.0L) - 1) / 2, 4 * tol);
        EXPECT_NEAR(s[1], (std::sqrt(5.0L) + 1) / 2, 4 * tol);
        EXPECT_LT(decompositionError<T>(a, U, V, s), 8 * tol);
    }
}

TYPED_TEST(MatrixSvd, FactorsOnATableOfMatrices)
{
    using T = TypeParam;
    for (const Case& c : propertyCases) {
        SCOPED_TRACE(c.name);
        const Matrix<T> a = c.rank < std::min(c.n, c.p)
                                ? randomMatrixOfRank<T>(c.n, c.p, c.rank, c.seed)
                                : randomMatrix<T>(c.n, c.p, c.seed);
        SquareMatrix<T> U, V;
        const Vector<T> s = a.svd(&U, &V);
        ASSERT_EQ(s.getSize(), c.p);
        ASSERT_EQ(U.getRows(), c.n);
        ASSERT_EQ(V.getRows(), c.p);
        // The tolerance grows with the largest entry (at least 1) and with n+p.
        const long double scale = std::max(1.0L, maxAbs(a)) * (c.n + c.p);
        const long double tol = 16 * scale * unitRoundoff<T>();
        EXPECT_LT(decompositionError<T>(a, U, V, s), tol);
        EXPECT_LT(orthogonalityError(U), tol);
        EXPECT_LT(orthogonalityError(V), tol);
        long double sumSquares = 0;
        for (int j = 0; j < c.p; ++j) {
            EXPECT_GE(s[j], T(0)) << j;
            sumSquares += static_cast<long double>(s[j]) * s[j];
        }
        // The squared singular values add up to the squared Frobenius norm.
        long double frobenius = 0;
        for (int i = 0; i < c.n; ++i)
            for (int j = 0; j < c.p; ++j)
                frobenius += static_cast<long double>(a(i, j)) * a(i, j);
        // Sum of s_j² must match the sum of all a_ij², relative to that sum.
        EXPECT_NEAR(sumSquares, frobenius, tol * frobenius);
        // The rank shows as singular values at rounding level.
        std::vector<long double> sorted(s.getData(), s.getData() + c.p);
        std::sort(sorted.begin(), sorted.end());
        // For example, "10x10 rank 4" gives 6 zeros: the six smallest values must sit below tol
        // times the largest, and the seventh must be clearly above it.
        const int zeros = c.p - std::min(c.rank, c.p);
        for (int j = 0; j < zeros; ++j) {
            EXPECT_LT(sorted[j], tol * sorted.back()) << j;
        }
        if (zeros < c.p) {
            EXPECT_GT(sorted[zeros], tol * sorted.back());
        }
        // The factors do not change the values.
        const Vector<T> alone = a.svd(nullptr, nullptr);
        for (int j = 0; j < c.p; ++j)
            EXPECT_EQ(alone[j], s[j]) << j;
        SquareMatrix<T> onlyU;
        const Vector<T> withU = a.svd(&onlyU, nullptr);
        for (int j = 0; j < c.p; ++j)
            EXPECT_EQ(withU[j], s[j]) << j;
        EXPECT_TRUE(sameMatrix<T>(onlyU, U));
    }
}

TYPED_TEST(MatrixSvd, TallMatrixAndStructuredCases)
{
    using T = TypeParam;
    struct Named {
        const char* name;
        Matrix<T> a;
    };
    Matrix<T> tall = randomMatrix<T>(120, 3, 21);
    Matrix<T> repeated = randomMatrix<T>(6, 4, 22);
    for (int i = 0; i < 6; ++i)
        repeated(i, 3) = repeated(i, 1);
    Matrix<T> zeroRow = randomMatrix<T>(5, 5, 23);
    for (int j = 0; j < 5; ++j)
        zeroRow(2, j) = 0;
    Matrix<T> graded(4, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            graded(i, j) = static_cast<T>(std::pow(10.0, -(i + j)) * (i == j ? 2 : 1));
    const Named cases[] = {{"120x3", tall},
                           {"repeated column", repeated},
                           {"zero row", zeroRow},
                           {"graded", graded},
                           {"identity", identityOf<T>(5)}};
    for (const Named& c : cases) {
        SCOPED_TRACE(c.name);
        SquareMatrix<T> U, V;
        const Vector<T> s = c.a.svd(&U, &V);
        const long double tol =
            16 * std::max(1.0L, maxAbs(c.a)) * (c.a.getRows() + c.a.getCols()) * unitRoundoff<T>();
        EXPECT_LT(decompositionError<T>(c.a, U, V, s), tol);
        EXPECT_LT(orthogonalityError(U), tol);
        EXPECT_LT(orthogonalityError(V), tol);
    }
}

TYPED_TEST(MatrixSvd, NonFiniteEntriesAreRejected)
{
    using T = TypeParam;
    // Each of NaN, +infinity and -infinity placed at (1, 1) must raise MathError before U is
    // touched.
    for (const T bad : {std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(),
                        -std::numeric_limits<T>::infinity()}) {
        Matrix<T> a = makeMatrix<T>({{1, 2}, {3, 4}, {5, 6}});
        a(1, 1) = bad;
        SquareMatrix<T> U(1), V(1);
        U(0, 0) = 7;
        EXPECT_TRUE(
            throwsWith<MathError>([&] { a.svd(&U, &V); }, "Vector<T> Matrix<T>::svd(...) const",
                                  "Cannot perform svd of a matrix with a NaN or infinite entry"));
        EXPECT_EQ(U.getRows(), 1);
        EXPECT_EQ(U(0, 0), T(7));
    }
}

TEST(MatrixSvdLimits, SweepLimitEndsIterationThatCannotConverge)
{
    // Subnormal entries: every square in the shift underflows, so the sweeps make no progress.
    const double tiny = 4 * std::numeric_limits<double>::denorm_min();
    Matrix<double> a = makeMatrix<double>({{1, 1}, {0, 1}});
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            a(i, j) *= tiny;
    EXPECT_TRUE(throwsWith<MathError>([&] { a.svd(nullptr, nullptr); },
                                      "Vector<T> Matrix<T>::svd(...) const",
                                      "No convergence after 150 sweeps"));
}

TYPED_TEST(MatrixSvdNonReal, ThrowsTypeErrorAndKeepsFactors)
{
    using T = TypeParam;
    // Unlike the floating-point messages, which say T, the location here names the concrete type.
    const std::string type = typeName<T>();
    const Matrix<T> a = makeMatrix<T>({{1, 0}, {0, 1}});
    SquareMatrix<T> U(1), V(1);
    U(0, 0) = 1;
    EXPECT_TRUE(throwsWith<TypeError>([&] { a.svd(&U, &V); },
                                      "Matrix<" + type + "> Matrix<" + type + ">::svd(...) const",
                                      "Method not available for type '" + type + "'"));
    EXPECT_EQ(U.getRows(), 1);
    EXPECT_EQ(U(0, 0), T(1));
}

TYPED_TEST(MatrixSvd, OverflowingSquaresAreRefused)
{
    using T = TypeParam;
    const std::string where = "Vector<T> Matrix<T>::svd(...) const";
    const std::string what = "Cannot perform svd of a matrix whose squared norm overflows";
    // Entries whose squares, but not the entries themselves, pass the largest value of T.
    const T big = std::sqrt(std::numeric_limits<T>::max()) * T(0.75);

    // A single column: its norm would come out as NaN.
    const Matrix<T> column = makeMatrix<T>({{1}, {1}}) * (big * 2);
    EXPECT_TRUE(throwsWith<MathError>([&] { column.svd(nullptr, nullptr); }, where, what));

    // A square norm beyond T would make every diagonal entry negligible.
    const Matrix<T> upper = makeMatrix<T>({{1, 1}, {0, 1}}) * big;
    SquareMatrix<T> U, V;
    EXPECT_TRUE(throwsWith<MathError>([&] { upper.svd(&U, &V); }, where, what));

    // Already diagonal: no sweep needs the norm, and the values are exact.
    const Matrix<T> diagonal = makeMatrix<T>({{1, 0}, {0, 1}}) * big;
    const Vector<T> s = diagonal.svd(&U, &V);
    EXPECT_EQ(s[0], big);
    EXPECT_EQ(s[1], big);
}
