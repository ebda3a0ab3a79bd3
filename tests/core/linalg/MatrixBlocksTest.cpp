/*
 * Typed tests of the Matrix block operations paste, setRow, setColumn, getRow, getColumn, getBlock
 * and swapRows run over every type in ElementTypes, with plain int and bool tests of toVector and
 * bool copying at the end. Each typed test starts from the fixture's 3 x 4 matrix m. Failure cases
 * use throwsWith to require a SizeError or UsageError with an exact where and what text. They then
 * compare against a copy taken beforehand, which shows that a refused call writes nothing. Several
 * tests compare row data pointers to tell whether a call reused, exchanged or copied row storage.
 */
#include "core/linalg/Matrix.h"

#include <gtest/gtest.h>

#include "core/linalg/SquareMatrix.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {
// gtest builds a new fixture for each test, so every test sees m in this starting state whatever
// an earlier test did to its own copy.
template <class T> class MatrixBlocks : public ::testing::Test {
protected:
    // 3 x 4 of zeros and ones, distinct enough to see misplaced elements.
    Matrix<T> m = makeMatrix<T>({{1, 0, 0, 1}, {0, 1, 1, 0}, {1, 1, 0, 0}});
};
// Each TYPED_TEST below is instantiated once per type listed in ElementTypes.
TYPED_TEST_SUITE(MatrixBlocks, ElementTypes);

// Every paste refusal must carry exactly this where and what pair, so the two strings are shared
// by all the paste tests.
const char* const kPasteWhere = "void Matrix<T>::paste(...)";
const char* const kPasteWhat = "Cannot paste block at specified position";
} // namespace

TYPED_TEST(MatrixBlocks, PasteExactlyAtTheFarEdge)
{
    using T = TypeParam;
    Matrix<T> target(3, 4);
    target.setZeros();
    const Matrix<T> block = makeMatrix<T>({{1, 1}, {1, 0}});
    // A 2 x 2 block at (1, 2) covers rows 1..2 and columns 2..3, which are the last row and column
    // of the 3 x 4 target, so it fits with nothing to spare.
    target.paste(1, 2, block);
    EXPECT_TRUE(sameMatrix(target, makeMatrix<T>({{0, 0, 0, 0}, {0, 0, 1, 1}, {0, 0, 1, 0}})));

    const Matrix<T> before = target;
    // At row 2 the block would need rows 2..3, and at column 3 it would need columns 3..4, each
    // one past the edge.
    EXPECT_TRUE(throwsWith<SizeError>([&] { target.paste(2, 2, block); }, kPasteWhere, kPasteWhat));
    EXPECT_TRUE(throwsWith<SizeError>([&] { target.paste(1, 3, block); }, kPasteWhere, kPasteWhat));
    // Both refusals leave the target as it was, so the bounds are checked before any element is
    // written.
    EXPECT_TRUE(sameMatrix(target, before));
}

TYPED_TEST(MatrixBlocks, PasteWithNegativePositionIsRefused)
{
    using T = TypeParam;
    const Matrix<T> before = this->m;
    const Matrix<T> block = makeMatrix<T>({{1}});
    // A negative row or column is refused even for a 1 x 1 block that would otherwise fit.
    EXPECT_TRUE(throwsWith<SizeError>([&] { this->m.paste(-1, 0, block); }, kPasteWhere, kPasteWhat));
    EXPECT_TRUE(throwsWith<SizeError>([&] { this->m.paste(0, -1, block); }, kPasteWhere, kPasteWhat));
    EXPECT_TRUE(sameMatrix(this->m, before));
}

TYPED_TEST(MatrixBlocks, PasteOfAnEmptyBlock)
{
    using T = TypeParam;
    const Matrix<T> before = this->m;
    // An empty block may start one past the last row (3) or the last column (4) and changes
    // nothing.
    this->m.paste(3, 0, Matrix<T>(0, 4));
    this->m.paste(1, 4, Matrix<T>(2, 0));
    EXPECT_TRUE(sameMatrix(this->m, before));
    // A start of 4 lies beyond one past the end and is refused even though the block has no rows.
    EXPECT_TRUE(throwsWith<SizeError>([&] { this->m.paste(4, 0, Matrix<T>(0, 2)); }, kPasteWhere,
                                      kPasteWhat));
}

TYPED_TEST(MatrixBlocks, PasteIntoItself)
{
    using T = TypeParam;
    const Matrix<T> before = this->m;
    // Pasting a matrix into itself at the origin must leave it unchanged, even though source and
    // target are the same object.
    this->m.paste(0, 0, this->m);
    EXPECT_TRUE(sameMatrix(this->m, before));
}

TYPED_TEST(MatrixBlocks, PasteIntoASquareMatrix)
{
    using T = TypeParam;
    SquareMatrix<T> s(3);
    s.Matrix<T>::setZeros();
    // A SquareMatrix accepts a smaller block through the inherited paste, and the untouched row
    // and column keep their zeros.
    s.paste(0, 0, makeMatrix<T>({{1, 1}, {1, 1}}));
    EXPECT_TRUE(sameMatrix<T>(s, makeMatrix<T>({{1, 1, 0}, {1, 1, 0}, {0, 0, 0}})));
}

