/*
 * Tests the VoxelMatrix container itself: construction, fill and apply, resizing, copying,
 * assignment and swap, paste, reversePlanes, element-wise and scalar arithmetic, and equality. A
 * voxel is reached as v(row, column, plane) and also as v[plane][row][column]. Each row holds its
 * values contiguously, and several tests compare getData pointers to tell whether an operation
 * kept, moved or replaced storage. holdsPositions checks the pattern 100 * plane + 10 * row +
 * column, plus an offset, that these tests expect from positionVolume. It is reused after refused
 * operations to show that nothing was written. Calibration travels with copies, assignment and
 * swap, but equality ignores it.
 */
#include "core/imaging/VoxelMatrix.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/core/imaging/VoxelTestSupport.h"

using namespace voxira;
using namespace voxira::voxeltest;

namespace {

template <class T> class VoxelMatrixTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(VoxelMatrixTyped, VoxelTypes);

// Returns a failure naming the first voxel, scanned plane by plane and row by row, that differs
// from 100 * plane + 10 * row + column + offset; unary plus prints char types as numbers.
template <class T>::testing::AssertionResult holdsPositions(const VoxelMatrix<T>& v, int offset = 0)
{
    for (int k = 0; k < v.getPlanes(); ++k)
        for (int i = 0; i < v.getRows(); ++i)
            for (int j = 0; j < v.getCols(); ++j)
                if (!(v(i, j, k) == static_cast<T>(100 * k + 10 * i + j + offset)))
                    return ::testing::AssertionFailure()
                           << "voxel (" << i << ", " << j << ", " << k << ") is " << +v(i, j, k);
    return ::testing::AssertionSuccess();
}

} // namespace

TYPED_TEST(VoxelMatrixTyped, DefaultIsEmptyWithDefaultCalibration)
{
    const VoxelMatrix<TypeParam> v;
    EXPECT_EQ(v.getRows(), 0);
    EXPECT_EQ(v.getCols(), 0);
    EXPECT_EQ(v.getPlanes(), 0);
    EXPECT_TRUE(sameCalibration(v.getVoxelCalibration(), VoxelCalibration()));
}

