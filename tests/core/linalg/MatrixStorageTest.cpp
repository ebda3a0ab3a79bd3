/*
 * Tests how Matrix<T> holds, reports and resizes its storage, and how it converts between element
 * types. Size queries, setSize, the Vector constructor, copy, assignment, swap, move and the fill
 * helpers are checked through values and row data pointers, so reuse and transfer of buffers can
 * be told apart. Edge cases fix the details: zero rows keep the column count, zero columns give
 * rows with null data, negative counts are kept as given, and a short size vector yields zero
 * counts. Conversion tests fix truncation toward zero, INT_MIN for unrepresentable values and
 * which element types convert at all. A SquareMatrix reached through a Matrix reference must
 * refuse every non-square resize and keep its values.
 */
#include "core/linalg/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/linalg/SquareMatrix.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
template <class T> class MatrixStorage : public ::testing::Test {};
TYPED_TEST_SUITE(MatrixStorage, ElementTypes);
} // namespace

TYPED_TEST(MatrixStorage, DefaultMatrixIsEmpty)
{
    const Matrix<TypeParam> m;
    EXPECT_EQ(m.getRows(), 0);
    EXPECT_EQ(m.getCols(), 0);
    // getSize(1) gives the row count and getSize(2) the column count.
    EXPECT_EQ(m.getSize(1), 0);
    EXPECT_EQ(m.getSize(2), 0);
    // The vector form always has two entries, rows first and columns second.
    const Vector<int> size = m.getSize();
    ASSERT_EQ(size.getSize(), 2);
    EXPECT_EQ(size[0], 0);
    EXPECT_EQ(size[1], 0);
}

TYPED_TEST(MatrixStorage, SizeQueries)
{
    const Matrix<TypeParam> m(3, 5);
    int n = -1, p = -1;
    m.getSize(n, p);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(p, 5);
    EXPECT_EQ(m.getSize(1), 3);
    EXPECT_EQ(m.getSize(2), 5);
    // Any dimension other than 1 or 2 reports 0 rather than throwing.
    EXPECT_EQ(m.getSize(0), 0);
    EXPECT_EQ(m.getSize(3), 0);
    const Vector<int> size = m.getSize();
    EXPECT_EQ(size[0], 3);
    EXPECT_EQ(size[1], 5);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m[i].getSize(), 5);
        EXPECT_FALSE(m[i].isShallow());
    }
}

TYPED_TEST(MatrixStorage, SetSizeKeepsValuesOnlyAtTheSameSize)
{
    using T = TypeParam;
    Matrix<T> m(3, 5);
    m.setOnes();
    const T* row0 = m[0].getData();
    // Resizing to the current 3x5 must keep the same row buffer and the values set by setOnes.
    m.setSize(3, 5);
    EXPECT_EQ(m[0].getData(), row0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 5; ++j) EXPECT_EQ(m(i, j), T(1));

    // Only the new shape is checked after a real resize. The values are not.
    m.setSize(3, 4);
    EXPECT_EQ(m.getRows(), 3);
    EXPECT_EQ(m.getCols(), 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m[i].getSize(), 4);

    Vector<int> size(2);
    size[0] = 2;
    size[1] = 6;
    // In the vector form, entry 0 gives the rows and entry 1 the columns, so 2 and 6 give a 2x6
    // matrix.
    m.setSize(size);
    EXPECT_EQ(m.getRows(), 2);
    EXPECT_EQ(m.getCols(), 6);
}

TYPED_TEST(MatrixStorage, ZeroRowsKeepTheColumnCount)
{
    Matrix<TypeParam> m(2, 2);
    // With zero rows there is no row to carry the width, but the column count 5 must still be
    // kept, including through a copy.
    m.setSize(0, 5);
    EXPECT_EQ(m.getRows(), 0);
    EXPECT_EQ(m.getCols(), 5);
    m.setSize(0, 5);
    EXPECT_EQ(m.getCols(), 5);

    const Matrix<TypeParam> copy(m);
    EXPECT_EQ(copy.getRows(), 0);
    EXPECT_EQ(copy.getCols(), 5);

    // Negative counts are recorded exactly as given, neither clamped to zero nor refused.
    Matrix<TypeParam> negative(-2, -3);
    EXPECT_EQ(negative.getRows(), -2);
    EXPECT_EQ(negative.getCols(), -3);
}

