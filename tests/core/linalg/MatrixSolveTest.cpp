/*
 * Tests the pseudo-inverse and least-squares solve of Matrix. For the floating types, the
 * pseudo-inverse is checked against the Penrose conditions, computed in long double, on a table of
 * shapes and ranks, and solve is compared with the pseudo-inverse applied to the right-hand side.
 * The error tests follow failures of svd up through pinverse and solve, each of which adds one
 * trace entry naming itself. They also check which element types each method refuses. Tolerances
 * scale with unitRoundoff of the element type.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeinfo>

#include "core/linalg/Matrix.h"
#include "core/linalg/SquareMatrix.h"
#include "tests/core/linalg/DecompositionTestSupport.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
template <class T> class MatrixSolve : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixSolve, FloatTypes);

using OwnRefusalTypes = ::testing::Types<bool, short, unsigned short, int, unsigned int>;
template <class T> class MatrixPinverseRefused : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixPinverseRefused, OwnRefusalTypes);

template <class T> class MatrixSolveNonReal : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixSolveNonReal, IntegralTypes);

// Runs f, which must throw exactly an Exception (not a subclass) with the given texts and a
// single trace entry.
template <class F>
::testing::AssertionResult throwsTraced(F&& f, const std::string& where, const std::string& what,
                                        const std::string& traced)
{
    try {
        f();
    } catch (const Exception& e) {
        // typeid of the caught reference gives its dynamic type, so a TypeError or SizeError fails
        // here even though the Exception handler catches it.
        if (typeid(e) != typeid(Exception))
            return ::testing::AssertionFailure() << "threw " << typeid(e).name();
        if (e.getWhere() != where || e.getWhat() != what)
            return ::testing::AssertionFailure()
                   << "threw where \"" << e.getWhere() << "\" what \"" << e.getWhat() << "\"";
        // The trace lists the throwing function as [0] and the one added caller as [1], on
        // separate lines.
        if (e.getTraceCount() != 1 || e.getTrace() != "[0] " + where + "\n[1] " + traced)
            return ::testing::AssertionFailure() << "trace \"" << e.getTrace() << "\"";
        return ::testing::AssertionSuccess();
    }
    // Reached only when f returns normally, because an exception outside the Exception hierarchy
    // propagates out.
    return ::testing::AssertionFailure() << "did not throw";
}

template <class T>
void expectVector(const Vector<T>& v, std::initializer_list<double> expected, long double tol)
{
    ASSERT_EQ(v.getSize(), static_cast<int>(expected.size()));
    int i = 0;
    for (double x : expected)
        EXPECT_NEAR(v[i++], x, tol) << "element " << i - 1;
}

// One table row: an n x p matrix of the given rank, drawn from seed.
struct Case {
    const char* name;
    int n, p, rank;
    std::uint32_t seed;
};

const Case pinverseCases[] = {
    {"1x1", 1, 1, 1, 31},   {"3x3", 3, 3, 3, 32},          {"3x3 rank 2", 3, 3, 2, 33},
    {"5x3", 5, 3, 3, 34},   {"5x3 rank 1", 5, 3, 1, 35},   {"8x8 rank 5", 8, 8, 5, 36},
    {"12x4", 12, 4, 4, 37}, {"12x4 rank 2", 12, 4, 2, 38}, {"20x20", 20, 20, 20, 39},
};
} // namespace

TYPED_TEST(MatrixSolve, SmallExamples)
{
    using T = TypeParam;
    const long double tol = 16 * unitRoundoff<T>();
    const Matrix<T> column = makeMatrix<T>({{1}, {1}});
    // [[1], [1]] has the pseudo-inverse [0.5, 0.5], so solving with b = (1, 3) gives 0.5 + 1.5 =
    // 2.
    const Matrix<T> pinv = column.pinverse();
    ASSERT_EQ(pinv.getRows(), 1);
    ASSERT_EQ(pinv.getCols(), 2);
    EXPECT_NEAR(pinv(0, 0), 0.5, tol);
    EXPECT_NEAR(pinv(0, 1), 0.5, tol);
    expectVector(column.solve(makeVector<T>({1, 3})), {2}, tol);

    // The zero singular value is dropped.
    const Matrix<T> p2 = makeMatrix<T>({{1, 0}, {0, 0}}).pinverse();
    EXPECT_LE(maxDifference(p2, makeMatrix<T>({{1, 0}, {0, 0}})), tol);

    // The third row is zero, so the least-squares answer ignores b's 3 and gives (1, 2).
    expectVector(makeMatrix<T>({{1, 0}, {0, 1}, {0, 0}}).solve(makeVector<T>({1, 2, 3})), {1, 2},
                 tol);
}

TYPED_TEST(MatrixSolve, ZeroMatrix)
{
    using T = TypeParam;
    Matrix<T> a(3, 2);
    a.setZeros();
    // Every singular value of a zero matrix is dropped, so the pseudo-inverse and the solution are
    // exactly zero, with tolerance 0.
    const Matrix<T> pinv = a.pinverse();
    ASSERT_EQ(pinv.getRows(), 2);
    ASSERT_EQ(pinv.getCols(), 3);
    EXPECT_EQ(maxAbs(pinv), 0);
    expectVector(a.solve(makeVector<T>({1, 2, 3})), {0, 0}, 0);
}

TYPED_TEST(MatrixSolve, NoColumns)
{
    using T = TypeParam;
    const Matrix<T> a(3, 0);
    // A 3x0 matrix has a 0x3 pseudo-inverse and an empty solution.
    const Matrix<T> pinv = a.pinverse();
    EXPECT_EQ(pinv.getRows(), 0);
    EXPECT_EQ(pinv.getCols(), 3);
    EXPECT_EQ(a.solve(makeVector<T>({1, 2, 3})).getSize(), 0);
}

TYPED_TEST(MatrixSolve, PenroseIdentitiesOnATable)
{
    using T = TypeParam;
    for (const Case& c : pinverseCases) {
        SCOPED_TRACE(c.name);
        // A rank below min(n, p) needs a generated rank-deficient matrix; otherwise a random full
        // matrix is used.
        const Matrix<T> a = c.rank < std::min(c.n, c.p)
                                ? randomMatrixOfRank<T>(c.n, c.p, c.rank, c.seed)
                                : randomMatrix<T>(c.n, c.p, c.seed);
        const Matrix<T> x = a.pinverse();
        ASSERT_EQ(x.getRows(), c.p);
        ASSERT_EQ(x.getCols(), c.n);
        // Products are formed in long double so that their own rounding adds little to the error
        // being measured.
        const Matrix<long double> A = widened(a), X = widened(x);
        const Matrix<long double> ax = productOf(A, X), xa = productOf(X, A);
        // Rank-deficient inputs amplify rounding by the ratio of the extreme kept values.
        const long double tol = 1e3 * (c.n + c.p) * unitRoundoff<T>();
        // The Penrose conditions: A X A = A and X A X = X, with AX and XA symmetric.
        EXPECT_LT(maxDifference(productOf(ax, A), A), tol * std::max(1.0L, maxAbs(A)));
        EXPECT_LT(maxDifference(productOf(xa, X), X), tol * std::max(1.0L, maxAbs(X)));
        EXPECT_LT(maxDifference(ax, transposeOf(ax)), tol);
        EXPECT_LT(maxDifference(xa, transposeOf(xa)), tol);
        if (c.rank == c.p) { // full column rank: a left inverse
            Matrix<long double> identity(c.p, c.p);
            for (int i = 0; i < c.p; ++i)
                for (int j = 0; j < c.p; ++j)
                    identity(i, j) = i == j;
            EXPECT_LT(maxDifference(xa, identity), tol);
        }
        // solve gives the pseudo-inverse applied to b.
        Vector<T> b(c.n);
        for (int i = 0; i < c.n; ++i)
            b[i] = static_cast<T>(0.5 * i - 1);
        const Vector<T> solved = a.solve(b);
        ASSERT_EQ(solved.getSize(), c.p);
        for (int j = 0; j < c.p; ++j) {
            // The expected value is X times b in long double, and the tolerance is scaled by n for
            // the n terms summed.
            long double expected = 0;
            for (int i = 0; i < c.n; ++i)
                expected += X(j, i) * b[i];
            EXPECT_NEAR(solved[j], expected, tol * std::max(1.0L, maxAbs(X)) * c.n) << j;
        }
    }
}

TYPED_TEST(MatrixSolve, LeastSquaresSolutionOfAnOverdeterminedSystem)
{
    using T = TypeParam;
    // Fit y = 1 + 2 x through noisy points: the normal equations give (1.06, 1.99).
    const Matrix<T> a = makeMatrix<T>({{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}});
    // For the 5 points, sum x = 10, sum x^2 = 30, sum y = 25.2 and sum xy = 70.3. Solving 5c + 10m
    // = 25.2 and 10c + 30m = 70.3 gives c = 53 / 50 and m = 99.5 / 50.
    const Vector<T> b = makeVector<T>({1.2, 2.9, 5.1, 6.8, 9.2});
    // (b holds double values, so long double meets the decimal results to double accuracy)
    expectVector(a.solve(b), {1.06, 1.99}, 1e3 * unitRoundoff<T>() + 1e-14L);
}

TYPED_TEST(MatrixSolve, ErrorsAndTraces)
{
    using T = TypeParam;
    const Matrix<T> wide = makeMatrix<T>({{1, 2, 3}, {4, 5, 6}});
    // A 2x3 matrix has more columns than rows, which svd refuses. pinverse and solve each pass the
    // error on with their own trace entry.
    EXPECT_TRUE(throwsTraced([&] { wide.pinverse(); }, "Vector<T> Matrix<T>::svd(...) const",
                             "Cannot perform svd of (n,p) matrix with p > n",
                             "Matrix<T> Matrix<T>::pinverse() const"));
    EXPECT_TRUE(throwsTraced(
        [&] {
            wide.solve(makeVector<T>({1, 2}));
        },
        "Vector<T> Matrix<T>::svd(...) const", "Cannot perform svd of (n,p) matrix with p > n",
        "Vector<T> Matrix<T>::solve(...) const"));
    // The size of b is found by the dot product and passes unchanged.
    const Matrix<T> tall = makeMatrix<T>({{1, 0}, {0, 1}, {1, 1}});
    // b has 2 entries for 3 rows, so the scalar product raises a SizeError, and solve adds no
    // trace entry to it.
    try {
        tall.solve(makeVector<T>({1, 2}));
        ADD_FAILURE() << "did not throw";
    } catch (const SizeError& e) {
        EXPECT_EQ(e.getWhere(), "T Vector<T>::scalarProduct(const Vector&) const");
        EXPECT_EQ(e.getWhat(), "The two vectors have different sizes");
        EXPECT_EQ(e.getTraceCount(), 0);
    }
    // With every singular value dropped the size of b is never tested.
    Matrix<T> zero(3, 2);
    zero.setZeros();
    // All singular values are dropped, so the 1-entry b is never used and the result has 2
    // entries.
    EXPECT_EQ(zero.solve(makeVector<T>({1})).getSize(), 2);
    // A non-finite entry reaches the caller through the trace as well.
    Matrix<T> bad = makeMatrix<T>({{1}, {2}});
    bad(1, 0) = std::numeric_limits<T>::infinity();
    EXPECT_TRUE(throwsTraced([&] { bad.pinverse(); }, "Vector<T> Matrix<T>::svd(...) const",
                             "Cannot perform svd of a matrix with a NaN or infinite entry",
                             "Matrix<T> Matrix<T>::pinverse() const"));
    EXPECT_TRUE(throwsTraced(
        [&] {
            bad.solve(makeVector<T>({1, 2}));
        },
        "Vector<T> Matrix<T>::svd(...) const",
        "Cannot perform svd of a matrix with a NaN or infinite entry",
        "Vector<T> Matrix<T>::solve(...) const"));
}

TYPED_TEST(MatrixPinverseRefused, PinverseThrowsItsOwnTypeError)
{
    using T = TypeParam;
    const std::string type = typeName<T>();
    const Matrix<T> a = makeMatrix<T>({{1, 0}, {0, 1}});
    // pinverse refuses these types itself, as an untraced TypeError.
    EXPECT_TRUE(throwsWith<TypeError>([&] { a.pinverse(); },
                                      "Matrix<" + type + "> Matrix<" + type + ">::pinverse() const",
                                      "Method not available for type '" + type + "'"));
}

TYPED_TEST(MatrixSolveNonReal, SolveRethrowsTheSvdTypeError)
{
    using T = TypeParam;
    const std::string type = typeName<T>();
    const Matrix<T> a = makeMatrix<T>({{1, 0}, {0, 1}});
    // For integral types, svd's type message comes up through solve as a plain Exception with one
    // trace entry.
    EXPECT_TRUE(throwsTraced(
        [&] {
            a.solve(makeVector<T>({1, 1}));
        },
        "Matrix<" + type + "> Matrix<" + type + ">::svd(...) const",
        "Method not available for type '" + type + "'", "Vector<T> Matrix<T>::solve(...) const"));
}

TEST(MatrixSolveEightBit, PinverseRethrowsTheSvdTypeError)
{
    // For char and unsigned char the refusal comes from svd, traced through pinverse.
    EXPECT_TRUE(throwsTraced(
        [] { makeMatrix<char>({{1}}).pinverse(); }, "Matrix<char> Matrix<char>::svd(...) const",
        "Method not available for type 'char'", "Matrix<T> Matrix<T>::pinverse() const"));
    EXPECT_TRUE(throwsTraced([] { makeMatrix<unsigned char>({{1}}).pinverse(); },
                             "Matrix<unsigned char> Matrix<unsigned char>::svd(...) const",
                             "Method not available for type 'unsigned char'",
                             "Matrix<T> Matrix<T>::pinverse() const"));
}
