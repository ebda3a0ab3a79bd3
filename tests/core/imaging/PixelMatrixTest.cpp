/*
 * Typed tests run over every type in ElementTypes to check how PixelMatrix is built, copied and
 * given a border. Each test starts from numbered, whose values never equal the border value 1, so
 * any element equal to 1 after setBorder was written by it. Border tests either compare whole
 * matrices with sameMatrix or check each element against a band predicate. They cover widths below
 * one, bands that overlap, matrices without elements and widths that exceed a side.
 */
#include "core/imaging/PixelMatrix.h"

#include <gtest/gtest.h>

#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
template <class T> class PixelMatrixStorage : public ::testing::Test {
};
TYPED_TEST_SUITE(PixelMatrixStorage, ElementTypes);

// Element (i, j) = (i * cols + j) % 7 + 2, distinct from the border values used below.
template <class T> PixelMatrix<T> numbered(int rows, int cols)
{
    PixelMatrix<T> m(rows, cols);
    // For 5 x 6, element (1, 2) is (1 x 6 + 2) % 7 + 2 = 3, and all values fall between 2 and 8.
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m(i, j) = static_cast<T>((i * cols + j) % 7 + 2);
    return m;
}
} // namespace

TYPED_TEST(PixelMatrixStorage, Construction)
{
    using T = TypeParam;
    const PixelMatrix<T> a;
    const PixelMatrix<T> b(0, 0);
    EXPECT_EQ(a.getRows(), 0);
    EXPECT_EQ(a.getCols(), 0);
    // A default-built matrix and one built with zero rows and zero columns are expected to compare
    // equal.
    EXPECT_TRUE(sameMatrix<T>(a, b));

    const PixelMatrix<T> m(3, 4);
    ASSERT_EQ(m.getRows(), 3);
    ASSERT_EQ(m.getCols(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m[i].getSize(), 4);
}

TYPED_TEST(PixelMatrixStorage, CopiesAreDeep)
{
    using T = TypeParam;
    PixelMatrix<T> m = numbered<T>(3, 4);
    const PixelMatrix<T> copy(m);
    const Matrix<T>& base = m;
    const PixelMatrix<T> fromMatrix(base);
    EXPECT_TRUE(sameMatrix<T>(copy, m));
    EXPECT_TRUE(sameMatrix<T>(fromMatrix, m));
    // The row buffers differ, so the copy and the matrix built from a Matrix<T> reference each own
    // their storage.
    EXPECT_NE(copy[0].getData(), m[0].getData());
    EXPECT_NE(fromMatrix[0].getData(), m[0].getData());

    PixelMatrix<T> assigned(1, 1);
    assigned = m;
    EXPECT_TRUE(sameMatrix<T>(assigned, m));
    const T* row0 = m[0].getData();
    // Self-assignment is expected to keep the existing row buffer and its contents, so m still
    // equals the earlier copy.
    m = m;
    EXPECT_EQ(m[0].getData(), row0);
    EXPECT_TRUE(sameMatrix<T>(m, copy));
}

TYPED_TEST(PixelMatrixStorage, BorderWidthsBelowOneChangeNothing)
{
    using T = TypeParam;
    const PixelMatrix<T> original = numbered<T>(4, 5);
    // Zero and a negative width are both expected to change nothing. Each pass starts from a fresh
    // copy, so one width cannot hide the effect of the other.
    for (int width : {0, -3}) {
        PixelMatrix<T> m = original;
        m.setBorder(width, static_cast<T>(1));
        EXPECT_TRUE(sameMatrix<T>(m, original)) << "width " << width;
    }
}

TYPED_TEST(PixelMatrixStorage, BorderBands)
{
    using T = TypeParam;
    const T v = static_cast<T>(1);
    PixelMatrix<T> one = numbered<T>(5, 6);
    PixelMatrix<T> widthOne = one;
    one.setBorder(v);
    widthOne.setBorder(1, v);
    // The one-argument setBorder is expected to act as a border of width 1.
    EXPECT_TRUE(sameMatrix<T>(one, widthOne));

    PixelMatrix<T> two = numbered<T>(5, 6);
    two.setBorder(2, v);
    const PixelMatrix<T> before = numbered<T>(5, 6);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 6; ++j) {
            // For width w, an element is in the band when its row is below w or above rows - 1 -
            // w, or its column is below w or above cols - 1 - w. On 5 x 6 with w = 2, only (2, 2)
            // and (2, 3) keep their numbered values.
            const bool inBand1 = i < 1 || i > 3 || j < 1 || j > 4;
            const bool inBand2 = i < 2 || i > 2 || j < 2 || j > 3;
            EXPECT_EQ(one(i, j), inBand1 ? v : before(i, j)) << i << "," << j;
            EXPECT_EQ(two(i, j), inBand2 ? v : before(i, j)) << i << "," << j;
        }
}

TYPED_TEST(PixelMatrixStorage, OverlappingBandsCoverTheMatrix)
{
    using T = TypeParam;
    const T v = static_cast<T>(1);
    PixelMatrix<T> m = numbered<T>(5, 5);
    // Width 3 on a 5 x 5 matrix makes the bands overlap, so every element is written. Because v is
    // 1, the result must equal setOnes, and no SizeError is expected since 3 does not exceed a
    // side.
    m.setBorder(3, v);
    PixelMatrix<T> expected(5, 5);
    expected.setOnes();
    EXPECT_TRUE(sameMatrix<T>(m, expected));

    PixelMatrix<T> single = numbered<T>(1, 1);
    single.setBorder(v);
    EXPECT_EQ(single(0, 0), v);
}

TYPED_TEST(PixelMatrixStorage, BorderOfAnEmptyMatrix)
{
    using T = TypeParam;
    PixelMatrix<T> empty;
    // Width 5 exceeds both sides of an empty matrix, yet no SizeError is expected here, unlike the
    // non-empty case below.
    empty.setBorder(5, static_cast<T>(1));
    empty.setBorder(static_cast<T>(1));
    EXPECT_EQ(empty.getRows(), 0);
    // Rows without columns, or the reverse, hold no element either.
    PixelMatrix<T> noCols(3, 0);
    noCols.setBorder(static_cast<T>(1));
    PixelMatrix<T> noRows(0, 3);
    noRows.setBorder(2, static_cast<T>(1));
    EXPECT_EQ(noRows.getCols(), 3);
}

TYPED_TEST(PixelMatrixStorage, BorderWiderThanTheMatrixIsRefused)
{
    using T = TypeParam;
    const PixelMatrix<T> original = numbered<T>(3, 6);
    PixelMatrix<T> m = original;
    // throwsWith checks the exception type, the function signature and the message. Width 4
    // already exceeds the 3 rows.
    EXPECT_TRUE(throwsWith<SizeError>([&] { m.setBorder(4, static_cast<T>(1)); },
                                      "void PixelMatrix<T>::setBorder(const int,const T)",
                                      "The border is wider than the matrix"));
    EXPECT_THROW(m.setBorder(7, static_cast<T>(1)), SizeError);
    // The refused calls must leave every element as it was.
    EXPECT_TRUE(sameMatrix<T>(m, original));
}
