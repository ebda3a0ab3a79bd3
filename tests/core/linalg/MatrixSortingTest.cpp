/*
 * Tests Matrix<T>::sortRows, which reorders rows by the value in one key column, either over the
 * whole matrix or over an inclusive row range whose ends may be given in either order. The helpers
 * build matrices whose column 1 records each row's starting index. They also capture each row's
 * data pointer, so a test can tell whole rows moving by storage apart from values being copied.
 * Cases cover empty and single-row input, ascending and descending keys, ties, ordering for signed
 * and unsigned char, bool and NaN, and the SizeError raised for a bad key column or range before
 * any row is touched.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "core/linalg/Matrix.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
template <class T> class MatrixSorting : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixSorting, ElementTypes);

// Types with more than two keys.
template <class T> class MatrixSortingOrdered : public ::testing::Test {
};
TYPED_TEST_SUITE(MatrixSortingOrdered, NumericTypes);

// Collects each row's data pointer in row order. Equal vectors before and after a sort mean no row
// storage moved, and a permuted vector shows which row went where.
template <class T> std::vector<const T*> rowStorage(const Matrix<T>& m)
{
    std::vector<const T*> r;
    for (int i = 0; i < m.getRows(); ++i)
        r.push_back(m[i].getData());
    return r;
}

// Rows tagged by column 1 (their original index) with keys in column 0.
template <class T> Matrix<T> tagged(std::initializer_list<double> keys)
{
    Matrix<T> m(static_cast<int>(keys.size()), 2);
    int i = 0;
    for (double k : keys) {
        m(i, 0) = static_cast<T>(k);
        // The tag is cast to T, so for bool every row after the first is tagged true.
        // EqualKeysEndAdjacent skips its tag check for bool for this reason.
        m(i, 1) = static_cast<T>(i);
        ++i;
    }
    return m;
}
} // namespace

TYPED_TEST(MatrixSorting, NothingToSort)
{
    using T = TypeParam;
    Matrix<T> empty;
    // A 0x0 matrix has no column 0, yet sorting it must not throw because there is no row to read.
    empty.sortRows(0);
    EXPECT_EQ(empty.getRows(), 0);

    Matrix<T> one = makeMatrix<T>({{1, 0}});
    const T* storage = one[0].getData();
    // A single row is already sorted, so its storage pointer must stay the same.
    one.sortRows(0);
    EXPECT_EQ(one[0].getData(), storage);

    Matrix<T> m = makeMatrix<T>({{1, 0}, {0, 1}});
    const auto before = rowStorage(m);
    // A range from row 1 to row 1 covers one row, so neither row's storage may move.
    m.sortRows(1, 1, 0);
    EXPECT_EQ(rowStorage(m), before);
}

TYPED_TEST(MatrixSortingOrdered, AscendingStaysDescendingReverses)
{
    using T = TypeParam;
    Matrix<T> up = tagged<T>({1, 2, 3, 4, 5});
    const auto storage = rowStorage(up);
    // Keys that are already ascending must leave every row buffer where it was, not merely keep
    // the same values.
    up.sortRows(0);
    EXPECT_EQ(rowStorage(up), storage);

    Matrix<T> down = tagged<T>({5, 4, 3, 2, 1});
    const auto downStorage = rowStorage(down);
    down.sortRows(0);
    // Reversed keys 5..1 end as 1..5. Row i then holds key i+1, tag 4-i, and the very buffer that
    // row 4-i had before the sort.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(down(i, 0), static_cast<T>(i + 1));
        EXPECT_EQ(down(i, 1), static_cast<T>(4 - i));
        EXPECT_EQ(down[i].getData(), downStorage[4 - i]); // rows moved by storage
    }
}

TYPED_TEST(MatrixSortingOrdered, RangeFormInEitherOrderLeavesOtherRows)
{
    using T = TypeParam;
    const Matrix<T> original = tagged<T>({9, 8, 6, 2, 7, 3, 1, 0});
    Matrix<T> a(original), b(original);
    // Rows 2..5 hold keys 6, 2, 7, 3. Sorted they give 2, 3, 6, 7, while rows 0, 1, 6 and 7 keep
    // 9, 8, 1, 0. Passing the ends as (5, 2) must give the same matrix.
    a.sortRows(2, 5, 0);
    b.sortRows(5, 2, 0);
    EXPECT_TRUE(sameMatrix(a, b));
    const double expectedKeys[] = {9, 8, 2, 3, 6, 7, 1, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(a(i, 0), static_cast<T>(expectedKeys[i])) << i;
    for (int i : {0, 1, 6, 7})
        EXPECT_EQ(a(i, 1), original(i, 1));
    // Every row still holds its own tag next to its own key.
    for (int i = 0; i < 8; ++i) {
        // Looking up the original row by tag proves each key moved together with its own tag.
        const int tag = static_cast<int>(a(i, 1));
        EXPECT_EQ(a(i, 0), original(tag, 0));
    }
}

TYPED_TEST(MatrixSorting, EqualKeysEndAdjacent)
{
    using T = TypeParam;
    // Three rows share key 0 and three share key 1. The test requires only grouping, not a stable
    // order, so the tags are compared as a multiset.
    Matrix<T> m = tagged<T>({1, 0, 1, 0, 1, 0});
    m.sortRows(0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m(i, 0), static_cast<T>(i < 3 ? 0 : 1)) << i;
    // The rows with key 0 are the original rows 1, 3 and 5 in some order.
    if constexpr (!std::is_same_v<T, bool>) {
        std::multiset<int> tags;
        for (int i = 0; i < 3; ++i)
            tags.insert(static_cast<int>(m(i, 1)));
        EXPECT_EQ(tags, (std::multiset<int>{1, 3, 5}));
    }
}

TYPED_TEST(MatrixSorting, EarlierRowCopyUnaffected)
{
    using T = TypeParam;
    Matrix<T> m = tagged<T>({3, 1, 2});
    // The row copy is taken before the sort moves row buffers, and it must still read (3, 0)
    // afterwards.
    const Vector<T> copy(m[0]);
    m.sortRows(0);
    EXPECT_EQ(copy[0], static_cast<T>(3));
    EXPECT_EQ(copy[1], static_cast<T>(0));
}

TEST(MatrixSortingTypes, OrderOfTheElementType)
{
    // Plain char is expected to compare as signed here, so -128 sorts first.
    Matrix<char> c = tagged<char>({0, -1, 5, -128});
    c.sortRows(0);
    EXPECT_EQ(c(0, 0), -128);
    EXPECT_EQ(c(1, 0), -1);
    EXPECT_EQ(c(2, 0), 0);
    EXPECT_EQ(c(3, 0), 5);

    // For unsigned char, 255 is the largest value and must sort last.
    Matrix<unsigned char> u = tagged<unsigned char>({255, 0, 7});
    u.sortRows(0);
    EXPECT_EQ(u(0, 0), 0);
    EXPECT_EQ(u(1, 0), 7);
    EXPECT_EQ(u(2, 0), 255);

    // In the bool key column, false must sort before true.
    Matrix<bool> b = makeMatrix<bool>({{1, 1}, {0, 1}, {1, 0}, {0, 0}});
    b.sortRows(0);
    EXPECT_FALSE(b(0, 0));
    EXPECT_FALSE(b(1, 0));
    EXPECT_TRUE(b(2, 0));
    EXPECT_TRUE(b(3, 0));
}

TEST(MatrixSortingTypes, NanKeysGoLast)
{
    // Many NaN keys among numbers: the sort must stay well defined (checked under ASan).
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int n = 500;
    Matrix<double> m(n, 2);
    std::mt19937 engine(7);
    int nanCount = 0;
    // About a third of the keys are NaN. The others are whole numbers from -25 to 24, and a
    // non-NaN row draws from the engine twice.
    for (int i = 0; i < n; ++i) {
        const bool isNan = engine() % 3 == 0;
        nanCount += isNan;
        m(i, 0) = isNan ? nan : static_cast<double>(engine() % 50) - 25;
        m(i, 1) = i;
    }
    m.sortRows(0);
    // The first n-nanCount rows must be non-NaN and non-decreasing, and every remaining row must
    // be NaN.
    for (int i = 0; i < n - nanCount; ++i) {
        ASSERT_FALSE(std::isnan(m(i, 0))) << i;
        if (i > 0) {
            EXPECT_LE(m(i - 1, 0), m(i, 0)) << i;
        }
    }
    for (int i = n - nanCount; i < n; ++i)
        EXPECT_TRUE(std::isnan(m(i, 0))) << i;
    // All n tags distinct means no row was lost or duplicated while NaNs were moved.
    std::set<int> tags;
    for (int i = 0; i < n; ++i)
        tags.insert(static_cast<int>(m(i, 1)));
    EXPECT_EQ(static_cast<int>(tags.size()), n);

    // Minus infinity sorts before every finite key, and NaN still goes last.
    Matrix<float> f = tagged<float>({std::nanf(""), 2, -std::numeric_limits<float>::infinity(), 1});
    f.sortRows(0);
    EXPECT_EQ(f(0, 0), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(f(1, 0), 1);
    EXPECT_EQ(f(2, 0), 2);
    EXPECT_TRUE(std::isnan(f(3, 0)));
}

TEST(MatrixSortingTypes, KeyColumnOtherThanFirst)
{
    // Sorting by column 1 orders the keys 10, 20, 30, which carries column 0 to 2, 3, 1.
    Matrix<int> m = makeMatrix<int>({{1, 30, 0}, {2, 10, 0}, {3, 20, 0}});
    m.sortRows(1);
    EXPECT_EQ(m(0, 0), 2);
    EXPECT_EQ(m(1, 0), 3);
    EXPECT_EQ(m(2, 0), 1);
}

TYPED_TEST(MatrixSorting, KeyColumnOrRangeOutsideTheMatrixIsRefused)
{
    using T = TypeParam;
    const Matrix<T> original = makeMatrix<T>({{1, 0}, {0, 1}, {1, 1}});
    Matrix<T> m(original);
    const auto storage = rowStorage(m);
    const std::string what = "Key column outside the matrix";
    // Key 2 equals the column count, so it is already out of range. Both overloads must report the
    // same message for keys -1, 2 and 1000.
    for (int key : {-1, 2, 1000}) {
        EXPECT_TRUE(
            throwsWith<SizeError>([&] { m.sortRows(key); }, "void Matrix<T>::sortRows(int)", what))
            << key;
        EXPECT_TRUE(throwsWith<SizeError>([&] { m.sortRows(0, 2, key); },
                                          "void Matrix<T>::sortRows(int,int,int)", what))
            << key;
    }
    struct Bounds {
        int a, b;
    };
    // Each pair has at least one end outside rows 0..2: -1, 3 (equal to the row count), and both
    // INT_MIN and INT_MAX.
    for (const Bounds& r : {Bounds{-1, 1}, Bounds{1, 3}, Bounds{3, 0}, Bounds{INT_MIN, INT_MAX}})
        EXPECT_TRUE(throwsWith<SizeError>([&] { m.sortRows(r.a, r.b, 0); },
                                          "void Matrix<T>::sortRows(int,int,int)",
                                          "Row range outside the matrix"))
            << r.a << ", " << r.b;
    // Every refused call must leave both the values and the row buffers unchanged.
    EXPECT_TRUE(sameMatrix(m, original));
    EXPECT_EQ(rowStorage(m), storage);

    // With nothing to sort nothing is read, so nothing is refused.
    m.sortRows(7, 7, 5);
    Matrix<T> one = makeMatrix<T>({{1, 0}});
    one.sortRows(9);
    // Three rows leave something to read, so key 0 in a matrix with no columns is refused.
    Matrix<T> noColumns(3, 0);
    EXPECT_TRUE(throwsWith<SizeError>([&] { noColumns.sortRows(0); },
                                      "void Matrix<T>::sortRows(int)", what));
}
