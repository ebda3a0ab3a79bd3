/*
 * Checks that an indexed 8-bit image is expanded through its colormap into 24- or 32-bit colour
 * or, for a grey colormap, into 8-bit grey levels, either in place or into a separate result
 * image. Images without a colormap stay as they are at every target depth tried, and a grey target
 * with a colour colormap leaves both images unchanged. An expanded image loses its colormap and
 * gets a fresh header, unless the result already has the right geometry, in which case it keeps
 * its header. Unusable target depths are refused with errors that leave the images unchanged.
 */
#include "core/filters/ColormapExpansion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/imaging/Image.h"
#include "tests/core/imaging/ConversionTestSupport.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {

// A grey colormap of 256 entries: entry i has level 255 - i on all three channels.
Colormap invertedGrey()
{
    Colormap map(256);
    for (int i = 0; i < 256; ++i)
        map.getRed()[i] = map.getGreen()[i] = map.getBlue()[i] =
            static_cast<unsigned char>(255 - i);
    return map;
}

// A 3 x 2 indexed image with a TIFF format code and a pixel width of 2.
Image indexed(const Colormap& map)
{
    // Pixel values 0 to 4 and 255, so the last pixel reads the final entry; the TIFF type and
    // pixel width differ from the defaults so expectFreshHeader can see them reset.
    Image image = imageOf(3, 2, 8, {0, 1, 2, 3, 4, 255});
    image.setColormap(map);
    ImageHeader header = image.getHeader();
    header.setType(ImageFormat::TIFF);
    PixelCalibration calibration;
    calibration.setPixelWidth(2.0f);
    header.setPixelCalibration(calibration);
    image.setHeader(header);
    return image;
}

// An expanded image has no colormap and a default header: format None and the default pixel width.
void expectFreshHeader(const Image& image)
{
    EXPECT_FALSE(image.hasColormap());
    EXPECT_EQ(image.getHeader().getType(), ImageFormat::None);
    EXPECT_EQ(image.getHeader().getPixelCalibration().getPixelWidth(),
              PixelCalibration().getPixelWidth());
}

ColormapExpansion expansionTo(int depth)
{
    ColormapExpansion e;
    e.setTargetDepth(depth);
    return e;
}

} // namespace

TEST(ColormapExpansion, ImagesWithoutColormapAreLeftAlone)
{
    const std::vector<Image> plain = {imageOf(2, 1, 8, {5, 6}), image16(2, 1, {300, 7}),
                                      imageOf(1, 1, 24, {1, 2, 3}),
                                      imageOf(1, 1, 32, {1, 2, 3, 4})};
    // For every target depth, in place and into a result: the result keeps its size and its single
    // byte 42.
    for (int depth : {8, 24, 32}) {
        ColormapExpansion e = expansionTo(depth);
        for (const Image& original : plain) {
            Image image = original;
            e.apply(image);
            EXPECT_EQ(image.getDepth(), original.getDepth());
            EXPECT_EQ(bytesOf(image), bytesOf(original));

            Image result = imageOf(1, 1, 8, {42});
            e.apply(result, original);
            EXPECT_EQ(result.getCols(), 1);
            EXPECT_EQ(bytesOf(result), std::vector<int>{42});
        }
    }
}

TEST(ColormapExpansion, DefaultTargetGivesRedGreenBlue)
{
    const Colormap map = colormapOf(256);
    Image image = indexed(map);
    ColormapExpansion().apply(image);
    EXPECT_EQ(image.getDepth(), 24);
    EXPECT_EQ(image.getCols(), 3);
    EXPECT_EQ(image.getRows(), 2);
    // The bytes show that colormapOf(256) maps v to (v, 2v + 1 mod 256, 255 - v): 255 gives (255,
    // 255, 0).
    EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 1, 255, 1, 3, 254, 2, 5, 253, 3, 7, 252, 4, 9,
                                                251, 255, 255, 0}));
    expectFreshHeader(image);
}

TEST(ColormapExpansion, ThirtyTwoBitsWriteAZeroFourthByte)
{
    const Image source = indexed(colormapOf(256));
    Image result(3, 2, 32);
    // Filling with 0x77 shows that the fourth byte of each pixel is written as 0, not left over.
    std::memset(result.getData(), 0x77, static_cast<std::size_t>(result.getSize()));
    expansionTo(32).apply(result, source);
    const std::vector<int> bytes = bytesOf(result);
    ASSERT_EQ(bytes.size(), 24u);
    for (int p = 0; p < 6; ++p) {
        const int v = bytesOf(source)[p];
        EXPECT_EQ(bytes[4 * p], v);
        EXPECT_EQ(bytes[4 * p + 1], (2 * v + 1) % 256);
        EXPECT_EQ(bytes[4 * p + 2], 255 - v);
        EXPECT_EQ(bytes[4 * p + 3], 0);
    }
    // The two-argument form leaves the source's colormap in place.
    EXPECT_TRUE(source.hasColormap());
}