TYPED_TEST(VoxelMatrixTyped, SizedConstructorMakesPlanesOfRowsByCols)
{
    VoxelMatrix<TypeParam> v(2, 3, 4);
    EXPECT_EQ(v.getRows(), 2);
    EXPECT_EQ(v.getCols(), 3);
    EXPECT_EQ(v.getPlanes(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(v[k].getRows(), 2);
        EXPECT_EQ(v[k].getCols(), 3);
    }
    // (1, 2, 3) is the last voxel: row 1, column 2 of plane 3.
    EXPECT_EQ(&v(1, 2, 3), &v[3][1][2]);
    // Row 1 of plane 3 stores its values contiguously, so column 2 sits at getData() + 2, tying
    // operator() to plane-major indexing.
    EXPECT_EQ(&v(1, 2, 3), v[3][1].getData() + 2);
}

TYPED_TEST(VoxelMatrixTyped, FillsAndApplyVisitEveryVoxel)
{
    VoxelMatrix<TypeParam> v(2, 3, 2);
    v.fill(TypeParam(7));
    // fill, setZeros and setOnes must each reach every voxel of every plane, matching a volume
    // built with that constant.
    EXPECT_TRUE(v == makeVolume<TypeParam>(2, 3, 2, [](int, int, int) { return 7; }));
    v.setZeros();
    EXPECT_TRUE(v == makeVolume<TypeParam>(2, 3, 2, [](int, int, int) { return 0; }));
    v.setOnes();
    EXPECT_TRUE(v == makeVolume<TypeParam>(2, 3, 2, [](int, int, int) { return 1; }));
}

namespace {
// recordOrder is a free function, so the order of calls is kept in this global, which each test
// must clear first.
std::vector<int> applyOrder;
int recordOrder(int x)
{
    applyOrder.push_back(x);
    return x + 1;
}
} // namespace

TEST(VoxelMatrix, ApplyCallsTheFunctionPlaneByPlaneRowByRow)
{
    VoxelMatrix<int> v = positionVolume<int>(2, 2, 2);
    applyOrder.clear();
    v.apply(recordOrder);
    // With positions 100k + 10i + j, the log reads plane 0 row 0, then row 1, then plane 1;
    // recordOrder returns x + 1, so every voxel ends up one above its position.
    EXPECT_EQ(applyOrder, (std::vector<int>{0, 1, 10, 11, 100, 101, 110, 111}));
    EXPECT_TRUE(holdsPositions(v, 1));
}

TYPED_TEST(VoxelMatrixTyped, SetSizeWithTheSameSizesKeepsValuesAndStorage)
{
    VoxelMatrix<TypeParam> v = positionVolume<TypeParam>(2, 3, 4);
    // Pointer into row 1 of plane 2, used to show that resizing to the current sizes replaces no
    // storage.
    const TypeParam* storage = v[2][1].getData();
    v.setSize(2, 3, 4);
    EXPECT_EQ(v[2][1].getData(), storage);
    EXPECT_TRUE(holdsPositions(v));

    // The Vector overload takes rows, columns and planes in that order, here 3x1x2.
    Vector<int> size(3);
    size[0] = 3;
    size[1] = 1;
    size[2] = 2;
    v.setSize(size);
    EXPECT_EQ(v.getRows(), 3);
    EXPECT_EQ(v.getCols(), 1);
    EXPECT_EQ(v.getPlanes(), 2);
    EXPECT_EQ(v[1].getRows(), 3);
    EXPECT_EQ(v[1].getCols(), 1);
}

TEST(VoxelMatrix, SetSizeKeepsTheCalibration)
{
    VoxelMatrix<float> v(2, 2, 2);
    v.setVoxelCalibration(calibration(-6, 0.5f, 0.5f, 2.0f));
    // Resizing changes only the layout; the calibration must come through unchanged.
    v.setSize(3, 3, 1);
    EXPECT_TRUE(sameCalibration(v.getVoxelCalibration(), calibration(-6, 0.5f, 0.5f, 2.0f)));
}

TEST(VoxelMatrix, SetSizeWithoutPlanesKeepsRowsAndCols)
{
    VoxelMatrix<short> v(2, 2, 2);
    // With zero planes, the volume still records 5 rows and 7 columns.
    v.setSize(5, 7, 0);
    EXPECT_EQ(v.getRows(), 5);
    EXPECT_EQ(v.getCols(), 7);
    EXPECT_EQ(v.getPlanes(), 0);
    // Resizing back up must leave usable planes that fill reaches.
    v.setSize(2, 2, 1);
    v.fill(3);
    EXPECT_EQ(v(1, 1, 0), 3);
}

TYPED_TEST(VoxelMatrixTyped, CopiesCarryValuesAndCalibration)
{
    VoxelMatrix<TypeParam> v = positionVolume<TypeParam>(2, 3, 4);
    v.setVoxelCalibration(calibration(-3, 1.5f, 2.5f, 3.5f));

    // The copy must own separate storage: writing 99 into it leaves the source's 0 at (0, 0, 0).
    VoxelMatrix<TypeParam> copy(v);
    EXPECT_TRUE(holdsPositions(copy));
    EXPECT_TRUE(sameCalibration(copy.getVoxelCalibration(), v.getVoxelCalibration()));
    copy(0, 0, 0) = TypeParam(99);
    EXPECT_EQ(v(0, 0, 0), TypeParam(0));

    // Assigning into a 1x1x1 volume must take on the source's sizes, values and calibration.
    VoxelMatrix<TypeParam> assigned(1, 1, 1);
    assigned = v;
    EXPECT_TRUE(holdsPositions(assigned));
    EXPECT_TRUE(sameCalibration(assigned.getVoxelCalibration(), v.getVoxelCalibration()));
}

TEST(VoxelMatrix, AssignmentReusesPlanesOfTheSameSize)
{
    VoxelMatrix<double> target(2, 3, 4);
    // Same-size assignment must write into the existing planes, so this row pointer stays the
    // same.
    const double* storage = target[3][1].getData();
    target = positionVolume<double>(2, 3, 4);
    EXPECT_EQ(target[3][1].getData(), storage);
    EXPECT_TRUE(holdsPositions(target));
}

TEST(VoxelMatrix, SelfAssignmentChangesNothing)
{
    VoxelMatrix<int> v = positionVolume<int>(2, 3, 4);
    v.setVoxelCalibration(calibration(-6, 1, 2, 3));
    VoxelMatrix<int>& alias = v;
    // Assigning a volume to itself through a reference must leave its values and calibration
    // intact.
    v = alias;
    EXPECT_TRUE(holdsPositions(v));
    EXPECT_TRUE(sameCalibration(v.getVoxelCalibration(), calibration(-6, 1, 2, 3)));
}

TEST(VoxelMatrix, SwapExchangesSizesValuesAndCalibrationsWithoutCopying)
{
    VoxelMatrix<float> a = positionVolume<float>(2, 3, 4);
    a.setVoxelCalibration(calibration(-6, 0.5f, 0.5f, 2));
    VoxelMatrix<float> b(1, 1, 1);
    b(0, 0, 0) = 42;
    const float* storage = a[0][0].getData();

    // swap exchanges storage rather than copying values: a's first row buffer now belongs to b,
    // while b's single value 42 moves to a together with the default calibration.
    a.swap(b);
    EXPECT_EQ(b[0][0].getData(), storage);
    EXPECT_TRUE(holdsPositions(b));
    EXPECT_TRUE(sameCalibration(b.getVoxelCalibration(), calibration(-6, 0.5f, 0.5f, 2)));
    EXPECT_EQ(a.getRows(), 1);
    EXPECT_EQ(a.getPlanes(), 1);
    EXPECT_EQ(a(0, 0, 0), 42);
    EXPECT_TRUE(sameCalibration(a.getVoxelCalibration(), VoxelCalibration()));
}

TEST(VoxelMatrix, CalibrationAccessorReachesTheMember)
{
    VoxelMatrix<float> v;
    v.setVoxelCalibration(calibration(-6, 1, 2, 3));
    // getVoxelCalibration must return a reference to the stored member, since the scale set
    // through it is read back.
    v.getVoxelCalibration().getLengthUnit().setScale(-3);
    EXPECT_EQ(v.getVoxelCalibration().getLengthUnit().getScale(), -3);
}

// --- paste ---

TEST(VoxelMatrix, PasteWritesTheBlockAtItsOffset)
{
    VoxelMatrix<int> v(3, 3, 1);
    v.setZeros();
    const VoxelMatrix<int> block =
        makeVolume<int>(2, 2, 1, [](int i, int j, int) { return 1 + 2 * i + j; });
    // The 2x2 block holding 1..4 lands with its (0, 0) at (1, 1), filling the lower right corner
    // and leaving row 0 and column 0 at zero.
    v.paste(1, 1, 0, block);
    const int expected[3][3] = {{0, 0, 0}, {0, 1, 2}, {0, 3, 4}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(v(i, j, 0), expected[i][j]) << i << ", " << j;
}

TEST(VoxelMatrix, PasteFillsPlanesFromThePlaneOffset)
{
    VoxelMatrix<int> v(1, 1, 4);
    v.setZeros();
    const VoxelMatrix<int> block = makeVolume<int>(1, 1, 2, [](int, int, int k) { return 10 + k; });
    // Block planes 0 and 1 go to planes 2 and 3, and the planes before the offset stay zero.
    v.paste(0, 0, 2, block);
    EXPECT_EQ(v(0, 0, 0), 0);
    EXPECT_EQ(v(0, 0, 1), 0);
    EXPECT_EQ(v(0, 0, 2), 10);
    EXPECT_EQ(v(0, 0, 3), 11);
}

TEST(VoxelMatrix, PasteRefusesABlockThatDoesNotFitAndWritesNothing)
{
    struct Case {
        int row, col, plane, blockRows, blockCols, blockPlanes;
    };
    // Every case overhangs an axis or uses a negative offset; the two INT_MAX offsets would wrap
    // if added to the block extent, and they must still be refused.
    const Case cases[] = {
        {2, 2, 0, 2, 2, 1},       // overhangs rows and columns
        {0, 2, 0, 2, 2, 1},       // overhangs columns
        {-1, 0, 0, 2, 2, 1},      // negative row
        {0, -1, 0, 2, 2, 1},      // negative column
        {0, 0, -1, 1, 1, 1},      // negative plane
        {0, 0, 1, 2, 2, 2},       // second block plane beyond the last plane
        {0, 0, 2, 1, 1, 1},       // plane offset past the end
        {INT_MAX, 0, 0, 1, 1, 1}, // an offset whose sum would wrap
        {0, 0, INT_MAX, 1, 1, 1},
    };
    for (const Case& c : cases) {
        VoxelMatrix<int> v(3, 3, 2);
        v.setZeros();
        VoxelMatrix<int> block(c.blockRows, c.blockCols, c.blockPlanes);
        block.fill(5);
        // The expected error names the plane-level paste even for plane overhangs, and the volume
        // must still be all zeros afterwards, so no plane may be written before the refusal.
        EXPECT_TRUE(throwsWith<SizeError>([&] { v.paste(c.row, c.col, c.plane, block); },
                                          "void Matrix<T>::paste(...)",
                                          "Cannot paste block at specified position"))
            << c.row << ", " << c.col << ", " << c.plane;
        EXPECT_TRUE(v == makeVolume<int>(3, 3, 2, [](int, int, int) { return 0; }));
    }
}

TEST(VoxelMatrix, PasteOfABlockWithoutPlanesChangesNothing)
{
    VoxelMatrix<int> v = positionVolume<int>(2, 2, 2);
    // A block with no planes is accepted even at plane offset 2, which equals the plane count, and
    // it writes nothing.
    v.paste(1, 1, 2, VoxelMatrix<int>(5, 5, 0));
    EXPECT_TRUE(holdsPositions(v));
}

TEST(VoxelMatrix, PasteKeepsTheCalibration)
{
    VoxelMatrix<float> v(2, 2, 1);
    v.setVoxelCalibration(calibration(-6, 1, 2, 3));
    VoxelMatrix<float> block(1, 1, 1);
    block.setVoxelCalibration(calibration(2, 7, 7, 7));
    block(0, 0, 0) = 1;
    v.paste(0, 0, 0, block);
    // paste copies voxels only; the target keeps its own calibration rather than the block's.
    EXPECT_TRUE(sameCalibration(v.getVoxelCalibration(), calibration(-6, 1, 2, 3)));
}

// --- reversePlanes ---

TEST(VoxelMatrix, ReversePlanesExchangesStorage)
{
    VoxelMatrix<int> v = positionVolume<int>(1, 1, 5);
    const int* first = v[0][0].getData();
    // Reversal must move plane buffers, not values: plane 0's storage ends up as plane 4, and
    // plane k holds 100 * (4 - k), the value plane 4 - k held.
    v.reversePlanes();
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(v(0, 0, k), 100 * (4 - k));
    EXPECT_EQ(v[4][0].getData(), first);

    VoxelMatrix<int> one = positionVolume<int>(2, 2, 1);
    // One plane and zero planes leave reversal nothing to exchange, and values and sizes must stay
    // as they were.
    one.reversePlanes();
    EXPECT_TRUE(holdsPositions(one));
    VoxelMatrix<int> none(2, 2, 0);
    none.reversePlanes();
    EXPECT_EQ(none.getPlanes(), 0);
}

// --- arithmetic ---

TYPED_TEST(VoxelMatrixTyped, ElementWiseArithmetic)
{
    using T = TypeParam;
    VoxelMatrix<T> a = makeVolume<T>(2, 3, 2, [](int i, int j, int k) { return 2 + i + j + k; });
    const VoxelMatrix<T> b = makeVolume<T>(2, 3, 2, [](int i, int, int k) { return 1 + i + k; });
    VoxelMatrix<T> sum = a;
    sum += b;
    VoxelMatrix<T> difference = a;
    difference -= b;
    VoxelMatrix<T> product = a;
    product *= b;
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 3; ++j) {
                // Example at (1, 2, 1): x = 6 and y = 3, so the sum, difference and product are 9,
                // 3 and 18.
                const int x = 2 + i + j + k, y = 1 + i + k;
                EXPECT_EQ(sum(i, j, k), T(x + y));
                EXPECT_EQ(difference(i, j, k), T(x - y));
                EXPECT_EQ(product(i, j, k), T(x * y));
            }
}

TYPED_TEST(VoxelMatrixTyped, ScalarArithmetic)
{
    using T = TypeParam;
    VoxelMatrix<T> v = makeVolume<T>(2, 2, 2, [](int i, int j, int k) { return 10 + i + j + k; });
    v += T(4);
    v -= T(2);
    v *= T(3);
    v /= T(2);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                // Each step is cast back to T to mirror truncation in integer types: at (1, 0, 0),
                // (13 * 3) / 2 gives 19 for integers and 19.5 for floating types.
                const T expected = T(T(T(10 + i + j + k + 2) * T(3)) / T(2));
                EXPECT_EQ(v(i, j, k), expected);
            }
}

