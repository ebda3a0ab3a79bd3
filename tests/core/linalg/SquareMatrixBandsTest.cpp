/*
 * Tests the band members of SquareMatrix for every numeric type. The set members zero the whole
 * matrix and then write a diagonal and its neighbours, while the paste members overwrite one
 * diagonal and leave every other element. Each member checks vector lengths before writing, so a
 * refused call leaves the matrix as it was. The paste members report an incompatible size and the
 * set members the default size message, with the empty and 1 x 1 matrices marking the edges where
 * off-diagonals have no elements.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/core/linalg/SquareMatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
template <class T> class SquareMatrixBands : public ::testing::Test {};
// SquareNumericTypes includes non-floating types, so fractional values are kept to tests guarded
// for floating point.
TYPED_TEST_SUITE(SquareMatrixBands, SquareNumericTypes);

// kIncompatible is what the paste members report on a size mismatch; kUndocumented is what the set
// members report.
const char* const kIncompatible = "Incompatible matrix and vector dimensions";
const char* const kUndocumented = "Undocumented size error";

template <class T> SquareMatrix<T> filled(int n, double value)
{
    // Every element starts at value, so any entry a set member fails to clear shows up.
    SquareMatrix<T> m(n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) m(i, j) = static_cast<T>(value);
    return m;
}
} // namespace

TYPED_TEST(SquareMatrixBands, SetMembersClearTheMatrixAndWriteTheirDiagonals)
{
    using T = TypeParam;
    SquareMatrix<T> m = filled<T>(3, 9);
    // The arguments are the diagonal, then the diagonal above, then the one below. So 4 and 5 land
    // at (0, 1) and (1, 2), and 6 and 7 at (1, 0) and (2, 1).
    m.setTridiagonal(makeVector<T>({1, 2, 3}), makeVector<T>({4, 5}), makeVector<T>({6, 7}));
    EXPECT_TRUE(sameMatrix<T>(m, makeMatrix<T>({{1, 4, 0}, {6, 2, 5}, {0, 7, 3}})));

    SquareMatrix<T> b = filled<T>(2, 9);
    b.setUpperBidiagonal(makeVector<T>({1, 2}), makeVector<T>({9}));
    EXPECT_TRUE(sameMatrix<T>(b, makeMatrix<T>({{1, 9}, {0, 2}})));
    // Setting the lower form clears the 9 that the upper form wrote above the diagonal.
    b.setLowerBidiagonal(makeVector<T>({1, 2}), makeVector<T>({9}));
    EXPECT_TRUE(sameMatrix<T>(b, makeMatrix<T>({{1, 0}, {9, 2}})));

    // Both setDiagonal forms also clear the off-diagonal, here the 9 at (1, 0).
    b.setDiagonal(makeVector<T>({3, 4}));
    EXPECT_TRUE(sameMatrix<T>(b, makeMatrix<T>({{3, 0}, {0, 4}})));
    b.setDiagonal(T(2));
    EXPECT_TRUE(sameMatrix<T>(b, makeMatrix<T>({{2, 0}, {0, 2}})));
}

TYPED_TEST(SquareMatrixBands, SetDiagonalWithAFractionalValue)
{
    using T = TypeParam;
    // For an integer T, 2.5 would truncate, so only floating types run this.
    if constexpr (std::is_floating_point_v<T>) {
        SquareMatrix<T> m = filled<T>(2, 1);
        m.setDiagonal(T(2.5));
        EXPECT_TRUE(sameMatrix<T>(m, makeMatrix<T>({{2.5, 0}, {0, 2.5}})));
    }
}

TYPED_TEST(SquareMatrixBands, OneByOneTakesEmptyOffDiagonals)
{
    using T = TypeParam;
    const Vector<T> none;
    SquareMatrix<T> m = filled<T>(1, 9);
    // A 1 x 1 matrix has off-diagonals of length 0, so the empty vector is the only one that fits.
    m.setTridiagonal(makeVector<T>({5}), none, none);
    EXPECT_TRUE(sameMatrix<T>(m, makeMatrix<T>({{5}})));
    m.setUpperBidiagonal(makeVector<T>({6}), none);
    EXPECT_TRUE(sameMatrix<T>(m, makeMatrix<T>({{6}})));
    m.setLowerBidiagonal(makeVector<T>({7}), none);
    EXPECT_TRUE(sameMatrix<T>(m, makeMatrix<T>({{7}})));
    m.pasteLowerDiagonal(none);
    m.pasteUpperDiagonal(none);
    EXPECT_TRUE(sameMatrix<T>(m, makeMatrix<T>({{7}})));
}

// Each paste member writes exactly its own diagonal and leaves the rest.
TYPED_TEST(SquareMatrixBands, PasteMembersWriteOnlyTheirDiagonal)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        std::function<void(SquareMatrix<T>&, const Vector<T>&)> paste;
        int length;                      // vector length on a 4 x 4 matrix
        int rowOffset, colOffset;        // element i goes to (i + rowOffset, i + colOffset)
    };
    const std::vector<Case> cases = {
        {"pasteDiagonal", [](SquareMatrix<T>& m, const Vector<T>& v) { m.pasteDiagonal(v); }, 4, 0, 0},
        {"pasteLowerDiagonal", [](SquareMatrix<T>& m, const Vector<T>& v) { m.pasteLowerDiagonal(v); }, 3, 1, 0},
        {"pasteUpperDiagonal", [](SquareMatrix<T>& m, const Vector<T>& v) { m.pasteUpperDiagonal(v); }, 3, 0, 1},
        {"pasteLowerDiagonal2", [](SquareMatrix<T>& m, const Vector<T>& v) { m.pasteLowerDiagonal2(v); }, 2, 2, 0},
        {"pasteUpperDiagonal2", [](SquareMatrix<T>& m, const Vector<T>& v) { m.pasteUpperDiagonal2(v); }, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Entries 10 i + j are all distinct and the pasted values -(i + 1) are negative, so a
        // value written to the wrong place is caught.
        SquareMatrix<T> m(4);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) m(i, j) = static_cast<T>(10 * i + j);
        Vector<T> v(c.length);
        for (int i = 0; i < c.length; ++i) v[i] = static_cast<T>(-(i + 1));
        c.paste(m, v);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                // Element (i, j) belongs to the pasted diagonal when k = i - rowOffset is a valid
                // index and j = k + colOffset. For example, pasteUpperDiagonal puts v[1] = -2 at
                // (1, 2).
                const int k = i - c.rowOffset;
                const bool onDiagonal = k >= 0 && k < c.length && j == k + c.colOffset;
                EXPECT_EQ(m(i, j), onDiagonal ? static_cast<T>(-(k + 1)) : static_cast<T>(10 * i + j))
                    << "element (" << i << ", " << j << ")";
            }

        // A vector one element too long is refused before anything is written.
        const SquareMatrix<T> before(m);
        Vector<T> tooLong(c.length + 1);
        for (int i = 0; i <= c.length; ++i) tooLong[i] = T(77);
        // The expected where-string is built from the member name, e.g. void
        // SquareMatrix<T>::pasteUpperDiagonal(...).
        EXPECT_TRUE(throwsWith<SizeError>([&] { c.paste(m, tooLong); },
                                          std::string("void SquareMatrix<T>::") + c.name + "(...)",
                                          kIncompatible));
        EXPECT_TRUE(sameMatrix<T>(m, before));
    }
}

TYPED_TEST(SquareMatrixBands, PasteLowerDiagonal2)
{
    using T = TypeParam;
    SquareMatrix<T> m = filled<T>(3, 1);
    // The second lower diagonal of a 3 x 3 matrix has one element, at (2, 0).
    m.pasteLowerDiagonal2(makeVector<T>({8}));
    EXPECT_TRUE(sameMatrix<T>(m, makeMatrix<T>({{1, 1, 1}, {1, 1, 1}, {8, 1, 1}})));

    SquareMatrix<T> small = filled<T>(2, 1);
    // On a 2 x 2 matrix it has none, so a one-element vector is refused and the matrix stays all
    // ones.
    EXPECT_TRUE(throwsWith<SizeError>([&] { small.pasteLowerDiagonal2(makeVector<T>({8})); },
                                      "void SquareMatrix<T>::pasteLowerDiagonal2(...)",
                                      kIncompatible));
    EXPECT_TRUE(sameMatrix<T>(small, makeMatrix<T>({{1, 1}, {1, 1}})));
}

TYPED_TEST(SquareMatrixBands, NothingFitsTheEmptyMatrix)
{
    using T = TypeParam;
    const Vector<T> none;
    SquareMatrix<T> m;
    // On the empty matrix the first lower diagonal would have length 0 - 1, so even an empty
    // vector fails, and the set members refuse too.
    EXPECT_TRUE(throwsWith<SizeError>([&] { m.pasteLowerDiagonal(none); },
                                      "void SquareMatrix<T>::pasteLowerDiagonal(...)", kIncompatible));
    EXPECT_TRUE(throwsWith<SizeError>([&] { m.setTridiagonal(none, none, none); },
                                      "void SquareMatrix<T>::setTridiagonal(...)", kUndocumented));
    EXPECT_TRUE(throwsWith<SizeError>(
        [&] { m.setLowerBidiagonal(none, none); },
        "void SquareMatrix<T>::setLowerBidiagonal(const Vector<T>&, const Vector<T>&)",
        kUndocumented));
    EXPECT_TRUE(throwsWith<SizeError>(
        [&] { m.setUpperBidiagonal(none, none); },
        "void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>&, const Vector<T>&)",
        kUndocumented));
    // The empty diagonal fits, and the value form has no size to match.
    m.setDiagonal(none);
    m.pasteDiagonal(none);
    m.setDiagonal(T(3));
    EXPECT_EQ(m.getRows(), 0);
}

// The set members keep the default message and leave the matrix as it was.
TYPED_TEST(SquareMatrixBands, SetMembersRefuseMismatchedVectors)
{
    using T = TypeParam;
    SquareMatrix<T> m = filled<T>(3, 4);
    const SquareMatrix<T> before(m);
    const Vector<T> d3 = makeVector<T>({1, 2, 3});
    const Vector<T> d2 = makeVector<T>({1, 2});
    const Vector<T> o2 = makeVector<T>({5, 6});
    const Vector<T> o1 = makeVector<T>({5});

    // Each case gets one length wrong. setDiagonal takes 3, the bidiagonals take 3 and 2, and
    // setTridiagonal takes 3, 2 and 2, so a wrong diagonal or either wrong off-diagonal alone is
    // refused.
    EXPECT_TRUE(throwsWith<SizeError>([&] { m.setDiagonal(d2); },
                                      "void SquareMatrix<T>::setDiagonal(const Vector<T>&)",
                                      kUndocumented));
    const std::string lower = "void SquareMatrix<T>::setLowerBidiagonal(const Vector<T>&, const Vector<T>&)";
    const std::string upper = "void SquareMatrix<T>::setUpperBidiagonal(const Vector<T>&, const Vector<T>&)";
    EXPECT_TRUE(throwsWith<SizeError>([&] { m.setLowerBidiagonal(d2, o1); }, lower, kUndocumented));
    EXPECT_TRUE(throwsWith<SizeError>([&] { m.setLowerBidiagonal(d3, o1); }, lower, kUndocumented));
    EXPECT_TRUE(throwsWith<SizeError>([&] { m.setUpperBidiagonal(d3, d3); }, upper, kUndocumented));
    const std::string tri = "void SquareMatrix<T>::setTridiagonal(...)";
    EXPECT_TRUE(throwsWith<SizeError>([&] { m.setTridiagonal(d3, o2, o1); }, tri, kUndocumented));
    EXPECT_TRUE(throwsWith<SizeError>([&] { m.setTridiagonal(d3, o1, o2); }, tri, kUndocumented));
    EXPECT_TRUE(throwsWith<SizeError>([&] { m.setTridiagonal(d2, o1, o1); }, tri, kUndocumented));
    // None of the refused calls may have cleared or written the matrix.
    EXPECT_TRUE(sameMatrix<T>(m, before));
}
