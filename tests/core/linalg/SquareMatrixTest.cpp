/*
 * Tests construction, sizing, copying, conversion and initialisation of SquareMatrix, the
 * structural tests over ElementTypes and the numeric ones over int and the floating types. The
 * square invariant is enforced through setSize. A request with distinct row and column counts,
 * through the derived or the base reference, by assignment or by setZeros, throws SizeError and
 * leaves size, data and storage address unchanged. Numeric tests cover the identity, zero, ones
 * and Hilbert initialisers and the quaternion rotation constructor. Compile-time checks show that
 * bool, short and char instantiations lack these members.
 */
#include "core/linalg/SquareMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/core/linalg/SquareMatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
template <class T> class SquareMatrixAll : public ::testing::Test {};
TYPED_TEST_SUITE(SquareMatrixAll, ElementTypes);

template <class T> class SquareMatrixNumeric : public ::testing::Test {};
TYPED_TEST_SUITE(SquareMatrixNumeric, SquareNumericTypes);

const char* const kSetSizeWhere = "void SquareMatrix<T>::setSize(const int, const int)";
const char* const kSetSizeWhat = "Arguments n and p have distinct values.";

// Goes through a Matrix and the conversion constructor, so every test using it also exercises that
// conversion.
template <class T> SquareMatrix<T> make2x2(double a, double b, double c, double d)
{
    return SquareMatrix<T>(makeMatrix<T>({{a, b}, {c, d}}));
}
} // namespace

TYPED_TEST(SquareMatrixAll, ConstructionAndResizing)
{
    using T = TypeParam;
    const SquareMatrix<T> empty;
    EXPECT_EQ(empty.getRows(), 0);
    EXPECT_EQ(empty.getCols(), 0);

    SquareMatrix<T> s(3);
    EXPECT_EQ(s.getRows(), 3);
    EXPECT_EQ(s.getCols(), 3);
    s.setSize(4, 4);
    EXPECT_EQ(s.getRows(), 4);
    s.setSize(2);
    EXPECT_EQ(s.getCols(), 2);
    EXPECT_EQ(SquareMatrix<T>(0).getRows(), 0);
}

TYPED_TEST(SquareMatrixAll, NonSquareSizeIsRefusedAndNothingChanges)
{
    using T = TypeParam;
    SquareMatrix<T> s = make2x2<T>(1, 0, 1, 1);
    // Row 0's storage address is kept to show the refused resize did not reallocate.
    const T* row0 = s[0].getData();
    EXPECT_TRUE(throwsWith<SizeError>([&] { s.setSize(3, 4); }, kSetSizeWhere, kSetSizeWhat));
    Matrix<T>& base = s;
    // Through a Matrix<T>& the call still reports SquareMatrix's setSize, so the base-class path
    // reaches the square check too.
    EXPECT_TRUE(throwsWith<SizeError>([&] { base.setSize(2, 3); }, kSetSizeWhere, kSetSizeWhat));
    EXPECT_EQ(s.getRows(), 2);
    EXPECT_EQ(s.getCols(), 2);
    EXPECT_EQ(s[0].getData(), row0);
    EXPECT_TRUE(sameMatrix<T>(s, makeMatrix<T>({{1, 0}, {1, 1}})));
}

TYPED_TEST(SquareMatrixAll, SetSizeAtTheCurrentOrderKeepsValues)
{
    using T = TypeParam;
    SquareMatrix<T> s = make2x2<T>(1, 0, 0, 1);
    s.setSize(2, 2);
    s.setSize(2);
    EXPECT_TRUE(sameMatrix<T>(s, makeMatrix<T>({{1, 0}, {0, 1}})));
}

TYPED_TEST(SquareMatrixAll, ConversionFromMatrix)
{
    using T = TypeParam;
    const Matrix<T> m = makeMatrix<T>({{1, 0, 1}, {0, 1, 0}, {1, 1, 0}});
    const SquareMatrix<T> s(m);
    EXPECT_TRUE(sameMatrix<T>(s, m));
    // Distinct row addresses show that conversion copies the elements instead of sharing the
    // source's storage.
    EXPECT_NE(s[0].getData(), m[0].getData());

    const SquareMatrix<T> empty{Matrix<T>()};
    EXPECT_EQ(empty.getRows(), 0);
    EXPECT_EQ(empty.getCols(), 0);

    const Matrix<T> wide(2, 3);
    EXPECT_TRUE(throwsWith<SizeError>([&] { SquareMatrix<T> bad(wide); },
                                      "SquareMatrix<T>::SquareMatrix(const Matrix<T>&)",
                                      "Undocumented size error"));
}

