/*
 * Tests the in-place LU decomposition of SquareMatrix for each floating type. luDecomp overwrites
 * the matrix with the packed L and U factors. It also fills an index vector with the row exchanged
 * at each step and returns the permutation's sign, or throws MathError when a pivot fails the
 * tolerance. The edge-case tests fix the exact partial state left after a failure. The sample
 * table drives property tests that rebuild L and U, replay the exchanges on the original and
 * compare. determinant and inverse are checked as callers of the decomposition, luSolve as its
 * consumer, and the int instantiation as refusing all of them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/core/linalg/SquareMatrixTestSupport.h"
#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::make;

namespace {
template <class T> class SquareMatrixLU : public ::testing::Test {};
// Every typed test here runs once per type in FloatTypes, which comes from the included support
// headers.
TYPED_TEST_SUITE(SquareMatrixLU, FloatTypes);

// throwsWith compares the thrown error's where and what strings against these exact texts, so they
// must match the library character for character.
const char* const kLuWhere = "int SquareMatrix<T>::luDecomp(...)";
const char* const kSingular = "This matrix is singular";
const char* const kInverseTrace = "SquareMatrix<T> SquareMatrix<T>::inverse() const";
// Pivot tolerance passed to luDecomp in most tests; the pivots 1e-7 and 1e-6 used below are
// smaller than it and are refused.
const double kTolerance = 2.384185791015625e-6;

// Matrices with their determinants, for the property tests.
struct Sample {
    // Label passed to SCOPED_TRACE, so a failing assertion names its sample.
    const char* name;
    // Rows are read by fromRows, which takes the order from the row count, so each row needs at
    // least that many entries.
    std::vector<std::vector<double>> rows;
    // Expected determinant, compared with a bound proportional to its magnitude so that the small
    // Hilbert value 1/2160 is held to a matching precision.
    double det;
};

// A function-local static builds the table once and shares it between the two loops over the
// samples.
const std::vector<Sample>& samples()
{
    static const std::vector<Sample> s = {
        {"needs a pivot in every column", {{0, 2, 1}, {1, 0, 0}, {3, 1, 4}}, -7},
        {"hilbert 3", {{1, 1.0 / 2, 1.0 / 3}, {1.0 / 2, 1.0 / 3, 1.0 / 4}, {1.0 / 3, 1.0 / 4, 1.0 / 5}},
         1.0 / 2160},
        {"badly scaled rows", {{1e-3, 2e-3, 1e-3}, {400, 100, 300}, {2, -1, 5}}, -2.6},
        {"non-symmetric 4 x 4", {{2, -1, 0, 3}, {4, 1, -2, 0}, {-1, 3, 5, 1}, {0, 2, 1, -3}}, -65},
        {"permutation", {{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}}, -1},
    };
    return s;
}

} // namespace

// An empty matrix decomposes with sign 1 and shrinks a stale index to size 0; a 1 x 1 matrix
// yields index {0} and keeps its value.
TYPED_TEST(SquareMatrixLU, EmptyAndOneByOne)
{
    using T = TypeParam;
    SquareMatrix<T> empty;
    // Pre-filled with two 7s so that the size-0 result proves luDecomp resizes the index rather
    // than appending to it.
    Vector<int> index = make<int>({7, 7});
    EXPECT_EQ(empty.luDecomp(index, T(kTolerance)), 1);
    EXPECT_EQ(index.getSize(), 0);

    SquareMatrix<T> five = makeSquare<T>({{5}});
    EXPECT_EQ(five.luDecomp(index, T(kTolerance)), 1);
    EXPECT_TRUE(sameVector(index, make<int>({0})));
    EXPECT_TRUE(sameMatrix<T>(five, makeMatrix<T>({{5}})));

    // A zero row fails in the scaling step: the matrix is untouched, index already resized.
    SquareMatrix<T> zero = makeSquare<T>({{0}});
    Vector<int> index2;
    EXPECT_TRUE(throwsWith<MathError>([&] { zero.luDecomp(index2, T(kTolerance)); }, kLuWhere,
                                      kSingular));
    EXPECT_EQ(index2.getSize(), 1);
    EXPECT_TRUE(sameMatrix<T>(zero, makeMatrix<T>({{0}})));
}

// For {{0,1},{1,0}} the column-0 pivot is in row 1, so index[0] = 1 and the sign becomes -1.
// index[1] = 1 records that the last step kept its own row. The packed result is a zero multiplier
// under an identity U.
TYPED_TEST(SquareMatrixLU, RowExchangesAndTheSign)
{
    using T = TypeParam;
    Vector<int> index;
    SquareMatrix<T> exchange = makeSquare<T>({{0, 1}, {1, 0}});
    EXPECT_EQ(exchange.luDecomp(index, T(kTolerance)), -1);
    EXPECT_TRUE(sameVector(index, make<int>({1, 1})));
    EXPECT_TRUE(sameMatrix<T>(exchange, makeMatrix<T>({{1, 0}, {0, 1}})));

    // Equal scaled candidates: the later row wins.
    SquareMatrix<T> tie = makeSquare<T>({{1, 0}, {1, 1}});
    EXPECT_EQ(tie.luDecomp(index, T(kTolerance)), -1);
    EXPECT_TRUE(sameVector(index, make<int>({1, 1})));
    EXPECT_TRUE(sameMatrix<T>(tie, makeMatrix<T>({{1, 1}, {1, -1}})));
}

TYPED_TEST(SquareMatrixLU, PivotTolerance)
{
    using T = TypeParam;
    Vector<int> index;
    SquareMatrix<T> m = makeSquare<T>({{2, 0}, {0, 1e-7}});
    // The copy keeps the original values for the second call, which accepts the same 1e-7 pivot
    // because the tolerance is 0.
    SquareMatrix<T> copy(m);
    EXPECT_TRUE(throwsWith<MathError>([&] { m.luDecomp(index, T(kTolerance)); }, kLuWhere, kSingular));
    EXPECT_EQ(copy.luDecomp(index, T(0)), 1);

    // A pivot equal to the tolerance fails too.
    SquareMatrix<T> equal = makeSquare<T>({{1, 0}, {0, 0.25}});
    EXPECT_TRUE(throwsWith<MathError>([&] { equal.luDecomp(index, T(0.25)); }, kLuWhere, kSingular));
    SquareMatrix<T> above = makeSquare<T>({{1, 0}, {0, 0.25}});
    EXPECT_EQ(above.luDecomp(index, T(0.125)), 1);
}

// In {{1,2},{2,4}} both rows scale to 0.5 in column 0, so row 1 wins and the rows swap to
// {{2,4},{1,2}}. The multiplier is 1/2 = 0.5 and the second pivot is 2 - 0.5 * 4 = 0. That pivot
// fails after index[1] is set, leaving {{2,4},{0.5,0}} behind.
TYPED_TEST(SquareMatrixLU, SingularPivotLeavesThePartialDecomposition)
{
    using T = TypeParam;
    Vector<int> index;
    SquareMatrix<T> m = makeSquare<T>({{1, 2}, {2, 4}});
    EXPECT_TRUE(throwsWith<MathError>([&] { m.luDecomp(index, T(kTolerance)); }, kLuWhere, kSingular));
    ASSERT_EQ(index.getSize(), 2);
    EXPECT_EQ(index[0], 1);
    EXPECT_EQ(index[1], 1);
    EXPECT_TRUE(sameMatrix<T>(m, makeMatrix<T>({{2, 4}, {0.5, 0}})));
}

// Every comparison with NaN is false, so no row qualifies as the column-0 pivot; the test checks
// the throw and that column 1 is left untouched.
TYPED_TEST(SquareMatrixLU, NotANumberColumnGivesNoPivotRow)
{
    using T = TypeParam;
    const T nan = std::numeric_limits<T>::quiet_NaN();
    SquareMatrix<T> m(2);
    m(0, 0) = nan;
    m(0, 1) = 1;
    m(1, 0) = nan;
    m(1, 1) = 2;
    Vector<int> index;
    EXPECT_TRUE(throwsWith<MathError>([&] { m.luDecomp(index, T(kTolerance)); }, kLuWhere, kSingular));
    EXPECT_EQ(m(0, 1), T(1));
    EXPECT_EQ(m(1, 1), T(2));
}

TYPED_TEST(SquareMatrixLU, ShallowIndexOfAnotherSizeIsRefused)
{
    using T = TypeParam;
    int storage[3] = {0, 0, 0};
    // A shallow vector views the three external ints and cannot change size, so luDecomp's resize
    // to 2 raises Vector's UsageError.
    Vector<int> index(ShallowView{}, storage, 3);
    SquareMatrix<T> m = makeSquare<T>({{0, 1}, {1, 0}});
    EXPECT_TRUE(throwsWith<UsageError>([&] { m.luDecomp(index, T(kTolerance)); },
                                       "void Vector<T>::setSize(const int)",
                                       "This is a shallow vector (cannot be resized)"));
    // The matrix is unchanged, so the index resize happens before any element is written.
    EXPECT_TRUE(sameMatrix<T>(m, makeMatrix<T>({{0, 1}, {1, 0}})));
}

// A with the recorded exchanges applied in order equals L U, and the sign is the parity.
TYPED_TEST(SquareMatrixLU, FactorsReproduceThePermutedMatrix)
{
    using T = TypeParam;
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.name);
        const SquareMatrix<T> a = fromRows<T>(s.rows);
        const int n = a.getRows();
        SquareMatrix<T> lu(a);
        Vector<int> index;
        const int sign = lu.luDecomp(index, T(kTolerance));

        // Entries strictly below the diagonal are L's multipliers, with L's unit diagonal implied;
        // the diagonal and everything above it belong to U.
        SquareMatrix<T> l(n), u(n);
        l.setIdentity();
        u.setZeros(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) (j < i ? l(i, j) : u(i, j)) = lu(i, j);

        // The original is held in long double so that the permuted reference adds no rounding of
        // its own.
        Matrix<long double> permuted(n, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) permuted(i, j) = a(i, j);
        int exchanges = 0;
        // Exchanges are replayed in step order, row k with row index[k]. Each index[k] must lie in
        // [k, n), since a step picks only among rows not yet eliminated. Only steps with index[k]
        // != k add to the parity: the 2 x 2 exchange matrix has one such step and sign -1.
        for (int k = 0; k < n; ++k) {
            ASSERT_GE(index[k], k);
            ASSERT_LT(index[k], n);
            if (index[k] != k) {
                ++exchanges;
                for (int j = 0; j < n; ++j) std::swap(permuted(k, j), permuted(index[k], j));
            }
        }
        EXPECT_EQ(sign, exchanges % 2 ? -1 : 1);
        // The allowance is 500 times the type's rounding allowance; the determinant bound below is
        // relative, 1e3 times it times |det|.
        EXPECT_TRUE(nearMatrix(productOf<T>(l, u), permuted, 500 * closeTolerance<T>()));
        EXPECT_NEAR(static_cast<double>(a.determinant()), s.det, 1e3 * closeTolerance<T>() * std::fabs(s.det));
    }
}

// determinant returns 1 for an empty matrix, and 0 for a failing pivot (2e-6, a zero row) instead
// of throwing.
TYPED_TEST(SquareMatrixLU, DeterminantEdgeCases)
{
    using T = TypeParam;
    EXPECT_EQ(SquareMatrix<T>().determinant(), T(1));
    EXPECT_EQ(makeSquare<T>({{-3}}).determinant(), T(-3));
    EXPECT_EQ(makeSquare<T>({{2e-6}}).determinant(), T(0));
    EXPECT_EQ(makeSquare<T>({{0, 1}, {1, 0}}).determinant(), T(-1));
    EXPECT_EQ(makeSquare<T>({{1, 0}, {1, 1}}).determinant(), T(1));
    EXPECT_EQ(makeSquare<T>({{1, 2, 3}, {0, 0, 0}, {4, 5, 6}}).determinant(), T(0));
    // The exact determinant is 1e-6, but the first pivot is within the fixed tolerance.
    SquareMatrix<T> nearlySingular;
    nearlySingular.setIdentity(3);
    nearlySingular(0, 0) = T(1e-6);
    EXPECT_EQ(nearlySingular.determinant(), T(0));
    // inverse lets the same singular decomposition escape as MathError, while determinant reported
    // 0 for it.
    EXPECT_TRUE(throwsWith<MathError>([&] { nearlySingular.inverse(); }, kLuWhere, kSingular));
}

// An empty inverse is empty and the exchange matrix is its own inverse. The pivot -2e-6 is refused
// like its positive counterpart, so its magnitude is what gets compared.
TYPED_TEST(SquareMatrixLU, InverseOfSmallMatrices)
{
    using T = TypeParam;
    EXPECT_EQ(SquareMatrix<T>().inverse().getRows(), 0);
    EXPECT_TRUE(sameMatrix<T>(makeSquare<T>({{4}}).inverse(), makeMatrix<T>({{0.25}})));
    const SquareMatrix<T> exchange = makeSquare<T>({{0, 1}, {1, 0}});
    EXPECT_TRUE(sameMatrix<T>(exchange.inverse(), exchange));
    EXPECT_TRUE(throwsWith<MathError>([&] { makeSquare<T>({{-2e-6}}).inverse(); }, kLuWhere, kSingular));
}

// inverse catches the MathError and adds its own signature before rethrowing. The trace therefore
// lists the luDecomp origin as [0] and inverse as [1], with a trace count of 1. The const source
// stays unchanged.
TYPED_TEST(SquareMatrixLU, InverseOfASingularMatrixAddsItsTrace)
{
    using T = TypeParam;
    const SquareMatrix<T> m = makeSquare<T>({{1, 2}, {0, 0}});
    try {
        m.inverse();
        FAIL() << "did not throw";
    } catch (const MathError& e) {
        EXPECT_EQ(e.getWhere(), kLuWhere);
        EXPECT_EQ(e.getWhat(), kSingular);
        EXPECT_EQ(e.getTraceCount(), 1);
        EXPECT_EQ(e.getTrace(), std::string("[0] ") + kLuWhere + "\n[1] " + kInverseTrace);
    }
    EXPECT_TRUE(sameMatrix<T>(m, makeMatrix<T>({{1, 2}, {0, 0}})));
}

TYPED_TEST(SquareMatrixLU, InverseAndSolveOnTheSamples)
{
    using T = TypeParam;
    for (const Sample& s : samples()) {
        SCOPED_TRACE(s.name);
        const SquareMatrix<T> a = fromRows<T>(s.rows);
        const SquareMatrix<T> before(a);
        const int n = a.getRows();
        const SquareMatrix<T> r = a.inverse();
        // inverse works on a copy: the source matrix is unchanged after it.
        EXPECT_TRUE(sameMatrix<T>(a, before));
        Matrix<long double> identity(n, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) identity(i, j) = i == j;
        EXPECT_TRUE(nearMatrix(productOf<T>(a, r), identity, 1e3 * closeTolerance<T>()));

        // luSolve of the unit vectors in turn gives the columns of the inverse.
        SquareMatrix<T> lu(a);
        Vector<int> index;
        lu.luDecomp(index, T(kTolerance));
        for (int i = 0; i < n; ++i) {
            Vector<T> e(n);
            for (int j = 0; j < n; ++j) e[j] = T(j == i);
            // luSolve overwrites e in place with the solution for that unit vector.
            lu.luSolve(e, index);
            // Exact equality is expected, so each column of inverse must come out bitwise equal to
            // this decomposition-and-solve sequence with kTolerance.
            for (int j = 0; j < n; ++j) EXPECT_EQ(e[j], r(j, i));
        }
    }
}

// luSolve checks that b and index both have size n and that index entries are in range: {2,1} has
// the right size but a row 2 outside a 2 x 2, and is refused alike.
TYPED_TEST(SquareMatrixLU, LuSolveRefusesVectorsThatDoNotFit)
{
    using T = TypeParam;
    SquareMatrix<T> lu = makeSquare<T>({{0, 1}, {1, 0}});
    Vector<int> index;
    lu.luDecomp(index, T(kTolerance));
    const std::string where = "void SquareMatrix<T>::luSolve(...) const";
    const std::string what = "Incompatible matrix and vector dimensions";
    Vector<T> shortB = makeVector<T>({1});
    EXPECT_TRUE(throwsWith<SizeError>([&] { lu.luSolve(shortB, index); }, where, what));
    Vector<T> b = makeVector<T>({1, 2});
    EXPECT_TRUE(throwsWith<SizeError>([&] { lu.luSolve(b, make<int>({1})); }, where, what));
    EXPECT_TRUE(throwsWith<SizeError>([&] { lu.luSolve(b, make<int>({2, 1})); }, where, what));
    // None of the three refused calls wrote to b.
    EXPECT_TRUE(sameVector(b, makeVector<T>({1, 2})));
    lu.luSolve(b, index);
    // With the packed exchange factors, solving {{0,1},{1,0}} x = (1,2) gives (2,1).
    EXPECT_TRUE(sameVector(b, makeVector<T>({2, 1})));
}

TEST(SquareMatrixLUInt, RefusedWithTypeError)
{
    const std::string what = "Method not available for type 'int'";
    const std::string luWhere = "int SquareMatrix<int>::luDecomp(...)";
    SquareMatrix<int> m = makeSquare<int>({{1, 2}, {3, 4}});
    Vector<int> index;
    // For int both LU methods throw TypeError before any work; the matrix and index stay as they
    // were.
    EXPECT_TRUE(throwsWith<TypeError>([&] { m.luDecomp(index, 0); }, luWhere, what));
    Vector<int> b = makeVector<int>({1, 2});
    EXPECT_TRUE(throwsWith<TypeError>([&] { m.luSolve(b, index); },
                                      "void SquareMatrix<int>::luSolve(...) const", what));
    // inverse and determinant reach the integer decomposition; nothing adds a trace or turns it into 0.
    for (int which = 0; which < 2; ++which) {
        try {
            if (which == 0)
                m.inverse();
            else
                m.determinant();
            ADD_FAILURE() << "did not throw";
        } catch (const TypeError& e) {
            EXPECT_EQ(e.getWhere(), luWhere);
            EXPECT_EQ(e.getWhat(), what);
            EXPECT_EQ(e.getTraceCount(), 0);
        }
    }
    EXPECT_TRUE(sameMatrix<int>(m, makeMatrix<int>({{1, 2}, {3, 4}})));
}