TYPED_TEST(MatrixStorage, ZeroColumnsGiveEmptyRows)
{
    const Matrix<TypeParam> m(2, 0);
    EXPECT_EQ(m.getRows(), 2);
    EXPECT_EQ(m.getCols(), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(m[i].getSize(), 0);
        // Rows of width zero are expected to have no buffer at all.
        EXPECT_EQ(m[i].getData(), nullptr);
    }
}

TYPED_TEST(MatrixStorage, VectorConstructor)
{
    using T = TypeParam;
    const Vector<T> v = makeVector<T>({1, 0, 1, 1});
    // true builds a 1 x n row and false an n x 1 column. With an empty vector these become 1x0 and
    // 0x1.
    const Matrix<T> row(v, true);
    ASSERT_EQ(row.getRows(), 1);
    ASSERT_EQ(row.getCols(), 4);
    const Matrix<T> column(v, false);
    ASSERT_EQ(column.getRows(), 4);
    ASSERT_EQ(column.getCols(), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(row(0, i), v[i]);
        EXPECT_EQ(column(i, 0), v[i]);
    }
    // The row's data must differ from the vector's, so the matrix owns a copy.
    EXPECT_NE(row[0].getData(), v.getData());

    const Vector<T> empty;
    const Matrix<T> emptyRow(empty, true);
    EXPECT_EQ(emptyRow.getRows(), 1);
    EXPECT_EQ(emptyRow.getCols(), 0);
    const Matrix<T> emptyColumn(empty, false);
    EXPECT_EQ(emptyColumn.getRows(), 0);
    EXPECT_EQ(emptyColumn.getCols(), 1);
}

TYPED_TEST(MatrixStorage, CopiesAreDeep)
{
    using T = TypeParam;
    Matrix<T> a = makeMatrix<T>({{1, 0, 1}, {0, 1, 1}});
    Matrix<T> b(a);
    EXPECT_TRUE(sameMatrix(a, b));
    // Copies get their own row buffers, so writing to b must leave a unchanged.
    EXPECT_NE(a[0].getData(), b[0].getData());
    b(0, 0) = T(0);
    EXPECT_EQ(a(0, 0), T(1));

    Matrix<T> c(5, 5);
    // Assigning a 2x3 matrix into a 5x5 one resizes the target and still gives an independent
    // copy.
    c = a;
    EXPECT_TRUE(sameMatrix(a, c));
    c(1, 2) = T(0);
    EXPECT_EQ(a(1, 2), T(1));
}

TYPED_TEST(MatrixStorage, AssignmentKeepsStorageOfEqualSize)
{
    using T = TypeParam;
    const Matrix<T> a = makeMatrix<T>({{1, 0}, {0, 1}});
    Matrix<T> b(2, 2);
    // When the sizes already match, assignment must write into the existing row buffers, so row 1
    // keeps its pointer.
    const T* row1 = b[1].getData();
    b = a;
    EXPECT_EQ(b[1].getData(), row1);
    EXPECT_TRUE(sameMatrix(a, b));

    Matrix<T>& self = b;
    // Self-assignment through a reference must keep both the storage and the values.
    b = self;
    EXPECT_EQ(b[1].getData(), row1);
    EXPECT_TRUE(sameMatrix(a, b));
}