TYPED_TEST(SquareMatrixAll, CopyAndAssignment)
{
    using T = TypeParam;
    const SquareMatrix<T> a = make2x2<T>(1, 1, 0, 1);
    SquareMatrix<T> b(a);
    EXPECT_TRUE(sameMatrix<T>(a, b));
    b(0, 0) = T(0);
    EXPECT_EQ(a(0, 0), T(1));

    SquareMatrix<T> big(5);
    big.setOnes();
    SquareMatrix<T> small(2);
    // Assignment adopts the source's order: the 2 x 2 target becomes 5 x 5.
    small = big;
    EXPECT_EQ(small.getRows(), 5);
    EXPECT_TRUE(sameMatrix<T>(small, big));

    SquareMatrix<T>& self = small;
    // Self-assignment through a reference must keep the contents intact.
    small = self;
    EXPECT_TRUE(sameMatrix<T>(small, big));

    // Assignment from a square plain matrix is accepted.
    const Matrix<T> square = makeMatrix<T>({{0, 1}, {1, 0}});
    small = square;
    EXPECT_TRUE(sameMatrix<T>(small, square));
}

TYPED_TEST(SquareMatrixAll, AssigningANonSquareMatrixLeavesTheTargetUnchanged)
{
    using T = TypeParam;
    SquareMatrix<T> s = make2x2<T>(1, 0, 0, 1);
    const Matrix<T> wide = makeMatrix<T>({{1, 1, 1}, {1, 1, 1}});
    // Assignment and setZeros(2, 3) both fail in the same setSize check, as the shared where
    // string shows, and neither alters the target.
    EXPECT_TRUE(throwsWith<SizeError>([&] { s = wide; }, kSetSizeWhere, kSetSizeWhat));
    EXPECT_TRUE(throwsWith<SizeError>([&] { s.setZeros(2, 3); }, kSetSizeWhere, kSetSizeWhat));
    EXPECT_TRUE(sameMatrix<T>(s, makeMatrix<T>({{1, 0}, {0, 1}})));
}

TYPED_TEST(SquareMatrixAll, SwapWithASquareMatrix)
{
    using T = TypeParam;
    SquareMatrix<T> a = make2x2<T>(1, 0, 1, 0);
    SquareMatrix<T> b;
    a.swap(b);
    EXPECT_EQ(a.getRows(), 0);
    EXPECT_TRUE(sameMatrix<T>(b, makeMatrix<T>({{1, 0}, {1, 0}})));
}

TYPED_TEST(SquareMatrixNumeric, InitialisersOverwriteEveryElement)
{
    using T = TypeParam;
    SquareMatrix<T> s(3);
    s.setOnes();
    // setIdentity after setOnes must also clear the off-diagonal ones, not just set the diagonal.
    s.setIdentity(3);
    EXPECT_TRUE(sameMatrix<T>(s, makeMatrix<T>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})));
    s.setZeros(3);
    EXPECT_TRUE(sameMatrix<T>(s, makeMatrix<T>({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}})));
    s.setOnes(2);
    EXPECT_TRUE(sameMatrix<T>(s, makeMatrix<T>({{1, 1}, {1, 1}})));
    // Without an argument, setIdentity keeps the current order, here 2.
    s.setIdentity();
    EXPECT_TRUE(sameMatrix<T>(s, makeMatrix<T>({{1, 0}, {0, 1}})));
    s.setZeros(0);
    EXPECT_EQ(s.getRows(), 0);
    s.setIdentity(-1);
    EXPECT_EQ(s.getRows(), -1);
    EXPECT_EQ(s.getCols(), -1);
}