TYPED_TEST(MatrixBlocks, SetRow)
{
    using T = TypeParam;
    const Vector<T> v = makeVector<T>({0, 0, 1, 1});
    // The row's data pointer is saved so the test can check after setRow that the row kept its
    // storage.
    const T* storage = this->m[1].getData();
    this->m.setRow(1, v);
    // setRow copies into the existing row buffer rather than replacing it.
    EXPECT_EQ(this->m[1].getData(), storage);
    EXPECT_TRUE(sameMatrix(this->m, makeMatrix<T>({{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 0}})));

    const Matrix<T> before = this->m;
    const char* where = "void Matrix<T>::setRow(const int,const Vector<T>&)";
    const char* what = "Incompatible matrix row and vector dimensions";
    // Vectors both longer (5) and shorter (3) than the four columns are refused with the same
    // message, and m stays unchanged.
    EXPECT_TRUE(throwsWith<SizeError>([&] { this->m.setRow(0, makeVector<T>({1, 1, 1, 1, 1})); },
                                      where, what));
    EXPECT_TRUE(
        throwsWith<SizeError>([&] { this->m.setRow(0, makeVector<T>({1, 1, 1})); }, where, what));
    // Setting a row from that same row is an aliasing case that must leave m equal to before.
    this->m.setRow(2, this->m[2]);
    EXPECT_TRUE(sameMatrix(this->m, before));
}

TYPED_TEST(MatrixBlocks, SetColumn)
{
    using T = TypeParam;
    // Writing column 3 replaces only the last element of each row.
    this->m.setColumn(3, makeVector<T>({0, 1, 1}));
    EXPECT_TRUE(sameMatrix(this->m, makeMatrix<T>({{1, 0, 0, 0}, {0, 1, 1, 1}, {1, 1, 0, 1}})));
    const Matrix<T> before = this->m;
    // A 4-element vector against 3 rows is refused.
    EXPECT_TRUE(throwsWith<SizeError>([&] { this->m.setColumn(0, makeVector<T>({1, 1, 1, 1})); },
                                      "void Matrix<T>::setColumn(const int,const Vector<T>&)",
                                      "Incompatible matrix column and vector dimensions"));
    EXPECT_TRUE(sameMatrix(this->m, before));
}

TYPED_TEST(MatrixBlocks, GetRowAndColumnCopy)
{
    using T = TypeParam;
    Vector<T> row = this->m.getRow(1);
    ASSERT_EQ(row.getSize(), 4);
    // getRow returns an owning copy, checked by its shallow flag and a different data pointer, so
    // writing into it does not reach m.
    EXPECT_FALSE(row.isShallow());
    EXPECT_NE(row.getData(), this->m[1].getData());
    EXPECT_EQ(row[1], T(1));
    EXPECT_EQ(row[3], T(0));
    row[0] = T(1);
    EXPECT_EQ(this->m(1, 0), T(0));

    const Vector<T> column = this->m.getColumn(0);
    ASSERT_EQ(column.getSize(), 3);
    EXPECT_EQ(column[0], T(1));
    EXPECT_EQ(column[1], T(0));
    EXPECT_EQ(column[2], T(1));
}

TYPED_TEST(MatrixBlocks, GetColumnIntoATarget)
{
    using T = TypeParam;
    // A 5-element owning target is resized to the 3 rows of m before the column is written.
    Vector<T> target = makeVector<T>({1, 1, 1, 1, 1});
    this->m.getColumn(target, 2);
    ASSERT_EQ(target.getSize(), 3);
    EXPECT_EQ(target[0], T(0));
    EXPECT_EQ(target[1], T(1));
    EXPECT_EQ(target[2], T(0));

    T storage[3] = {T(1), T(0), T(1)};
    // A shallow view over a local array of the right size is filled in place, so the values land
    // in the array itself.
    Vector<T> shallow(ShallowView{}, storage, 3);
    this->m.getColumn(shallow, 1);
    EXPECT_EQ(storage[0], T(0));
    EXPECT_EQ(storage[1], T(1));
    EXPECT_EQ(storage[2], T(1));

    T small[2] = {T(1), T(1)};
    Vector<T> tooSmall(ShallowView{}, small, 2);
    // A shallow view cannot be resized, so a 2-element view fails inside Vector::setSize. No
    // element is written and the size stays 2.
    EXPECT_TRUE(throwsWith<UsageError>([&] { this->m.getColumn(tooSmall, 0); },
                                       "void Vector<T>::setSize(const int)",
                                       "This is a shallow vector (cannot be resized)"));
    EXPECT_EQ(small[0], T(1));
    EXPECT_EQ(tooSmall.getSize(), 2);
}

