/*
 * Checks three things about VoxelMatrix: that toVector lays a volume out as a flat Vector, that a
 * matrix of one element type converts into another, and that print output is right. Flattening
 * goes plane by plane, then row by row, then column by column, and it reports oversized planes and
 * volumes too large for a Vector as SizeError. Static checks fix which element-type pairs may
 * convert. Single-voxel conversions show truncation toward zero, low-byte wrapping into unsigned
 * char and float rounding, and a converted volume keeps its sizes but gets the default
 * calibration. Print tests capture stdout, and their fixture resets the global column-print
 * setting after each test.
 */
#include "core/imaging/VoxelMatrix.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <iostream>
#include <limits>
#include <type_traits>

#include "core/foundation/PrintSettings.h"
#include "tests/core/imaging/VoxelTestSupport.h"

using namespace voxira;
using namespace voxira::voxeltest;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

namespace {
// Each typed test runs once for every element type in VoxelTypes.
template <class T> class VoxelFlatteningTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(VoxelFlatteningTyped, VoxelTypes);

template <class T> VoxelMatrix<T> single(T x)
{
    VoxelMatrix<T> v(1, 1, 1);
    v(0, 0, 0) = x;
    return v;
}

// The copy-initialisation from VoxelMatrix<T> goes through the converting constructor, so the one
// voxel shows how a single T value becomes a U.
template <class U, class T> U converted(T x)
{
    const VoxelMatrix<U> v = single<T>(x);
    return v(0, 0, 0);
}
} // namespace

TYPED_TEST(VoxelFlatteningTyped, ToVectorLaysOutPlanesThenRowsThenColumns)
{
    using T = TypeParam;
    // With 2 rows and 3 columns, the value (k*2 + i)*3 + j equals the voxel's flat index: 6 per
    // plane and 3 per row. For example, (1, 0, 2) gives (4 + 1)*3 = 15.
    const VoxelMatrix<T> v =
        makeVolume<T>(2, 3, 4, [](int i, int j, int k) { return (k * 2 + i) * 3 + j; });
    const Vector<T> flat = v.toVector();
    ASSERT_EQ(flat.getSize(), 24);
    for (int n = 0; n < 24; ++n)
        EXPECT_EQ(flat[n], T(n));
    EXPECT_EQ(flat[15], v(1, 0, 2));
    EXPECT_EQ(flat[23], v(1, 2, 3));

    // A zero in any of the three sizes gives an empty vector.
    for (const auto& s : {std::array<int, 3>{0, 3, 4}, {2, 0, 4}, {2, 3, 0}})
        EXPECT_EQ(VoxelMatrix<T>(s[0], s[1], s[2]).toVector().getSize(), 0);
}

TEST(VoxelFlattening, ToVectorIsBitForBitForFloatingTypes)
{
    VoxelMatrix<double> v(1, 2, 1);
    v(0, 0, 0) = -0.0;
    v(0, 1, 0) = std::numeric_limits<double>::quiet_NaN();
    // The values are carried as bits, so negative zero keeps its sign and NaN stays NaN, which an
    // equality test alone could not show.
    const Vector<double> flat = v.toVector();
    EXPECT_TRUE(std::signbit(flat[0]));
    EXPECT_TRUE(std::isnan(flat[1]));
}

TEST(VoxelFlattening, ToVectorReportsAPlaneLargerThanTheVolume)
{
    VoxelMatrix<int> v = positionVolume<int>(2, 2, 2);
    // Plane 1 is grown to 3 x 2 inside a 2 x 2 x 2 volume, so pasting it into the flat vector
    // overruns its place and Vector::paste throws.
    v[1].setSize(3, 2);
    EXPECT_TRUE(throwsWith<SizeError>([&] { v.toVector(); }, "Vector Vector<T>::paste(...)",
                                      "Vector to large to be pasted at specified position"));
}

TEST(VoxelFlattening, ToVectorRefusesMoreElementsThanAVectorHolds)
{
    // A header read alone gives the sizes without values: 65536 x 32768 x 1 is 2^31 voxels.
    TempDir dir;
    const std::string file = dir.file("huge.vm");
    // The sizes are 65536 x 32768 x 1 = 2^31, one more than INT_MAX. Type code 0 does not match
    // float, so loadHeader throws TypeError after it has already set the sizes.
    writeBytes(file, ByteWriter().header(1, 0, 65536, 32768, 1, 0, 1, 1, 1).bytes());
    VoxelMatrix<float> v;
    EXPECT_THROW(v.loadHeader(file), TypeError); // the sizes are taken all the same
    ASSERT_EQ(v.getRows(), 65536);
    EXPECT_TRUE(throwsWith<SizeError>([&] { v.toVector(); },
                                      "Vector<T> VoxelMatrix<T>::toVector() const",
                                      "This matrix has too many elements for a vector"));
}

TEST(VoxelConversions, OnlyTheFiveTypesConvertAndNoneToItself)
{
    // The checks mix pairs that must convert with pairs that must not, such as int to unsigned int
    // and short to float. Convertibility is therefore fixed per type pair, not by numeric kind.
    static_assert(std::is_convertible_v<VoxelMatrix<unsigned char>, VoxelMatrix<long double>>);
    static_assert(std::is_convertible_v<VoxelMatrix<int>, VoxelMatrix<unsigned char>>);
    static_assert(std::is_convertible_v<VoxelMatrix<long double>, VoxelMatrix<float>>);
    static_assert(!std::is_convertible_v<VoxelMatrix<char>, VoxelMatrix<int>>);
    static_assert(!std::is_convertible_v<VoxelMatrix<int>, VoxelMatrix<unsigned int>>);
    static_assert(!std::is_convertible_v<VoxelMatrix<short>, VoxelMatrix<float>>);
    static_assert(!std::is_convertible_v<VoxelMatrix<double>, VoxelMatrix<unsigned short>>);
    // Everything here is checked at compile time; SUCCEED only records that the test ran.
    SUCCEED();
}

