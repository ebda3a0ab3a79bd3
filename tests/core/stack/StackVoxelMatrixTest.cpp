/*
 * Typed tests check that Stack::getVoxelMatrix builds a volume with one plane per slice, for each
 * of the element types double, long double, float and int. The StackVolume fixture owns a Stack
 * and adds image files to it through the StackImageFiles helpers. It then compares every plane,
 * row by row, against lists of integers. The tests cover colour channels, grey images repeated in
 * every channel, colormap lookups, plane size and calibration, and the errors for an empty stack,
 * a bad channel and slices of unequal size.
 */
#include "core/stack/Stack.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/imaging/VoxelMatrix.h"
#include "tests/core/stack/StackImagesTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::throwsWith;

namespace {
// The signature that throwsWith must find as the location of every refused call in this file.
const char* const where = "VoxelMatrix<T> Stack::getVoxelMatrix(int) const";
} // namespace

template <class T> class StackVolume : public StackImageFiles {
protected:
    Stack stack;

    StackSlice* addFile(const std::string& path) { return StackImageFiles::addFile(stack, path); }
    // Flattens plane k row by row, so with 2 rows and 3 columns the order is (0,0), (0,1), (0,2),
    // (1,0) and so on. Each voxel is cast to int, so one list of expected values serves every
    // TypeParam. The ASSERT on the plane count returns early, so planes[k] is never indexed past
    // its size.
    void expectPlanes(const VoxelMatrix<T>& v, const std::vector<std::vector<int>>& planes)
    {
        ASSERT_EQ(v.getPlanes(), static_cast<int>(planes.size()));
        for (int k = 0; k < v.getPlanes(); ++k) {
            std::vector<int> values;
            for (int i = 0; i < v.getRows(); ++i)
                for (int j = 0; j < v.getCols(); ++j)
                    values.push_back(static_cast<int>(v(i, j, k)));
            EXPECT_EQ(values, planes[k]) << "plane " << k;
        }
    }
};

using VolumeTypes = ::testing::Types<double, long double, float, int>;
TYPED_TEST_SUITE(StackVolume, VolumeTypes);

TYPED_TEST(StackVolume, ChannelsOfAColourImage)
{
    this->addFile(this->uniformRgbTiff("rgb.tif", 10, 20, 30));
    this->addFile(this->uniformRgbTiff("rgb2.tif", 10, 20, 30));
    // For the pixel (10, 20, 30), channel 0 is expected to give 20, and channels 1 to 3 give the
    // red, green and blue values.
    const int expected[] = {20, 10, 20, 30};
    for (int channel = 0; channel < 4; ++channel) {
        SCOPED_TRACE(channel);
        const VoxelMatrix<TypeParam> v = this->stack.template getVoxelMatrix<TypeParam>(channel);
        EXPECT_EQ(v.getRows(), 2);
        // Each uniform colour file is 2 rows by 3 columns, so each plane holds 6 equal values and
        // the two files give two planes.
        EXPECT_EQ(v.getCols(), 3);
        const std::vector<int> plane(6, expected[channel]);
        this->expectPlanes(v, {plane, plane});
    }
}

TYPED_TEST(StackVolume, GreyImagesGiveTheirValuesInEveryChannel)
{
    // The pixel value is 100*k + 10*row + col, so slice 1, row 1, column 2 gives 112. The expected
    // lists show that greyTiff's arguments 3 and 2 become 3 columns and 2 rows.
    for (int k = 0; k < 3; ++k)
        this->addFile(this->greyTiff("g" + std::to_string(k) + ".tif", 3, 2,
                                     [k](int row, int col) { return 100 * k + 10 * row + col; }));
    for (int channel = 0; channel < 4; ++channel) {
        SCOPED_TRACE(channel);
        this->expectPlanes(this->stack.template getVoxelMatrix<TypeParam>(channel),
                           {{0, 1, 2, 10, 11, 12},
                            {100, 101, 102, 110, 111, 112},
                            {200, 201, 202, 210, 211, 212}});
    }
}