TYPED_TEST(MatrixStorage, ZerosAndOnes)
{
    using T = TypeParam;
    Matrix<T> m;
    // With arguments, setOnes and setZeros resize before filling. Without arguments, setZeros
    // keeps the current 2x3 shape.
    m.setOnes(2, 3);
    EXPECT_EQ(m.getRows(), 2);
    EXPECT_EQ(m.getCols(), 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(m(i, j), T(1));
    m.setZeros();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(m(i, j), T(0));
    m.setZeros(4, 1);
    EXPECT_EQ(m.getRows(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m(i, 0), T(0));
}

TEST(MatrixStorage, BoolZerosAndOnesAreFalseAndTrue)
{
    Matrix<bool> m;
    m.setZeros(2, 2);
    EXPECT_FALSE(m(1, 1));
    m.setOnes();
    EXPECT_TRUE(m(0, 1));
}

TYPED_TEST(MatrixStorage, SwapExchangesStorage)
{
    using T = TypeParam;
    Matrix<T> a = makeMatrix<T>({{1, 0, 1}, {1, 1, 0}});
    const T* row0 = a[0].getData();
    Matrix<T> b;
    // Swapping with an empty matrix hands over the row buffers themselves, so b's row 0 pointer is
    // a's old one and a becomes 0x0.
    a.swap(b);
    EXPECT_EQ(a.getRows(), 0);
    EXPECT_EQ(a.getCols(), 0);
    EXPECT_EQ(b.getRows(), 2);
    EXPECT_EQ(b.getCols(), 3);
    EXPECT_EQ(b[0].getData(), row0);
    EXPECT_TRUE(sameMatrix(b, makeMatrix<T>({{1, 0, 1}, {1, 1, 0}})));
}

TYPED_TEST(MatrixStorage, MoveLeavesSourceEmpty)
{
    using T = TypeParam;
    Matrix<T> a = makeMatrix<T>({{1, 0}, {0, 1}});
    const T* row0 = a[0].getData();
    // Moving takes over the buffers without copying and leaves the source at 0x0.
    Matrix<T> b(std::move(a));
    EXPECT_EQ(b[0].getData(), row0);
    EXPECT_EQ(a.getRows(), 0);
    EXPECT_EQ(a.getCols(), 0);

    std::vector<Matrix<T>> list;
    // Pushing five copies makes the vector grow, which copies or moves the earlier matrices, and
    // the last one must still equal b.
    for (int k = 0; k < 5; ++k) list.push_back(b);
    EXPECT_TRUE(sameMatrix(list[4], b));
}

TYPED_TEST(MatrixStorage, ShortSizeVectorGivesZeroCounts)
{
    Matrix<TypeParam> m(2, 2);
    Vector<int> one(1);
    one[0] = 3;
    // A one-entry size vector sets only the rows (3), and the missing column count becomes 0. An
    // empty vector gives 0x0.
    m.setSize(one);
    EXPECT_EQ(m.getRows(), 3);
    EXPECT_EQ(m.getCols(), 0);
    m.setSize(Vector<int>());
    EXPECT_EQ(m.getRows(), 0);
    EXPECT_EQ(m.getCols(), 0);
}

TEST(MatrixStorage, SquareTargetRefusesNonSquareResizeThroughMatrix)
{
    SquareMatrix<double> s(2);
    s(0, 0) = 1;
    s(0, 1) = 2;
    s(1, 0) = 3;
    s(1, 1) = 4;
    const Matrix<double> before = s;
    const Matrix<double> wide(2, 3);
    // Every call below reaches SquareMatrix's setSize, even through a plain Matrix reference, as
    // the location string shows.
    Matrix<double>& asMatrix = s;
    const char* where = "void SquareMatrix<T>::setSize(const int, const int)";
    const char* what = "Arguments n and p have distinct values.";
    EXPECT_TRUE(throwsWith<SizeError>([&] { asMatrix = wide; }, where, what));
    EXPECT_TRUE(throwsWith<SizeError>([&] { s = wide; }, where, what));
    EXPECT_TRUE(throwsWith<SizeError>([&] { s.setOnes(2, 3); }, where, what));
    EXPECT_TRUE(throwsWith<SizeError>([&] { asMatrix.setZeros(3, 2); }, where, what));
    Vector<int> size(2);
    size[0] = 1;
    size[1] = 2;
    EXPECT_TRUE(throwsWith<SizeError>([&] { asMatrix.setSize(size); }, where, what));
    // After all five refusals, the 2x2 values must be exactly as before.
    EXPECT_TRUE(sameMatrix<double>(s, before));
}

TEST(MatrixConversions, RealToIntTruncatesTowardZero)
{
    // Truncation toward zero maps -2.7 to -2, 2.7 to 2, and both 0.5 and -0.5 to 0.
    const Matrix<double> d = makeMatrix<double>({{-2.7, 2.7}, {0.5, -0.5}});
    const Matrix<int> i = d;
    EXPECT_TRUE(sameMatrix(i, makeMatrix<int>({{-2, 2}, {0, 0}})));
    // The same values passed first through float must truncate the same way.
    const Matrix<int> fromFloat = static_cast<Matrix<float>>(d);
    EXPECT_TRUE(sameMatrix(fromFloat, makeMatrix<int>({{-2, 2}, {0, 0}})));
}

TEST(MatrixConversions, IntToRealIsExact)
{
    Matrix<int> m(1, 3);
    m(0, 0) = 2147483647;
    m(0, 1) = -2147483647 - 1;
    // 16777217 is 2^24+1, which double and long double hold exactly, as they do INT_MAX and
    // INT_MIN.
    m(0, 2) = 16777217;
    const Matrix<double> d = m;
    EXPECT_EQ(d(0, 0), 2147483647.0);
    EXPECT_EQ(d(0, 1), -2147483648.0);
    EXPECT_EQ(d(0, 2), 16777217.0);
    const Matrix<long double> ld = m;
    EXPECT_EQ(ld(0, 2), 16777217.0L);
    // int to float rounds to nearest
    const Matrix<float> f = m;
    // A float has a 24-bit significand, so 2^24+1 lies halfway between 2^24 and 2^24+2.
    // Round-to-nearest-even then gives 2^24.
    EXPECT_EQ(f(0, 2), 16777216.0f);
}

TEST(MatrixConversions, AllMarkedPairs)
{
    // 1.25 and -3 are exact in float, double and long double, so every conversion chain must give
    // equal values.
    const Matrix<long double> ld = makeMatrix<long double>({{1.25, -3}});
    const Matrix<double> d = ld;
    const Matrix<float> f = ld;
    const Matrix<long double> back = f;
    const Matrix<float> fromDouble = d;
    const Matrix<long double> fromDouble2 = d;
    const Matrix<double> fromFloat = f;
    EXPECT_EQ(d(0, 0), 1.25);
    EXPECT_EQ(f(0, 1), -3.0f);
    EXPECT_EQ(back(0, 0), 1.25L);
    EXPECT_EQ(fromDouble(0, 0), 1.25f);
    EXPECT_EQ(fromDouble2(0, 1), -3.0L);
    EXPECT_EQ(fromFloat(0, 0), 1.25);

    // A 0x4 matrix keeps its four columns when converted to int.
    const Matrix<double> empty(0, 4);
    const Matrix<int> emptyInt = empty;
    EXPECT_EQ(emptyInt.getRows(), 0);
    EXPECT_EQ(emptyInt.getCols(), 4);
}

TEST(MatrixConversions, UnrepresentableValuesGiveIntMin)
{
    const Matrix<double> d =
        makeMatrix<double>({{std::numeric_limits<double>::quiet_NaN(), 3e9, -3e9, 2147483647.9}});
    const Matrix<int> i = d;
    EXPECT_EQ(i(0, 0), INT_MIN);
    EXPECT_EQ(i(0, 1), INT_MIN);
    EXPECT_EQ(i(0, 2), INT_MIN);
    EXPECT_EQ(i(0, 3), 2147483647);
    const Matrix<float> f = makeMatrix<float>({{std::numeric_limits<float>::infinity()}});
    const Matrix<int> fi = f;
    // Infinity from float is also unrepresentable and gives INT_MIN.
    EXPECT_EQ(fi(0, 0), INT_MIN);
}

TEST(MatrixConversions, OnlyTheFourNumericTypesConvert)
{
    // Implicit conversions exist from int to double and from float to int, but not from short, to
    // unsigned char, or from bool.
    static_assert(std::is_convertible_v<Matrix<int>, Matrix<double>>);
    static_assert(std::is_convertible_v<Matrix<float>, Matrix<int>>);
    static_assert(!std::is_convertible_v<Matrix<short>, Matrix<double>>);
    static_assert(!std::is_convertible_v<Matrix<double>, Matrix<unsigned char>>);
    static_assert(!std::is_convertible_v<Matrix<bool>, Matrix<int>>);
}