TEST(VoxelMatrix, IntegerArithmeticWrapsAndTruncates)
{
    VoxelMatrix<int> i(1, 1, 1);
    i(0, 0, 0) = -7;
    // Integer division truncates toward zero, so -7 / 2 is -3, not -4.
    i /= 2;
    EXPECT_EQ(i(0, 0, 0), -3);
    i(0, 0, 0) = INT_MIN;
    i /= -1;
    EXPECT_EQ(i(0, 0, 0), INT_MIN);
    i(0, 0, 0) = INT_MAX;
    // INT_MAX + 1 wraps around to INT_MIN.
    i += 1;
    EXPECT_EQ(i(0, 0, 0), INT_MIN);

    VoxelMatrix<unsigned char> u(1, 1, 1);
    u(0, 0, 0) = 250;
    // 250 + 10 = 260 wraps to 260 - 256 = 4.
    u += 10;
    EXPECT_EQ(u(0, 0, 0), 4);

    VoxelMatrix<unsigned short> s(1, 1, 1);
    s(0, 0, 0) = 65535;
    VoxelMatrix<unsigned short> t = s;
    // 65535 is -1 modulo 65536, so its square leaves 1.
    s *= t;
    EXPECT_EQ(s(0, 0, 0), 1);

    VoxelMatrix<char> c(1, 1, 1);
    c(0, 0, 0) = 100;
    VoxelMatrix<char> d = c;
    // 200 does not fit in char and reads as 200 - 256 = -56.
    c += d;
    EXPECT_EQ(c(0, 0, 0), -56);
}