// The arguments are read as w, x, y, z, and a trailing true gives the 4 x 4 form with 1 at the
// bottom right. (0,1,0,0) gives diagonal w²+x²-y²-z² = 1, then -1, -1. (2,0,0,0) gives 4 on the
// diagonal, so the quaternion is not normalised.
TYPED_TEST(SquareMatrixNumeric, QuaternionRotation)
{
    using T = TypeParam;
    EXPECT_TRUE(sameMatrix<T>(SquareMatrix<T>(1, 0, 0, 0),
                              makeMatrix<T>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}})));
    EXPECT_TRUE(sameMatrix<T>(
        SquareMatrix<T>(1, 0, 0, 0, true),
        makeMatrix<T>({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}})));
    EXPECT_TRUE(sameMatrix<T>(SquareMatrix<T>(0, 1, 0, 0),
                              makeMatrix<T>({{1, 0, 0}, {0, -1, 0}, {0, 0, -1}})));
    EXPECT_TRUE(sameMatrix<T>(SquareMatrix<T>(2, 0, 0, 0, true),
                              makeMatrix<T>({{4, 0, 0, 0}, {0, 4, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}})));
    // (0, 0, 0, 1): half a turn about z
    EXPECT_TRUE(sameMatrix<T>(SquareMatrix<T>(0, 0, 0, 1),
                              makeMatrix<T>({{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}})));
    // Off-diagonal terms: w = x = y = z = 1 gives 2 (xy - wz) = 0 and 2 (xz + wy) = 4.
    EXPECT_TRUE(sameMatrix<T>(SquareMatrix<T>(1, 1, 1, 1),
                              makeMatrix<T>({{0, 0, 4}, {4, 0, 0}, {0, 4, 0}})));
}

TEST(SquareMatrixQuaternion, QuarterTurnAboutZ)
{
    // With w = z = sqrt(0.5), (0,1) = 2(xy - wz) = -1 and (1,0) = 2(xy + wz) = 1, within rounding.
    const double h = std::sqrt(0.5);
    const SquareMatrix<double> r(h, 0, 0, h);
    const double expected[3][3] = {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(r(i, j), expected[i][j], 1e-15);
}

// Fills entry (i, j) with 1 / (i + j + 1); for int it throws TypeError without resizing. A
// non-positive order keeps the current order, so an empty matrix stays empty and the 2 x 2 is
// refilled at order 2.
TYPED_TEST(SquareMatrixNumeric, Hilbert)
{
    using T = TypeParam;
    SquareMatrix<T> s;
    if constexpr (std::is_same_v<T, int>) {
        EXPECT_TRUE(throwsWith<TypeError>([&] { s.setHilbert(2); },
                                          "void SquareMatrix<int>::setHilbert(const int)",
                                          "Method not available for type 'int'"));
        EXPECT_EQ(s.getRows(), 0);
    } else {
        s.setHilbert(0);
        EXPECT_EQ(s.getRows(), 0);
        s.setHilbert(3);
        const T one = 1;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_EQ(s(i, j), one / T(i + j + 1));
        SquareMatrix<T> two(2);
        two.setHilbert(-1);
        EXPECT_EQ(two.getRows(), 2);
        EXPECT_EQ(two(1, 1), one / T(3));
        two.setHilbert(0);
        EXPECT_EQ(two(0, 1), one / T(2));
    }
}

TEST(SquareMatrixInt, IntegerInitialisersWork)
{
    SquareMatrix<int> s;
    s.setIdentity(3);
    EXPECT_EQ(s(2, 2), 1);
    EXPECT_EQ(s(2, 1), 0);
    s.setZeros(2);
    EXPECT_EQ(s.getRows(), 2);
    EXPECT_EQ(s(1, 0), 0);
}

TEST(SquareMatrixInt, QuaternionInIntegerArithmeticWraps)
{
    const SquareMatrix<int> r(65536, 0, 0, 0);
    EXPECT_EQ(r(0, 0), 0); // 65536^2 wraps to 0
}

namespace {
// Each concept is true only when the call compiles, so the static_asserts tell at compile time
// which instantiations have the member.
template <class M> concept HasSetIdentity = requires(M s) { s.setIdentity(2); };
template <class M> concept HasSetHilbert = requires(M s) { s.setHilbert(2); };
} // namespace

TEST(SquareMatrixReducedTypes, NumericMembersAreAbsent)
{
    static_assert(!HasSetIdentity<SquareMatrix<bool>>);
    static_assert(!HasSetHilbert<SquareMatrix<short>>);
    static_assert(HasSetIdentity<SquareMatrix<int>>);
    static_assert(HasSetHilbert<SquareMatrix<int>>);
    // The five-argument quaternion constructor is likewise absent for char.
    static_assert(!std::is_constructible_v<SquareMatrix<char>, char, char, char, char, bool>);
}