TEST(ColormapExpansion, GreyTargetNeedsAGreyColormap)
{
    ColormapExpansion e = expansionTo(8);
    Image grey = indexed(invertedGrey());
    e.apply(grey);
    EXPECT_EQ(grey.getDepth(), 8);
    // Grey entries are written directly as levels: pixel v becomes 255 - v.
    EXPECT_EQ(bytesOf(grey), (std::vector<int>{255, 254, 253, 252, 251, 0}));
    expectFreshHeader(grey);

    const Image colour = indexed(colormapOf(256));
    Image unchanged = colour;
    // A colour colormap cannot become grey: the image keeps its colormap and bytes, and a separate
    // result is not written.
    e.apply(unchanged);
    EXPECT_TRUE(unchanged.hasColormap());
    EXPECT_EQ(bytesOf(unchanged), bytesOf(colour));
    Image result = imageOf(1, 1, 8, {9});
    e.apply(result, colour);
    EXPECT_EQ(bytesOf(result), std::vector<int>{9});
}

TEST(ColormapExpansion, ResultOfTheRightGeometryKeepsItsHeader)
{
    const Image source = indexed(colormapOf(256));
    Image result(3, 2, 24);
    ImageHeader header = result.getHeader();
    header.setType(ImageFormat::TIFF);
    result.setHeader(header);
    ColormapExpansion().apply(result, source);
    EXPECT_EQ(result.getHeader().getType(), ImageFormat::TIFF);
    // Byte 3 is pixel 1's red, so the result was written while its TIFF type survived.
    EXPECT_EQ(bytesOf(result)[3], 1);

    Image other = imageOf(1, 1, 8, {1});
    other.setColormap(colormapOf(4));
    // A 1 x 1 indexed result has the wrong geometry, so it is rebuilt at 3 x 2 and 24 bits, and
    // its header and colormap are dropped.
    ColormapExpansion().apply(other, source);
    EXPECT_EQ(other.getCols(), 3);
    EXPECT_EQ(other.getDepth(), 24);
    expectFreshHeader(other);
}

TEST(ColormapExpansion, ValuesBeyondAShortColormapReadEntryZero)
{
    Colormap map(2);
    map.getRed()[0] = 10;
    map.getGreen()[0] = 20;
    map.getBlue()[0] = 30;
    map.getRed()[1] = 11;
    map.getGreen()[1] = 21;
    map.getBlue()[1] = 31;
    Image image = imageOf(3, 1, 8, {1, 2, 200});
    image.setColormap(map);
    ColormapExpansion().apply(image);
    // Only entries 0 and 1 exist; the values 2 and 200 lie beyond them and take entry 0's colour.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{11, 21, 31, 10, 20, 30, 10, 20, 30}));

    Image empty = imageOf(2, 1, 8, {0, 5});
    empty.setColormap(Colormap(0));
    ColormapExpansion().apply(empty);
    // With no entries at all, every pixel becomes black.
    EXPECT_EQ(bytesOf(empty), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

TEST(ColormapExpansion, UnusableTargetDepthsAreRefusedForIndexedImages)
{
    const Image source = indexed(colormapOf(256));
    ColormapExpansion sixteen = expansionTo(16);
    sixteen.setDepth(16);
    Image image = source;
    EXPECT_TRUE(throwsWith<DepthError>([&] { sixteen.apply(image); },
                                       "void ColormapExpansion::apply(Image&)",
                                       "Cannot expand a colormap into a 16-bit image"));
    // The refusal happens before any change: the image keeps its colormap and bytes, and the
    // result below keeps its byte.
    EXPECT_TRUE(image.hasColormap());
    EXPECT_EQ(bytesOf(image), bytesOf(source));
    Image result = imageOf(1, 1, 8, {3});
    EXPECT_TRUE(throwsWith<DepthError>([&] { sixteen.apply(result, source); },
                                       "void ColormapExpansion::apply(Image&,const Image&)",
                                       "Cannot expand a colormap into a 16-bit image"));
    EXPECT_EQ(bytesOf(result), std::vector<int>{3});

    ColormapExpansion twelve = expansionTo(12);
    // Depth 12 fails inside Image::init with that function's own error, and the image is still
    // untouched.
    EXPECT_TRUE(throwsWith<DepthError>([&] { twelve.apply(image); }, "void Image::init(...)",
                                       "Invalid depth value"));
    EXPECT_EQ(bytesOf(image), bytesOf(source));
    // Not indexed: nothing to refuse.
    Image plain = imageOf(1, 1, 8, {3});
    // Without a colormap neither depth is checked, so no error is raised.
    twelve.apply(plain);
    sixteen.apply(plain);
    EXPECT_EQ(bytesOf(plain), std::vector<int>{3});
}

TEST(ColormapExpansion, ExpandRefusesAResultOfAnotherGeometry)
{
    const Image source = indexed(colormapOf(256));
    Image result(2, 2, 24);
    // expand does not rebuild the result: a 2 x 2 result for a 3 x 2 source is an error.
    EXPECT_TRUE(
        throwsWith<SizeError>([&] { ColormapExpansion().expand(result, source); },
                              "void ColormapExpansion::expand(Image&,const Image&) const",
                              "Result does not have the source's size and the target depth"));
}