TEST(VoxelConversions, ValuesConvertAsTheTableSays)
{
    // Floating-point to int truncates toward zero, so 2.9 gives 2 and -2.9 gives -2.
    EXPECT_EQ(converted<int>(2.9), 2);
    EXPECT_EQ(converted<int>(-2.9), -2);
    EXPECT_EQ(converted<unsigned char>(255.7), 255);
    EXPECT_EQ(converted<unsigned char>(3.99f), 3);
    // int to unsigned char keeps the low 8 bits: 300 - 256 = 44, and -1 gives 255.
    EXPECT_EQ(converted<unsigned char>(300), 44);
    EXPECT_EQ(converted<unsigned char>(-1), 255);
    // Above 2^24 floats are 2 apart. 2^24 + 1 lies halfway between 16777216 and 16777218 and
    // rounds to the even one, 16777216; 2^24 + 3 rounds likewise to 16777220.
    EXPECT_EQ(converted<float>((1 << 24) + 1), 16777216.0f);
    EXPECT_EQ(converted<float>((1 << 24) + 3), 16777220.0f); // ties to even
    EXPECT_EQ(converted<double>(static_cast<unsigned char>(200)), 200.0);
    EXPECT_EQ(converted<long double>(0.1), static_cast<long double>(0.1));
    EXPECT_EQ(converted<double>(1.0L / 3.0L), 1.0 / 3.0);
    EXPECT_EQ(converted<float>(0.1), 0.1f);
    EXPECT_EQ(converted<int>(static_cast<long double>(-7.5)), -7);
    EXPECT_EQ(converted<int>(static_cast<unsigned char>(250)), 250);
}

TEST(VoxelConversions, ValuesOutsideTheTargetRangeConvertWithoutFault)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN and magnitudes of 1e300 of either sign are expected to give INT_MIN, and unsigned char
    // targets are expected to give 0 for NaN and 1e20f.
    EXPECT_EQ(converted<int>(nan), INT_MIN);
    EXPECT_EQ(converted<int>(1e300), INT_MIN);
    EXPECT_EQ(converted<int>(-1e300), INT_MIN);
    EXPECT_EQ(converted<unsigned char>(nan), 0);
    EXPECT_EQ(converted<unsigned char>(-1.5), 255); // truncated to -1, low 8 bits
    EXPECT_EQ(converted<unsigned char>(1e20f), 0);
}

TEST(VoxelConversions, ResultHasTheSizesAndTheDefaultCalibration)
{
    VoxelMatrix<double> d =
        makeVolume<double>(2, 3, 4, [](int i, int j, int k) { return i + j + k + 0.5; });
    d.setVoxelCalibration(calibration(-6, 0.5f, 0.5f, 2.0f));
    const VoxelMatrix<int> i = d;
    EXPECT_TRUE(i == makeVolume<int>(2, 3, 4, [](int r, int c, int p) { return r + c + p; }));
    // The calibration set on d is not carried over; the converted volume has the default one.
    EXPECT_TRUE(sameCalibration(i.getVoxelCalibration(), VoxelCalibration()));

    // A volume with zero planes still converts and keeps its 5 rows and 7 columns.
    const VoxelMatrix<float> f = VoxelMatrix<unsigned char>(5, 7, 0);
    EXPECT_EQ(f.getRows(), 5);
    EXPECT_EQ(f.getCols(), 7);
    EXPECT_EQ(f.getPlanes(), 0);
}

namespace {
class VoxelPrint : public ::testing::Test {
protected:
    // The column-print setting is global, so resetting it keeps a test that turns it on from
    // changing the output of later tests.
    void TearDown() override { setPrintColumn(false); }
};
} // namespace

TEST_F(VoxelPrint, PlanesAreHeadedAndPrintedRowByRow)
{
    VoxelMatrix<int> v(1, 2, 2);
    v(0, 0, 0) = 1;
    v(0, 1, 0) = 2;
    v(0, 0, 1) = 3;
    v(0, 1, 1) = 4;
    CaptureStdout();
    v.print("Volume");
    // Each plane is printed under "-- Plane k", with values in fields of 7 characters at two
    // decimals and one row per line.
    EXPECT_EQ(GetCapturedStdout(),
              "Volume\n-- Plane 0\n   1.00   2.00\n-- Plane 1\n   3.00   4.00\n");
}

TEST_F(VoxelPrint, RowsStayOnOneLineInColumnMode)
{
    setPrintColumn(true);
    const VoxelMatrix<float> v =
        makeVolume<float>(2, 2, 1, [](int i, int j, int) { return i * 2 + j; });
    CaptureStdout();
    v.print("");
    EXPECT_EQ(GetCapturedStdout(), "-- Plane 0\n   0.00   1.00\n   2.00   3.00\n");
    // print leaves the column setting as it found it.
    EXPECT_TRUE(getPrintColumn());
}

TEST_F(VoxelPrint, VolumeWithoutPlanesPrintsOnlyItsTitle)
{
    CaptureStdout();
    // A volume without planes prints only its title line. With an empty title it prints nothing,
    // not even a newline.
    VoxelMatrix<double>(3, 3, 0).print("Title");
    EXPECT_EQ(GetCapturedStdout(), "Title\n");
    CaptureStdout();
    VoxelMatrix<double>().print("");
    EXPECT_EQ(GetCapturedStdout(), "");
}