TEST(VoxelMatrix, IntegerDivisionByZeroIsRefused)
{
    VoxelMatrix<int> v = positionVolume<int>(2, 2, 2);
    // Integer division by zero throws MathError and leaves every voxel unchanged, as
    // holdsPositions confirms; floating division by zero is allowed and yields infinity.
    EXPECT_TRUE(throwsWith<MathError>([&] { v /= 0; }, "void VoxelMatrix<T>::operator/=(const T&)",
                                      "Division by zero"));
    EXPECT_TRUE(holdsPositions(v));

    VoxelMatrix<double> d(1, 1, 1);
    d(0, 0, 0) = 1;
    d /= 0.0;
    EXPECT_TRUE(std::isinf(d(0, 0, 0)));
}

TEST(VoxelMatrix, ElementWiseOperationsRefuseOtherSizes)
{
    // 3x2x4 has as many voxels as 2x3x4 but a different shape, and it must still be refused; the
    // 2x3x3 case differs only in planes.
    const VoxelMatrix<int> other = positionVolume<int>(3, 2, 4);
    const char* message = "This matrix and matrix argument differ in size";
    VoxelMatrix<int> v = positionVolume<int>(2, 3, 4);
    EXPECT_TRUE(throwsWith<SizeError>(
        [&] { v += other; }, "void VoxelMatrix<T>::operator+=(const VoxelMatrix&)", message));
    EXPECT_TRUE(throwsWith<SizeError>(
        [&] { v -= other; }, "void VoxelMatrix<T>::operator-=(const VoxelMatrix&)", message));
    EXPECT_TRUE(throwsWith<SizeError>(
        [&] { v *= other; }, "void VoxelMatrix<T>::operator*=(const VoxelMatrix&)", message));
    EXPECT_TRUE(throwsWith<SizeError>([&] { v += positionVolume<int>(2, 3, 3); },
                                      "void VoxelMatrix<T>::operator+=(const VoxelMatrix&)",
                                      message));
    EXPECT_TRUE(holdsPositions(v));
}

