/*
 * Tests ImageConversion, which brings an image to the target set by its grey, indexed and depth
 * fields. It works either in place or from a source into a result through the ImageProcessing
 * base. An image that already matches the target is left untouched. An indexed colour image
 * becomes grey in one of two ways: each index is replaced by its entry's channel mean, or, with
 * indexed set, the indices stay and the colormap turns grey. Any other combination writes a
 * not-implemented message to standard error and changes nothing. An index past the end of the
 * colormap throws before anything is written.
 */
#include "core/imaging/ImageConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/imaging/Image.h"
#include "tests/core/imaging/ConversionTestSupport.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {

// The exact text the conversion prints for a case it does not handle, newline included.
const std::string notImplemented = "Qelt Image Lib: Conversion not implemented\n";

// Applies the conversion in place and returns what it wrote to standard error.
std::string applyCapturing(ImageConversion& conversion, Image& image)
{
    ::testing::internal::CaptureStderr();
    conversion.apply(image);
    return ::testing::internal::GetCapturedStderr();
}

ImageConversion toGrey(bool indexed = false)
{
    ImageConversion c;
    c.grey = true;
    c.indexed = indexed;
    return c;
}

Image indexedColourImage()
{
    // Only entries 7 and 2 are given colours, and the three pixels use just those two.
    Image image = imageOf(3, 1, 8, {7, 7, 2});
    image.setColormap(colormapOf(256, {{7, 30, 60, 90}, {2, 10, 20, 40}}));
    ImageHeader header = image.getHeader();
    // The format code and calibration are set so the tests can see whether the conversion keeps
    // them.
    header.setType(ImageFormat::TIFF);
    PixelCalibration calibration;
    calibration.setPixelWidth(2.0f);
    header.setPixelCalibration(calibration);
    image.setHeader(header);
    return image;
}

} // namespace

TEST(ImageConversion, Defaults)
{
    const ImageConversion c;
    EXPECT_FALSE(c.grey);
    EXPECT_FALSE(c.indexed);
    EXPECT_EQ(c.depth, 8);
}

TEST(ImageConversion, IndexedImageBecomesPlainGrey)
{
    ImageConversion c = toGrey();
    Image image = indexedColourImage();
    EXPECT_EQ(applyCapturing(c, image), "");
    EXPECT_EQ(image.getDepth(), 8);
    EXPECT_FALSE(image.hasColormap());
    // Each index becomes its entry's integer mean: entry 7 gives (30 + 60 + 90) / 3 = 60, and
    // entry 2 gives (10 + 20 + 40) / 3 = 23 with the fraction dropped.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{60, 60, 23}));
    // The header keeps its format code and calibration.
    EXPECT_EQ(image.getHeader().getType(), ImageFormat::TIFF);
    EXPECT_EQ(image.getHeader().getPixelCalibration().getPixelWidth(), 2.0f);
}

TEST(ImageConversion, IndexedTargetKeepsTheIndicesWithAGreyColormap)
{
    ImageConversion c = toGrey(true);
    Image image = indexedColourImage();
    EXPECT_EQ(applyCapturing(c, image), "");
    EXPECT_EQ(bytesOf(image), (std::vector<int>{7, 7, 2}));
    ASSERT_TRUE(image.hasColormap());
    EXPECT_TRUE(image.getColormap()->isGrey());
    // Entry 7 of the grey map holds the same mean of 60 that the plain grey conversion writes as
    // the pixel value.
    EXPECT_EQ(image.getColormap()->getRed()[7], 60);

    // Now it matches the target: nothing to do.
    EXPECT_EQ(applyCapturing(c, image), "");
    EXPECT_EQ(image.getColormap()->getRed()[7], 60);
}

TEST(ImageConversion, ImagesThatMatchTheTargetAreLeftAlone)
{
    ImageConversion c = toGrey();
    Image grey = imageOf(2, 1, 8, {4, 5});
    EXPECT_EQ(applyCapturing(c, grey), "");
    EXPECT_EQ(bytesOf(grey), (std::vector<int>{4, 5}));

    ImageConversion colour;
    // With depth 24 and grey false, a 24-bit colour image already matches, so nothing is printed.
    colour.depth = 24;
    Image rgb = imageOf(1, 1, 24, {1, 2, 3});
    EXPECT_EQ(applyCapturing(colour, rgb), "");
    EXPECT_EQ(bytesOf(rgb), (std::vector<int>{1, 2, 3}));
}

TEST(ImageConversion, OtherConversionsAreReportedAndChangeNothing)
{
    ImageConversion defaults;
    Image rgb = imageOf(1, 1, 24, {1, 2, 3});
    EXPECT_EQ(applyCapturing(defaults, rgb), notImplemented);
    EXPECT_EQ(rgb.getDepth(), 24);
    EXPECT_EQ(bytesOf(rgb), (std::vector<int>{1, 2, 3}));

    // A plain grey image is grey, which the default target (grey false) is not.
    Image grey = imageOf(2, 1, 8, {4, 5});
    EXPECT_EQ(applyCapturing(defaults, grey), notImplemented);
    EXPECT_EQ(bytesOf(grey), (std::vector<int>{4, 5}));
    EXPECT_FALSE(grey.hasColormap());

    // Grey target without a colormap to work on.
    ImageConversion c = toGrey();
    Image colour = imageOf(1, 1, 24, {1, 2, 3});
    EXPECT_EQ(applyCapturing(c, colour), notImplemented);
    EXPECT_EQ(bytesOf(colour), (std::vector<int>{1, 2, 3}));
}

TEST(ImageConversion, IntoAResultLeavesTheSource)
{
    ImageConversion c = toGrey();
    // Calls the two-argument apply through the base class reference, so the conversion is used as
    // a generic processing step.
    ImageProcessing& op = c;
    const Image source = indexedColourImage();
    // The result starts as a 5 by 5 colour image; the expectations show it takes the source's 3 by
    // 1 grey geometry instead.
    Image result = imageOf(5, 5, 24, {});
    op.apply(result, source);
    EXPECT_EQ(bytesOf(result), (std::vector<int>{60, 60, 23}));
    EXPECT_FALSE(result.hasColormap());
    EXPECT_EQ(result.getCols(), 3);
    EXPECT_EQ(bytesOf(source), (std::vector<int>{7, 7, 2}));
    EXPECT_TRUE(source.hasColormap());
}

TEST(ImageConversion, PixelsBeyondTheColormapAreRefused)
{
    ImageConversion c = toGrey();
    Image image = imageOf(2, 1, 8, {1, 9});
    image.setColormap(colormapOf(4, {{1, 10, 20, 30}}));
    // A pixel value of 9 lies past a four-entry colormap, so the conversion throws ColormapError
    // naming the in-place apply.
    EXPECT_TRUE(throwsWith<ColormapError>([&] { c.apply(image); },
                                          "void ImageConversion::apply(Image&)",
                                          "Pixel index beyond the colormap"));
    // Neither the pixels nor the colormap change on the refused conversion, so the check runs
    // before any write.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{1, 9}));
    ASSERT_TRUE(image.hasColormap());
    EXPECT_EQ(image.getColormap()->getGreen()[1], 20);
}
