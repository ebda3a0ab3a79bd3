/*
 * Tests PixelMatrix::getImage, which turns a matrix into an 8-bit Image in three forms. The plain
 * copy keeps the low byte of each element. The windowed form maps a given value range onto a byte
 * range, and the full-range form maps the matrix's own minimum and maximum. pixelRow builds a
 * one-row matrix from a list, and bytesOf reads the image back so a whole row of expected bytes
 * can be compared at once. For integer and unsigned element types, the expected bytes show the
 * scale and span computed in the element type, with truncation and wrap-around.
 */
#include "core/imaging/PixelMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "core/imaging/Colormap.h"
#include "core/imaging/Image.h"
#include "tests/core/imaging/ConversionTestSupport.h"
#include "tests/core/imaging/VoxelTestSupport.h"

using namespace voxira;
using namespace voxira::voxeltest;
using voxira::test::bytesOf;

namespace {

template <class T> class PixelImagesTyped : public ::testing::Test {
};
TYPED_TEST_SUITE(PixelImagesTyped, voxira::testing::ElementTypes);

// Quiet NaNs compare false with every bound. The tests expect them as 0 in the plain copy and as
// the low byte in a window.
const float floatNaN = std::numeric_limits<float>::quiet_NaN();
const double doubleNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

// --- Plain copy ---

TEST(PixelImages, PlainCopyOfFloatsTruncatesAndKeepsTheLowByte)
{
    Image image;
    pixelRow<float>(
        {-1.5f, 0.99f, 255.9f, 256.0f, 300.7f, 40000.0f, floatNaN, -32768.5f, 32767.9f, -40000.0f})
        .getImage(image);
    EXPECT_EQ(image.getCols(), 10);
    EXPECT_EQ(image.getRows(), 1);
    EXPECT_EQ(image.getDepth(), 8);
    // Each float is truncated toward zero before its low byte is kept: -1.5 becomes -1, giving
    // 255, and 300.7 becomes 300, giving 44. 40000, -40000 and NaN are all expected as 0.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{255, 0, 255, 0, 44, 0, 0, 0, 255, 0}));
}

TEST(PixelImages, PlainCopyOfIntegersKeepsTheLowByte)
{
    Image image;
    pixelRow<int>({-1, 255, 256, 300}).getImage(image);
    // 300 = 256 + 44 keeps 44, and -1 keeps 255. For char, -128 is expected as byte 128.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{255, 255, 0, 44}));
    pixelRow<char>({-128, -1, 127}).getImage(image);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{128, 255, 127}));
    pixelRow<bool>({false, true}).getImage(image);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 1}));
    pixelRow<unsigned int>({4294967295u, 513u}).getImage(image);
    // 513 = 2 x 256 + 1 keeps 1, and the largest unsigned int keeps 255.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{255, 1}));
}