TEST(VoxelMatrix, ElementWiseSumReportsAPlaneOrRowResizedOnItsOwn)
{
    VoxelMatrix<int> v = positionVolume<int>(2, 3, 2);
    VoxelMatrix<int> other = positionVolume<int>(2, 3, 2);
    // Only plane 1 is resized, so the volume's own rows, columns and planes still match; the
    // expected error is the plane matrix's, raised when the sum reaches that plane.
    other[1].setSize(3, 2);
    EXPECT_TRUE(throwsWith<SizeError>([&] { v += other; },
                                      "void Matrix<T>::operator+=(const Matrix&)",
                                      "The dimensions of the two matrices differ"));
    EXPECT_TRUE(throwsWith<SizeError>([&] { v -= other; },
                                      "void Matrix<T>::operator-=(const Matrix&)",
                                      "The dimensions of the two matrices differ"));

    VoxelMatrix<int> rows = positionVolume<int>(2, 3, 1);
    // A single resized row is likewise expected to surface from Vector's operator rather than from
    // the plane's or the volume's.
    rows[0][1].setSize(5);
    VoxelMatrix<int> w = positionVolume<int>(2, 3, 1);
    EXPECT_TRUE(throwsWith<SizeError>([&] { w += rows; },
                                      "void Vector<T>::operator+=(const Vector&)",
                                      "Incompatible vector dimensions"));
    EXPECT_TRUE(throwsWith<SizeError>([&] { w -= rows; },
                                      "void Vector<T>::operator-=(const Vector&)",
                                      "Incompatible vector dimensions"));
}