TYPED_TEST(MatrixBlocks, GetBlock)
{
    using T = TypeParam;
    // Bounds are inclusive as (firstRow, lastRow, firstCol, lastCol), so (0, 2, 0, 3) is the whole
    // 3 x 4 matrix.
    EXPECT_TRUE(sameMatrix(this->m.getBlock(0, 2, 0, 3), this->m));
    EXPECT_TRUE(sameMatrix(this->m.getBlock(1, 2, 1, 2), makeMatrix<T>({{1, 1}, {1, 0}})));

    // A last row below the first gives zero rows while the column range 0..2 still yields three
    // columns.
    const Matrix<T> noRows = this->m.getBlock(2, 1, 0, 2);
    EXPECT_EQ(noRows.getRows(), 0);
    EXPECT_EQ(noRows.getCols(), 3);
    // Likewise columns 3..2 give two rows, each of length 0.
    const Matrix<T> noCols = this->m.getBlock(0, 1, 3, 2);
    EXPECT_EQ(noCols.getRows(), 2);
    EXPECT_EQ(noCols.getCols(), 0);
    EXPECT_EQ(noCols[1].getSize(), 0);

    // Even a 1 x 1 block is a copy, so writing into it leaves m(0, 0) at 1.
    Matrix<T> copy = this->m.getBlock(0, 0, 0, 0);
    copy(0, 0) = T(0);
    EXPECT_EQ(this->m(0, 0), T(1));
}

TYPED_TEST(MatrixBlocks, BlockOfASquareMatrixIsPlain)
{
    using T = TypeParam;
    const SquareMatrix<T> s(makeMatrix<T>({{1, 0}, {0, 1}}));
    // getBlock of a SquareMatrix returns a plain Matrix, which can be resized to the non-square 1
    // x 2.
    Matrix<T> b = s.getBlock(0, 1, 0, 1);
    b.setSize(1, 2);
    EXPECT_EQ(b.getCols(), 2);
}

TYPED_TEST(MatrixBlocks, SwapRowsExchangesStorage)
{
    using T = TypeParam;
    // The earlier row is copied by getRow before the swap, so it must still hold the old row 0
    // values afterwards.
    const Vector<T> earlier = this->m.getRow(0);
    const T* row0 = this->m[0].getData();
    const T* row2 = this->m[2].getData();
    this->m.swapRows(0, 2);
    // swapRows exchanges the two row buffers instead of copying elements, so the data pointers
    // trade places.
    EXPECT_EQ(this->m[0].getData(), row2);
    EXPECT_EQ(this->m[2].getData(), row0);
    EXPECT_TRUE(sameMatrix(this->m, makeMatrix<T>({{1, 1, 0, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}})));
    EXPECT_EQ(earlier[1], T(0));
    EXPECT_EQ(earlier[3], T(1));
    // Swapping a row with itself is a no-op.
    this->m.swapRows(1, 1);
    EXPECT_EQ(this->m(1, 1), T(1));
}

TEST(MatrixBlocks, ToVector)
{
    const Matrix<int> m = makeMatrix<int>({{1, 2, 3}, {4, 5, 6}});
    // toVector flattens row by row, so the 2 x 3 matrix gives 1..6 in an owning vector and leaves
    // the source as it was.
    const Vector<int> v = m.toVector();
    ASSERT_EQ(v.getSize(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], i + 1);
    EXPECT_FALSE(v.isShallow());
    EXPECT_TRUE(sameMatrix(m, makeMatrix<int>({{1, 2, 3}, {4, 5, 6}})));
    // With zero rows or zero columns the result is empty.
    EXPECT_EQ(Matrix<int>(0, 3).toVector().getSize(), 0);
    EXPECT_EQ(Matrix<int>(3, 0).toVector().getSize(), 0);
}

TEST(MatrixBlocks, ToVectorRefusesARowLongerThanTheColumns)
{
    Matrix<int> m = makeMatrix<int>({{1, 2}, {3, 4}});
    // Resizing one row to 3 makes the matrix ragged, and toVector then fails with the Vector paste
    // refusal quoted below.
    m[1].setSize(3);
    EXPECT_TRUE(throwsWith<SizeError>([&] { (void)m.toVector(); }, "Vector Vector<T>::paste(...)",
                                      "Vector to large to be pasted at specified position"));
}

TEST(MatrixBlocks, BoolValuesAreCopiedUnchanged)
{
    Matrix<bool> m = makeMatrix<bool>({{1, 0}, {0, 1}});
    m.setColumn(0, makeVector<bool>({0, 1}));
    // The row write is applied after the column write, so (0, 0) ends up 1 from the row and (1, 0)
    // 1 from the column.
    m.setRow(0, makeVector<bool>({1, 1}));
    EXPECT_TRUE(sameMatrix(m, makeMatrix<bool>({{1, 1}, {1, 1}})));
    // Row 1, columns 0..1 of the all-ones result flattens to two true values.
    const Vector<bool> flat = m.getBlock(1, 1, 0, 1).toVector();
    EXPECT_TRUE(flat[0]);
    EXPECT_TRUE(flat[1]);
}