TYPED_TEST(PixelImagesTyped, PlainCopyLaysOutRowsWithoutGaps)
{
    using T = TypeParam;
    PixelMatrix<T> m(2, 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            m(i, j) = T((i * 3 + j) % 2);
    Image image;
    m.getImage(image);
    EXPECT_EQ(image.getCols(), 3);
    EXPECT_EQ(image.getRows(), 2);
    // Elements alternate 0 and 1 in row-major order, so the six bytes show that row 1 follows row
    // 0 directly.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

TEST(PixelImages, AnImageOfTheSameSizeKeepsItsColormap)
{
    Image image(3, 2, 8);
    image.setGreyColormap(256);
    ASSERT_TRUE(image.hasColormap());
    PixelMatrix<int> m(2, 3);
    m.setZeros();
    m.getImage(image);
    // Image takes cols before rows, so this 2 x 3 matrix matches the image and the colormap stays.
    // The 3 x 2 matrix below changes the size and the colormap is dropped.
    EXPECT_TRUE(image.hasColormap());

    PixelMatrix<int> other(3, 2);
    other.setZeros();
    other.getImage(image);
    EXPECT_EQ(image.getCols(), 2);
    EXPECT_EQ(image.getRows(), 3);
    EXPECT_FALSE(image.hasColormap());
}

TEST(PixelImages, MatricesWithoutElementsGiveImagesWithoutPixels)
{
    for (const auto& size : {std::pair{0, 3}, std::pair{2, 0}, std::pair{0, 0}}) {
        const PixelMatrix<double> m(size.first, size.second);
        Image plain, windowed;
        m.getImage(plain);
        // Both the plain and the windowed call must give an image with the matrix's sides, depth 8
        // and no pixels.
        m.getImage(windowed, 0.0, 1.0, 0, 255);
        for (const Image* image : {&plain, &windowed}) {
            EXPECT_EQ(image->getRows(), size.first);
            EXPECT_EQ(image->getCols(), size.second);
            EXPECT_EQ(image->getDepth(), 8);
            EXPECT_EQ(image->getSize(), 0);
        }
    }
}

// --- Windowed conversion ---

TEST(PixelImages, WindowOfDoubles)
{
    Image image;
    pixelRow<double>({5, 10, 15, 19.99, 20, 25, doubleNaN}).getImage(image, 10.0, 20.0, 0, 200);
    // Window 10 to 20 onto 0 to 200 gives scale 20. So 15 maps to 0 + 5 x 20 = 100, and 19.99 maps
    // to 199.8, truncated to 199. Values below 10 and NaN give the low byte, and values from 20 up
    // give the high byte.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 0, 100, 199, 200, 200, 0}));
    pixelRow<double>({5, 15, 25, doubleNaN}).getImage(image, 10.0, 20.0, 30, 200);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{30, 115, 200, 30})); // scale 17
}

TEST(PixelImages, WindowOfIntegersUsesAWholeScale)
{
    Image image;
    // With int elements the scale 200 / 10 = 20 is whole, so 19 gives 9 x 20 = 180.
    pixelRow<int>({5, 10, 15, 19, 20, 25}).getImage(image, 10, 20, 0, 200);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 0, 100, 180, 200, 200}));
    // Scale 200 / 1000 is 0 in integer arithmetic. Every value below the upper bound therefore
    // maps to the low byte, and only 1000 reaches 200.
    pixelRow<int>({0, 1, 500, 999, 1000}).getImage(image, 0, 1000, 0, 200);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 0, 0, 0, 200}));
    pixelRow<int>({1, 2, 3}).getImage(image, 0, 4, 0, 255); // scale 63, not 63.75
    EXPECT_EQ(bytesOf(image), (std::vector<int>{63, 126, 189}));
    pixelRow<int>({50}).getImage(image, 0, 100, 0, 255); // scale 2
    EXPECT_EQ(bytesOf(image), (std::vector<int>{100}));
}

TEST(PixelImages, EmptyWindowSplitsAtTheBoundWithoutDividing)
{
    Image image;
    // With both bounds at 10, values at or below 10 give the low byte 5 and those above give 250.
    pixelRow<int>({9, 10, 11, 1000}).getImage(image, 10, 10, 5, 250);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{5, 5, 250, 250}));
    // The inverted window 10 to 4 is split at the first bound in the same way: 9 and 10 give 5,
    // and 11 gives 250.
    pixelRow<double>({9, 10, 11}).getImage(image, 10.0, 4.0, 5, 250);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{5, 5, 250}));
    pixelRow<bool>({false, true}).getImage(image, false, false, 7, 9);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{7, 9}));
    // For bool the window false to true is not empty. True sits at the upper bound and gives 9.
    pixelRow<bool>({false, true}).getImage(image, false, true, 7, 9);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{7, 9}));
}

TEST(PixelImages, WindowStepsWrapModulo256)
{
    // A high byte below the low one does not invert the ramp for unsigned elements, because the
    // span is computed in the element type and wraps.
    Image image;
    // span -255 becomes 65281, scale 6528: 255 + 6528 x 5 = 32895, reduced to 127
    pixelRow<unsigned short>({15}).getImage(image, 10, 20, 255, 0);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{127}));
    // span -100 becomes 156: scale 15
    pixelRow<unsigned char>({15}).getImage(image, 10, 20, 100, 0);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{(100 + 15 * 5) % 256}));
}