// --- comparison ---

TEST(VoxelMatrix, EqualityIgnoresTheCalibration)
{
    VoxelMatrix<float> a = positionVolume<float>(2, 3, 4);
    VoxelMatrix<float> b = positionVolume<float>(2, 3, 4);
    b.setVoxelCalibration(calibration(-6, 0.5f, 0.5f, 2));
    // b differs from a only in calibration and still compares equal; changing one voxel or any
    // extent breaks equality.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    b(1, 2, 3) = -1;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a == positionVolume<float>(2, 3, 3));
    EXPECT_FALSE(a == positionVolume<float>(3, 2, 4));
    // A default volume equals one built with three zero extents.
    EXPECT_TRUE(VoxelMatrix<float>() == VoxelMatrix<float>(0, 0, 0));
}

TYPED_TEST(VoxelMatrixTyped, NaNEqualsOnlyTheSameObject)
{
    using T = TypeParam;
    if constexpr (std::is_floating_point_v<T>) {
        VoxelMatrix<T> v = positionVolume<T>(1, 2, 1);
        v(0, 1, 0) = std::numeric_limits<T>::quiet_NaN();
        const VoxelMatrix<T>& alias = v;
        // v compared with itself is equal despite the NaN, while a copy holding the same NaN is
        // not, because NaN never equals NaN element by element.
        EXPECT_TRUE(v == alias);
        EXPECT_FALSE(v == VoxelMatrix<T>(v));
        EXPECT_TRUE(v != VoxelMatrix<T>(v));
    }
}