TYPED_TEST(StackVolume, ColormapChannelsReadTheColormap)
{
    // Entry i of the colormap is (i, 255 - i, 5 + i); the pixels are indices.
    this->addFile(this->indexedTiff("indexed.tif", 2, 1, 5));
    // Channel 0 gives the raw indices. The test reads them back instead of fixing them, so the
    // colormap checks hold for whatever indices indexedTiff writes.
    const VoxelMatrix<TypeParam> indices = this->stack.template getVoxelMatrix<TypeParam>(0);
    const int a = static_cast<int>(indices(0, 0, 0));
    const int b = static_cast<int>(indices(0, 1, 0));
    this->expectPlanes(this->stack.template getVoxelMatrix<TypeParam>(1), {{a, b}});
    this->expectPlanes(this->stack.template getVoxelMatrix<TypeParam>(2), {{255 - a, 255 - b}});
    // Blue is 5 + i masked to 8 bits, so an index of 251 or more wraps: 5 + 251 = 256, which gives
    // 0.
    this->expectPlanes(this->stack.template getVoxelMatrix<TypeParam>(3),
                       {{(5 + a) & 0xFF, (5 + b) & 0xFF}});
}

TYPED_TEST(StackVolume, PlanesHaveTheCorrectedSizeAndTheStacksCalibration)
{
    // The image is 6 wide and 3 high and the slice has its own aspect ratio of 2. The expected 3
    // columns follow that aspect ratio, while the voxel sizes below come from the stack, not from
    // the slice's pixel width of 7.
    StackSlice* slice = this->addFile(this->greyTiff("wide.tif", 6, 3, 9));
    PixelCalibration own;
    own.setAspectRatio(2.0f);
    own.setPixelWidth(7.0f);
    slice->setPixelCalibration(own);

    PixelCalibration c;
    c.setPixelWidth(0.5f);
    c.setPixelHeight(0.25f);
    LengthUnit micro;
    micro.setScale(-6);
    c.setLengthUnit(micro);
    this->stack.setPixelCalibration(c);
    // The slice spacing becomes the voxel depth checked below.
    this->stack.setSliceSpacing(2.0f);

    const VoxelMatrix<TypeParam> v = this->stack.template getVoxelMatrix<TypeParam>(0);
    EXPECT_EQ(v.getRows(), 3);
    EXPECT_EQ(v.getCols(), 3);
    const VoxelCalibration& vc = v.getVoxelCalibration();
    EXPECT_EQ(vc.getVoxelHeight(), 0.25f);
    EXPECT_EQ(vc.getVoxelWidth(), 0.5f);
    EXPECT_EQ(vc.getVoxelDepth(), 2.0f);
    EXPECT_EQ(vc.getLengthUnit().getScale(), -6);
}

TYPED_TEST(StackVolume, RefusesBadChannelsAndIrregularStacks)
{
    // With no slices at all, even the valid channel 0 throws SizeError.
    EXPECT_TRUE(
        throwsWith<SizeError>([&] { (void)this->stack.template getVoxelMatrix<TypeParam>(0); },
                              where, "The stack has no slices"));

    const std::string first = this->greyTiff("a.tif", 3, 2, 1);
    this->addFile(first);
    this->addFile(this->greyTiff("b.tif", 4, 2, 1));
    // Both -1 and 4 lie outside channels 0 to 3. They are refused as ValueError while the two
    // slices, 3 and 4 wide, still differ, so the channel check comes before the size comparison.
    for (int channel : {-1, 4})
        EXPECT_TRUE(throwsWith<ValueError>(
            [&] { (void)this->stack.template getVoxelMatrix<TypeParam>(channel); }, where,
            "Invalid channel"));
    // No image is read: the missing file of the first slice goes unnoticed.
    std::remove(first.c_str());
    // SizeError, rather than a file error, shows that the recorded slice sizes are compared before
    // any image is opened.
    EXPECT_TRUE(
        throwsWith<SizeError>([&] { (void)this->stack.template getVoxelMatrix<TypeParam>(0); },
                              where, "The slices differ in size"));
}