// --- Full-range conversion ---

TEST(PixelImages, FullRangeOfDoublesAndIntegers)
{
    Image image;
    pixelRow<double>({0, 1, 2, 4}).getImage(image, 0, 255);
    // Full range 0 to 4 onto 0 to 255 gives scale 63.75 for doubles, so 1 maps to 63 and 2 to
    // 127.5, truncated to 127. For int the scale is 63, giving 126 and 252.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 63, 127, 255}));
    pixelRow<int>({0, 1, 2, 4}).getImage(image, 0, 255);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 63, 126, 252}));
    pixelRow<double>({0, 1, 4}).getImage(image, 255, 0);
    // Reversed bounds turn the ramp round: the minimum gives 255 and the maximum gives 0.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{255, 192, 0}));
}

TEST(PixelImages, FullRangeOfSmallTypes)
{
    Image image;
    pixelRow<char>({0, 1}).getImage(image, 0, 255); // span 255 becomes -1
    EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 255}));
    PixelMatrix<unsigned char> all(1, 256);
    for (int j = 0; j < 256; ++j)
        all(0, j) = static_cast<unsigned char>(j);
    // The minimum 0 and maximum 255 already match the bounds, so each unsigned char value maps to
    // itself.
    all.getImage(image, 0, 255);
    for (int j = 0; j < 256; ++j)
        EXPECT_EQ(image.getData()[j], j);
    pixelRow<bool>({false, true}).getImage(image, 0, 255);
    // bool values come out as 0 and 1, not 0 and 255. With equal bounds 10 and 10, both give 10.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 1}));
    pixelRow<bool>({false, true}).getImage(image, 10, 10);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{10, 10}));
}

TYPED_TEST(PixelImagesTyped, FullRangeOfEqualElementsGivesLow)
{
    using T = TypeParam;
    PixelMatrix<T> m(2, 2);
    m.setOnes();
    Image image;
    m.getImage(image, 17, 200);
    // Equal elements leave an empty range, so every pixel takes the low byte 17.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{17, 17, 17, 17}));
}

TYPED_TEST(PixelImagesTyped, FullRangeOfAnEmptyMatrixIsRefusedAndLeavesTheImage)
{
    using T = TypeParam;
    Image image(2, 1, 8);
    image.getData()[0] = 11;
    image.getData()[1] = 22;
    for (const auto& size : {std::pair{0, 3}, std::pair{2, 0}}) {
        const PixelMatrix<T> m(size.first, size.second);
        EXPECT_TRUE(throwsWith<SizeError>([&] { m.getImage(image, 0, 255); },
                                          "Vector<T> Matrix<T>::range() const",
                                          "This matrix is empty."));
        // The SizeError comes from Matrix<T>::range(), and the image must still hold 11 and 22
        // afterwards.
        EXPECT_EQ(bytesOf(image), (std::vector<int>{11, 22}));
    }
}

TEST(PixelImages, FullRangeWithNaNStaysDefined)
{
    Image image;
    pixelRow<float>({floatNaN, 1.0f, 2.0f}).getImage(image, 3, 250);
    // Only the size is checked; this test does not fix the byte given to NaN.
    EXPECT_EQ(image.getSize(), 3);
}

// --- Inside test ---

TEST(PixelImages, InsideTest)
{
    const PixelMatrix<short> m(3, 4);
    // isInside accepts 0 <= i < rows and 0 <= j < cols. Each bound is probed one step beyond.
    EXPECT_TRUE(m.isInside(0, 0));
    EXPECT_TRUE(m.isInside(2, 3));
    EXPECT_FALSE(m.isInside(-1, 0));
    EXPECT_FALSE(m.isInside(0, -1));
    EXPECT_FALSE(m.isInside(3, 0));
    EXPECT_FALSE(m.isInside(0, 4));
}
