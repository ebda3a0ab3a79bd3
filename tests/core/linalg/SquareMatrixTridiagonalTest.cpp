/*
 * Tests the static tridiagonal and cyclic tridiagonal solvers and the member tridiagInverse for
 * the floating types. Each takes a main diagonal d of size n, an upper off-diagonal u and a lower
 * l of at least n - 1 entries. Results are checked against dense matrices built with
 * setTridiagonal, comparing products with the right-hand side or with the identity. Failure tests
 * fix the error type and message for zero pivots, singular cyclic systems and vectors that do not
 * fit. A refused size leaves every input unchanged, while a pivot failure can leave partial state.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/core/linalg/SquareMatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
template <class T> class SquareMatrixTridiagonal : public ::testing::Test {};
TYPED_TEST_SUITE(SquareMatrixTridiagonal, FloatTypes);

const char* const kSolveWhere = "void SquareMatrix<T>::tridiagSolve(...)";
const char* const kInverseWhere = "void SquareMatrix<T>::tridiagInverse(...)";
const char* const kCyclicWhere = "void SquareMatrix<T>::cyclicTridiagSolve(...)";
const char* const kNullPivot = "Null pivoting element found.";
const char* const kDimensions = "Incompatible matrix and vector dimensions";

// The dense cyclic tridiagonal matrix: corners alpha at (n - 1, 0) and beta at (0, n - 1).
template <class T>
SquareMatrix<T> denseCyclic(const Vector<T>& d, const Vector<T>& u, const Vector<T>& l, T alpha, T beta)
{
    SquareMatrix<T> a(d.getSize());
    a.setTridiagonal(d, u, l);
    // Adds to what setTridiagonal placed there: for n = 2 the corners are the positions of l[0]
    // and u[0], so alpha and beta add onto them.
    a(d.getSize() - 1, 0) += alpha;
    a(0, d.getSize() - 1) += beta;
    return a;
}

template <class T> Matrix<T> column(const Vector<T>& v)
{
    // Wraps the vector as a Matrix so that nearMatrix and productOf, which take matrices, can
    // compare solutions.
    return Matrix<T>(v, false);
}
} // namespace

TYPED_TEST(SquareMatrixTridiagonal, SolveSmallSystems)
{
    using T = TypeParam;
    Vector<T> x = makeVector<T>({3, 3});
    // With d = 2 and u = l = 1 each row reads 2x0 + x1 = 3 and x0 + 2x1 = 3, so x = (1, 1).
    SquareMatrix<T>::tridiagSolve(x, makeVector<T>({2, 2}), makeVector<T>({1}), makeVector<T>({1}));
    EXPECT_TRUE(nearMatrix(column(x), column(makeVector<T>({1, 1})), closeTolerance<T>()));

    Vector<T> one = makeVector<T>({3});
    // For n = 1 both off-diagonals are empty and x becomes 3 / 4.
    SquareMatrix<T>::tridiagSolve(one, makeVector<T>({4}), Vector<T>(), Vector<T>());
    EXPECT_EQ(one[0], T(3) / T(4));
}

TYPED_TEST(SquareMatrixTridiagonal, SolveMatchesTheDenseMatrix)
{
    using T = TypeParam;
    const Vector<T> d = makeVector<T>({4, -5, 6, 3, 7});
    const Vector<T> u = makeVector<T>({1, 2, -1, 0.5});
    const Vector<T> l = makeVector<T>({-2, 1, 3, 1});
    const Vector<T> b = makeVector<T>({1, 2, 3, 4, 5});
    Vector<T> x(b);
    SquareMatrix<T>::tridiagSolve(x, d, u, l);
    SquareMatrix<T> a(5);
    a.setTridiagonal(d, u, l);
    // Checked through the residual A x against b, with no separately computed reference solution.
    EXPECT_TRUE(nearMatrix(productOf<T>(a, column(x)), column(b), 10 * closeTolerance<T>()));
}

TYPED_TEST(SquareMatrixTridiagonal, PivotThresholdIsThePerTypeEpsilon)
{
    using T = TypeParam;
    Vector<T> x = makeVector<T>({3, 5});
    const auto solve = [&] {
        SquareMatrix<T>::tridiagSolve(x, makeVector<T>({1e-16, 1}), makeVector<T>({1}),
                                      makeVector<T>({1}));
    };
    if constexpr (std::is_same_v<T, long double>) {
        solve(); // 1e-16 is above the long double threshold of 1e-18
        EXPECT_TRUE(std::isfinite(x[0]));
    } else {
        EXPECT_TRUE(throwsWith<MathError>(solve, kSolveWhere, kNullPivot));
        // The first pivot fails before anything is written to x.
        EXPECT_TRUE(sameVector(x, makeVector<T>({3, 5})));
    }

    // The second pivot 1 - 1 * 1 is zero.
    Vector<T> y = makeVector<T>({3, 5});
    EXPECT_TRUE(throwsWith<MathError>(
        [&] {
            SquareMatrix<T>::tridiagSolve(y, makeVector<T>({1, 1}), makeVector<T>({1}),
                                          makeVector<T>({1}));
        },
        kSolveWhere, kNullPivot));
    // Failing at the second pivot leaves the right-hand side's first entry unwritten.
    EXPECT_EQ(y[0], T(3));
}

TYPED_TEST(SquareMatrixTridiagonal, Inverse)
{
    using T = TypeParam;
    SquareMatrix<T> m;
    // d = (2, 2), u = (1), l = (0) is {{2,1},{0,2}}, whose inverse has (0,1) = -1/(2 * 2) = -0.25.
    m.tridiagInverse(makeVector<T>({2, 2}), makeVector<T>({1}), makeVector<T>({0}));
    EXPECT_TRUE(sameMatrix<T>(m, makeMatrix<T>({{0.5, -0.25}, {0, 0.5}})));

    const Vector<T> d = makeVector<T>({4, -5, 6, 3});
    const Vector<T> u = makeVector<T>({1, 2, -1});
    const Vector<T> l = makeVector<T>({-2, 1, 3});
    m.tridiagInverse(d, u, l);
    SquareMatrix<T> a(4);
    a.setTridiagonal(d, u, l);
    Matrix<long double> identity(4, 4);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) identity(i, j) = i == j;
    // Both products are checked, so the result must be a left and a right inverse.
    EXPECT_TRUE(nearMatrix(productOf<T>(a, m), identity, 10 * closeTolerance<T>()));
    EXPECT_TRUE(nearMatrix(productOf<T>(m, a), identity, 10 * closeTolerance<T>()));
}

// The zero pivot raises the base class, not a MathError, after the resize.
TYPED_TEST(SquareMatrixTridiagonal, InverseZeroPivotThrowsTheBaseException)
{
    using T = TypeParam;
    // d = (1, 1) and u = l = 1 give the second pivot 1 - 1 * 1 = 0. The failure comes after m is
    // resized from 1 x 1 to 2 x 2, and its message extends the solver's.
    SquareMatrix<T> m(1);
    bool caught = false;
    try {
        m.tridiagInverse(makeVector<T>({1, 1}), makeVector<T>({1}), makeVector<T>({1}));
    } catch (const MathError&) {
        ADD_FAILURE() << "threw a MathError";
    } catch (const Exception& e) {
        caught = true;
        EXPECT_EQ(e.getWhere(), kInverseWhere);
        EXPECT_EQ(e.getWhat(), "Null pivoting element found. Try another inversion method.");
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(m.getRows(), 2);
    EXPECT_EQ(m.getCols(), 2);
}

TYPED_TEST(SquareMatrixTridiagonal, CyclicSolve)
{
    using T = TypeParam;
    Vector<T> x = makeVector<T>({6, 6, 6});
    // Diagonal 4 plus off-diagonals and corners of 1 make every row sum to 6, so the right-hand
    // side 6, 6, 6 gives x = (1, 1, 1).
    SquareMatrix<T>::cyclicTridiagSolve(x, makeVector<T>({4, 4, 4}), makeVector<T>({1, 1}),
                                        makeVector<T>({1, 1}), T(1), T(1));
    EXPECT_TRUE(nearMatrix(column(x), column(makeVector<T>({1, 1, 1})), closeTolerance<T>()));
}

// Non-symmetric systems against a dense LU solve of the full matrix.
TYPED_TEST(SquareMatrixTridiagonal, CyclicSolveMatchesTheDenseSolve)
{
    using T = TypeParam;
    struct Case {
        Vector<T> d, u, l, b;
        T alpha, beta;
    };
    // The second case has n = 2, where the corners add onto u[0] and l[0] in the dense matrix.
    const Case cases[] = {
        {makeVector<T>({5, 6, -7, 4, 8}), makeVector<T>({1, -2, 0.5, 3}),
         makeVector<T>({2, 1, -1, -0.5}), makeVector<T>({1, -2, 3, 0, 5}), T(1.5), T(-2)},
        {makeVector<T>({3, 4}), makeVector<T>({1}), makeVector<T>({-1}), makeVector<T>({2, 7}), T(0.5),
         T(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d.getSize());
        Vector<T> x(c.b);
        SquareMatrix<T>::cyclicTridiagSolve(x, c.d, c.u, c.l, c.alpha, c.beta);

        const SquareMatrix<T> a = denseCyclic(c.d, c.u, c.l, c.alpha, c.beta);
        Vector<T> dense(c.b);
        SquareMatrix<T> lu(a);
        Vector<int> index;
        // Tolerance 0 lets the dense reference accept any nonzero pivot.
        lu.luDecomp(index, T(0));
        lu.luSolve(dense, index);
        EXPECT_TRUE(nearMatrix(column(x), column(dense), 10 * closeTolerance<T>()));
        // The solver must agree with the dense solve and also give a small residual against b.
        EXPECT_TRUE(nearMatrix(productOf<T>(a, column(x)), column(c.b), 10 * closeTolerance<T>()));
    }
}

TYPED_TEST(SquareMatrixTridiagonal, CyclicSolveFailures)
{
    using T = TypeParam;
    // d[0] = 0: the first inner solve fails before the corner ratio is used.
    Vector<T> x = makeVector<T>({1, 2, 3});
    EXPECT_TRUE(throwsWith<MathError>(
        [&] {
            SquareMatrix<T>::cyclicTridiagSolve(x, makeVector<T>({0, 4, 4}), makeVector<T>({1, 1}),
                                                makeVector<T>({1, 1}), T(1), T(1));
        },
        kSolveWhere, kNullPivot));

    // A singular cyclic matrix (its last two rows are equal) whose inner solves pass: only the
    // correction's denominator fails, exactly 0 in every type.
    Vector<T> y = makeVector<T>({1, 2, 3});
    EXPECT_TRUE(throwsWith<MathError>(
        [&] {
            SquareMatrix<T>::cyclicTridiagSolve(y, makeVector<T>({-2, -2, -2}), makeVector<T>({-2, -2}),
                                                makeVector<T>({-2, -2}), T(-2), T(-1));
        },
        kCyclicWhere, "Singular cyclic tridiagonal matrix."));
}

// Diagonals that would make the solvers step outside their vectors are refused unchanged.
TYPED_TEST(SquareMatrixTridiagonal, VectorsThatDoNotFitAreRefused)
{
    using T = TypeParam;
    const Vector<T> none;
    const Vector<T> d = makeVector<T>({2, 2, 2});
    const Vector<T> o2 = makeVector<T>({1, 1});
    const Vector<T> o1 = makeVector<T>({1});
    Vector<T> x = makeVector<T>({1, 2, 3});
    Vector<T> shortX = makeVector<T>({1, 2});

    // Refused in turn: an empty d, a short u, a short l, a short x, then the cyclic solver with a
    // short x and with empty vectors; x is never modified.
    EXPECT_TRUE(throwsWith<SizeError>([&] { SquareMatrix<T>::tridiagSolve(x, none, none, none); },
                                      kSolveWhere, kDimensions));
    EXPECT_TRUE(throwsWith<SizeError>([&] { SquareMatrix<T>::tridiagSolve(x, d, o1, o2); },
                                      kSolveWhere, kDimensions));
    EXPECT_TRUE(throwsWith<SizeError>([&] { SquareMatrix<T>::tridiagSolve(x, d, o2, o1); },
                                      kSolveWhere, kDimensions));
    EXPECT_TRUE(throwsWith<SizeError>([&] { SquareMatrix<T>::tridiagSolve(shortX, d, o2, o2); },
                                      kSolveWhere, kDimensions));
    EXPECT_TRUE(throwsWith<SizeError>(
        [&] { SquareMatrix<T>::cyclicTridiagSolve(shortX, d, o2, o2, T(1), T(1)); }, kCyclicWhere,
        kDimensions));
    EXPECT_TRUE(throwsWith<SizeError>(
        [&] { SquareMatrix<T>::cyclicTridiagSolve(x, none, none, none, T(1), T(1)); }, kCyclicWhere,
        kDimensions));
    EXPECT_TRUE(sameVector(x, makeVector<T>({1, 2, 3})));

    SquareMatrix<T> m = makeSquare<T>({{7}});
    // Size checks run before the resize, so m stays the 1 x 1 {{7}}, unlike the pivot failure
    // above.
    EXPECT_TRUE(throwsWith<SizeError>([&] { m.tridiagInverse(d, o1, o2); }, kInverseWhere, kDimensions));
    EXPECT_TRUE(throwsWith<SizeError>([&] { m.tridiagInverse(none, none, none); }, kInverseWhere,
                                      kDimensions));
    EXPECT_TRUE(sameMatrix<T>(m, makeMatrix<T>({{7}})));

    // Longer off-diagonals and right-hand sides are read only as far as needed.
    Vector<T> longX = makeVector<T>({3, 3, 99});
    // The order comes from d, so n = 2: the first two entries solve to 1, and x's third entry 99
    // and the longer off-diagonals are left unread.
    SquareMatrix<T>::tridiagSolve(longX, makeVector<T>({2, 2}), o2, o2);
    EXPECT_TRUE(nearMatrix(column(longX), column(makeVector<T>({1, 1, 99})), closeTolerance<T>()));
}

TEST(SquareMatrixTridiagonalInt, RefusedWithTypeError)
{
    const std::string what = "Method not available for type 'int'";
    const Vector<int> d = makeVector<int>({2, 2});
    const Vector<int> o = makeVector<int>({1});
    Vector<int> x = makeVector<int>({3, 3});
    // Each int call throws TypeError before touching its outputs, so x and m's order stay as they
    // were.
    EXPECT_TRUE(throwsWith<TypeError>([&] { SquareMatrix<int>::tridiagSolve(x, d, o, o); },
                                      "void SquareMatrix<int>::tridiagSolve(...)", what));
    EXPECT_TRUE(throwsWith<TypeError>(
        [&] { SquareMatrix<int>::cyclicTridiagSolve(x, d, o, o, 1, 1); },
        "void SquareMatrix<int>::cyclicTridiagSolve(...)", what));
    SquareMatrix<int> m(1);
    EXPECT_TRUE(throwsWith<TypeError>([&] { m.tridiagInverse(d, o, o); },
                                      "void SquareMatrix<int>::tridiagInverse(...)", what));
    EXPECT_EQ(m.getRows(), 1);
    EXPECT_TRUE(sameVector(x, makeVector<int>({3, 3})));
}
