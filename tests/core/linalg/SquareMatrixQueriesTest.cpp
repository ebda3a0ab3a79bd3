/*
 * Checks the read-only queries of SquareMatrix over int and the three floating types: diagonal
 * extraction, trace, symmetry, antisymmetry and handedness. It also checks that the inherited
 * Matrix size queries stay callable. Orders 0 and 1 give empty off-diagonals, a trace of 0 for the
 * empty matrix, and true from both symmetry predicates. isRightHanded is shown to rely on a
 * three-element vector product, so any order but 3 throws SizeError.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/core/linalg/SquareMatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
template <class T> class SquareMatrixQueries : public ::testing::Test {};
TYPED_TEST_SUITE(SquareMatrixQueries, SquareNumericTypes);
} // namespace

TYPED_TEST(SquareMatrixQueries, DiagonalsAndTrace)
{
    using T = TypeParam;
    const SquareMatrix<T> m = makeSquare<T>({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    EXPECT_EQ(m.getSize(), 3);
    // For 1..9 filled row by row, the upper diagonal is (0,1),(1,2) = 2,6, the lower is
    // (1,0),(2,1) = 4,8, and the trace is 1 + 5 + 9 = 15.
    EXPECT_TRUE(sameVector(m.getDiagonal(), makeVector<T>({1, 5, 9})));
    EXPECT_TRUE(sameVector(m.getUpperDiagonal(), makeVector<T>({2, 6})));
    EXPECT_TRUE(sameVector(m.getLowerDiagonal(), makeVector<T>({4, 8})));
    EXPECT_EQ(m.trace(), T(15));
    // The size queries of Matrix stay reachable.
    int rows = 0, cols = 0;
    m.getSize(rows, cols);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(m.getSize(2), 3);
}

TYPED_TEST(SquareMatrixQueries, OneByOneAndEmpty)
{
    using T = TypeParam;
    const SquareMatrix<T> one = makeSquare<T>({{-6}});
    EXPECT_EQ(one.getSize(), 1);
    EXPECT_TRUE(sameVector(one.getDiagonal(), makeVector<T>({-6})));
    EXPECT_EQ(one.getUpperDiagonal().getSize(), 0);
    EXPECT_EQ(one.getLowerDiagonal().getSize(), 0);
    EXPECT_EQ(one.trace(), T(-6));
    EXPECT_TRUE(one.isSymmetric());
    EXPECT_TRUE(one.isAntisymmetric());

    const SquareMatrix<T> empty;
    EXPECT_EQ(empty.getSize(), 0);
    EXPECT_EQ(empty.getDiagonal().getSize(), 0);
    EXPECT_EQ(empty.getUpperDiagonal().getSize(), 0);
    EXPECT_EQ(empty.getLowerDiagonal().getSize(), 0);
    EXPECT_EQ(empty.trace(), T(0));
    EXPECT_TRUE(empty.isSymmetric());
    EXPECT_TRUE(empty.isAntisymmetric());
}

TYPED_TEST(SquareMatrixQueries, SymmetryTests)
{
    using T = TypeParam;
    // The diagonal is not examined by the antisymmetry test.
    const SquareMatrix<T> anti = makeSquare<T>({{5, 1}, {-1, 7}});
    // Off-diagonals 1 and -1 negate each other, so the nonzero diagonal 5, 7 still passes the
    // antisymmetry test.
    EXPECT_TRUE(anti.isAntisymmetric());
    EXPECT_FALSE(anti.isSymmetric());
    const SquareMatrix<T> sym = makeSquare<T>({{0, 1}, {1, 0}});
    EXPECT_TRUE(sym.isSymmetric());
    EXPECT_FALSE(sym.isAntisymmetric());
    EXPECT_TRUE(makeSquare<T>({{1, 2, 3}, {2, 4, 5}, {3, 5, 6}}).isSymmetric());
    // Only (2,1) = 6 differs from (1,2) = 5, and that one pair is enough to fail.
    EXPECT_FALSE(makeSquare<T>({{1, 2, 3}, {2, 4, 5}, {3, 6, 6}}).isSymmetric());
    EXPECT_TRUE(makeSquare<T>({{0, 0}, {0, 0}}).isAntisymmetric());
}

TYPED_TEST(SquareMatrixQueries, NotANumberBreaksSymmetry)
{
    using T = TypeParam;
    if constexpr (std::is_floating_point_v<T>) {
        SquareMatrix<T> m = makeSquare<T>({{1, 0}, {0, 1}});
        // NaN compares unequal to everything, itself included, so neither the equal-pair nor the
        // negated-pair test holds.
        m(0, 1) = m(1, 0) = std::numeric_limits<T>::quiet_NaN();
        EXPECT_FALSE(m.isSymmetric());
        EXPECT_FALSE(m.isAntisymmetric());
    }
}

TYPED_TEST(SquareMatrixQueries, Orientation)
{
    using T = TypeParam;
    SquareMatrix<T> identity;
    identity.setIdentity(3);
    EXPECT_TRUE(identity.isRightHanded());
    // Exchanging the first two rows of the identity reverses orientation; the cyclic row
    // permutation on the line after next keeps it.
    EXPECT_FALSE(makeSquare<T>({{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}).isRightHanded());
    EXPECT_TRUE(makeSquare<T>({{1, 0, 0}, {2, 0, 0}, {3, 0, 1}}).isRightHanded());
    EXPECT_TRUE(makeSquare<T>({{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}).isRightHanded());

    const char* where = "Vector vectorProduct(const Vector&) const";
    const char* what = "At least one vector have a size different from 3";
    // Orders 0, 1, 2 and 4 all fail with the vector product's size message, so the size check is
    // made there rather than by isRightHanded itself.
    for (int n : {0, 1, 2, 4}) {
        SCOPED_TRACE(n);
        SquareMatrix<T> m;
        m.setIdentity(n);
        EXPECT_TRUE(throwsWith<SizeError>([&] { m.isRightHanded(); }, where, what));
    }
}
