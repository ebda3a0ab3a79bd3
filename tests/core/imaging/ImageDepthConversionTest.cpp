/*
 * Tests the Image methods that change pixel depth in place (make8bits, make24bits and make32bits),
 * and setChannel, which writes one byte plane of every pixel from a PixelMatrix. Conversions that
 * rebuild the pixels are expected to leave a fresh header with no format code and a default
 * calibration. Conversions that only touch the colormap, or do nothing, keep the header the reader
 * gave. Refused conversions throw with the exact where-string and leave depth and bytes as they
 * were. The round-trip tests tie the methods together: a grey image survives 8 to 24 to 32 to 8
 * bits, and an indexed image reaches the same grey levels through its colormap as through its
 * colours.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/imaging/Image.h"
#include "core/imaging/ImageReader.h"
#include "core/imaging/PixelMatrix.h"
#include "tests/core/imaging/ConversionTestSupport.h"
#include "tests/core/imaging/TiffTestSupport.h"
#include "tests/core/linalg/MatrixTestSupport.h"

using namespace voxira;
using namespace voxira::test;

namespace {

// Gives the image a file format code and a calibration, as a reader would.
void markAsRead(Image& image)
{
    ImageHeader header = image.getHeader();
    header.setType(ImageFormat::TIFF);
    PixelCalibration calibration;
    calibration.setPixelWidth(0.5f);
    calibration.setPixelHeight(0.25f);
    header.setPixelCalibration(calibration);
    image.setHeader(header);
}

// Holds the header a pixel-rebuilding conversion leaves behind: no format code, the default
// calibration and no colormap.
void expectFreshHeader(const Image& image)
{
    EXPECT_EQ(image.getHeader().getType(), ImageFormat::None);
    EXPECT_TRUE(image.getHeader().getPixelCalibration() == PixelCalibration());
    EXPECT_FALSE(image.getHeader().hasColormap());
}

Image indexedImage()
{
    // Three 8-bit pixels index entries 5, 7 and 0 of a 256-entry colormap; those three entries
    // have channel means of 2, 60 and 9.
    Image image = imageOf(3, 1, 8, {5, 7, 0});
    image.setColormap(colormapOf(256, {{5, 1, 2, 3}, {7, 30, 60, 90}, {0, 9, 9, 9}}));
    return image;
}

} // namespace

TEST(ImageMake8bits, SixteenBitSamples)
{
    Image small = image16(3, 1, {0, 100, 255});
    markAsRead(small);
    // The largest sample here is 255, so the levels pass through unchanged.
    small.make8bits();
    EXPECT_EQ(small.getDepth(), 8);
    EXPECT_EQ(bytesOf(small), (std::vector<int>{0, 100, 255}));
    expectFreshHeader(small);

    Image scaled = image16(2, 2, {0, 2, 510, 1020});
    scaled.make8bits();
    // The expected bytes match scaling by 255 over the largest sample, 1020, with halves rounded
    // up: 2 gives 0.5 -> 1 and 510 gives 127.5 -> 128.
    EXPECT_EQ(bytesOf(scaled), (std::vector<int>{0, 1, 128, 255}));

    Image full = image16(3, 1, {65535, 32768, 1});
    full.make8bits();
    // Against a largest sample of 65535, 32768 gives 127.5 -> 128 and 1 gives about 0.004 -> 0.
    EXPECT_EQ(bytesOf(full), (std::vector<int>{255, 128, 0}));
}

TEST(ImageMake8bits, ColourPixelsAverageTheirFirstThreeBytes)
{
    Image rgb = imageOf(2, 1, 24, {10, 20, 31, 255, 255, 254});
    markAsRead(rgb);
    rgb.make8bits();
    EXPECT_EQ(rgb.getDepth(), 8);
    EXPECT_EQ(rgb.getCols(), 2);
    EXPECT_EQ(rgb.getRows(), 1);
    // Each byte is the integer mean of red, green and blue: (10 + 20 + 31) / 3 = 20 and (255 + 255
    // + 254) / 3 = 254, with the fractions dropped.
    EXPECT_EQ(bytesOf(rgb), (std::vector<int>{20, 254}));
    expectFreshHeader(rgb);

    Image rgba = imageOf(1, 1, 32, {10, 20, 31, 255});
    rgba.make8bits();
    // At 32 bits the fourth byte stays out of the mean: (10 + 20 + 31) / 3 = 20, even though the
    // fourth byte is 255.
    EXPECT_EQ(bytesOf(rgba), (std::vector<int>{20}));
}

TEST(ImageMake8bits, IndexedImageKeepsItsIndicesWithAGreyColormap)
{
    Image image = indexedImage();
    markAsRead(image);
    image.make8bits();
    EXPECT_EQ(image.getDepth(), 8);
    // The indices stay as they are; only the colormap is turned grey.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{5, 7, 0}));
    ASSERT_TRUE(image.hasColormap());
    const Colormap& map = *image.getColormap();
    EXPECT_EQ(map.getSize(), 256);
    EXPECT_TRUE(map.isGrey());
    // Entry 5 held (1, 2, 3), so its grey is 2; entry 7 held (30, 60, 90), so its grey is 60.
    EXPECT_EQ(map.getRed()[5], 2);
    EXPECT_EQ(map.getRed()[7], 60);
    // Only the colormap changed, so the header keeps the TIFF format code, unlike the conversions
    // that rebuild the pixels.
    EXPECT_EQ(image.getHeader().getType(), ImageFormat::TIFF);
}

TEST(ImageMake8bits, GreyAndEmptyImagesAreLeftAlone)
{
    Image grey = imageOf(2, 1, 8, {3, 4});
    const unsigned char* data = grey.getData();
    grey.make8bits();
    // The unchanged data pointer shows that a grey image is not reallocated.
    EXPECT_EQ(grey.getData(), data);
    EXPECT_EQ(bytesOf(grey), (std::vector<int>{3, 4}));

    Image empty;
    empty.make8bits();
    // A default image has depth 0, and make8bits accepts it without throwing.
    EXPECT_EQ(empty.getDepth(), 0);
}

TEST(ImageMake24bits, ThroughTheColormapOrTheGreyLevel)
{
    Image indexed = indexedImage();
    markAsRead(indexed);
    indexed.make24bits();
    EXPECT_EQ(indexed.getDepth(), 24);
    // Each index is replaced by its entry's three channels, so index 7 becomes 30, 60, 90.
    EXPECT_EQ(bytesOf(indexed), (std::vector<int>{1, 2, 3, 30, 60, 90, 9, 9, 9}));
    EXPECT_FALSE(indexed.hasColormap());
    expectFreshHeader(indexed);

    Image grey = imageOf(2, 1, 8, {0, 77});
    grey.make24bits();
    // A grey level is copied into all three channels.
    EXPECT_EQ(bytesOf(grey), (std::vector<int>{0, 0, 0, 77, 77, 77}));

    Image rgb = imageOf(1, 1, 24, {1, 2, 3});
    markAsRead(rgb);
    rgb.make24bits();
    EXPECT_EQ(bytesOf(rgb), (std::vector<int>{1, 2, 3}));
    // A 24-bit image already has the target depth, so its header keeps the format code.
    EXPECT_EQ(rgb.getHeader().getType(), ImageFormat::TIFF);
}

// The reader sets the format code and the calibration; the conversion drops both.
TEST(ImageMake24bits, ImageReadFromATiffFileGetsAFreshHeader)
{
    TempDir dir;
    TiffLayout layout;
    layout.width = 3;
    layout.height = 2;
    layout.photometric = PHOTOMETRIC_PALETTE;
    layout.xResolution = 300.0f;
    layout.yResolution = 150.0f;
    layout.colormap.assign(3 * 256, 0);
    // The TIFF colormap holds 16-bit values; only the high bytes, here 1, 2 and 3 for entry 5,
    // reach the image colormap, as the expected bytes show.
    layout.colormap[5] = 1 << 8;           // red of entry 5
    layout.colormap[256 + 5] = 2 << 8;     // green
    layout.colormap[2 * 256 + 5] = 3 << 8; // blue
    // Six indices fill the 3 by 2 image; entry 0 was left all zero, so those pixels become black.
    layout.data = {5, 0, 5, 0, 5, 5};
    const std::string file = dir.file("indexed.tif");
    ASSERT_TRUE(writeTiffFile(file, layout));

    Image image;
    ImageReader().read(image, file);
    ASSERT_EQ(image.getHeader().getType(), ImageFormat::TIFF);
    ASSERT_TRUE(image.hasColormap());
    // The reader set the calibration from the 300 pixels-per-unit resolution; the conversion then
    // clears it.
    ASSERT_FLOAT_EQ(image.getHeader().getPixelCalibration().getPixelWidth(), 1.0f / 300);
    image.make24bits();
    EXPECT_EQ(image.getDepth(), 24);
    EXPECT_EQ(bytesOf(image),
              (std::vector<int>{1, 2, 3, 0, 0, 0, 1, 2, 3, 0, 0, 0, 1, 2, 3, 1, 2, 3}));
    expectFreshHeader(image);
}

TEST(ImageMake24bits, OtherDepthsAreRefusedUnchanged)
{
    Image deep = image16(2, 1, {1000, 2});
    Image rgba = imageOf(1, 1, 32, {1, 2, 3, 4});
    Image empty;
    // make24bits accepts only 8-bit images, so the 16-bit, the 32-bit and the empty (depth 0)
    // image are each refused with the same message and left unchanged.
    for (Image* image : {&deep, &rgba, &empty}) {
        const int depth = image->getDepth();
        const std::vector<int> before = bytesOf(*image);
        EXPECT_TRUE(throwsWith<DepthError>([&] { image->make24bits(); }, "void Image::make24bits()",
                                           "Cannot convert non-8 bits images"));
        EXPECT_EQ(image->getDepth(), depth);
        EXPECT_EQ(bytesOf(*image), before);
    }
}

// A pixel that names no colormap entry cannot be looked up: refused before anything changes.
TEST(ImageDepthConversion, PixelsBeyondTheColormapAreRefused)
{
    Image image = imageOf(2, 1, 8, {1, 6});
    // The pixel value 6 lies past the four entries of this colormap.
    image.setColormap(colormapOf(4));
    EXPECT_TRUE(throwsWith<ColormapError>([&] { image.make24bits(); }, "void Image::make24bits()",
                                          "Pixel index beyond the colormap"));
    EXPECT_EQ(image.getDepth(), 8);
    EXPECT_TRUE(image.hasColormap());
    EXPECT_EQ(bytesOf(image), (std::vector<int>{1, 6}));
    // make8bits only touches the colormap itself.
    image.make8bits();
    EXPECT_EQ(bytesOf(image), (std::vector<int>{1, 6}));
}

TEST(ImageMake32bits, AppendsAZeroByteToColourPixels)
{
    Image rgb = imageOf(2, 1, 24, {1, 2, 3, 250, 251, 252});
    markAsRead(rgb);
    rgb.make32bits();
    EXPECT_EQ(rgb.getDepth(), 32);
    // A zero byte follows each pixel's three bytes, and the header is reset as for the other
    // rebuilding conversions.
    EXPECT_EQ(bytesOf(rgb), (std::vector<int>{1, 2, 3, 0, 250, 251, 252, 0}));
    expectFreshHeader(rgb);

    Image grey = imageOf(2, 1, 8, {3, 4});
    const unsigned char* data = grey.getData();
    grey.make32bits();
    EXPECT_EQ(grey.getDepth(), 8);
    EXPECT_EQ(grey.getData(), data);
    Image deep = image16(1, 1, {999});
    deep.make32bits();
    // make32bits only changes 24-bit images; the 8-bit and 16-bit ones keep their depth, buffer
    // and samples.
    EXPECT_EQ(samplesOf(deep), (std::vector<int>{999}));
}

TEST(ImageDepthConversion, RoundTrips)
{
    // Grey 8 -> 24 -> 32 -> 8 gives the original levels.
    Image grey = imageOf(3, 2, 8, {0, 1, 2, 127, 128, 255});
    // Converts a copy so the original bytes stay available for the comparison.
    Image image = grey;
    image.make24bits();
    image.make32bits();
    image.make8bits();
    EXPECT_EQ(image.getDepth(), 8);
    EXPECT_EQ(bytesOf(image), bytesOf(grey));

    // Indexed 8 -> 24 -> 8 gives the grey means of the entries, as make8bits on the colormap.
    Image viaColour = indexedImage();
    viaColour.make24bits();
    viaColour.make8bits();
    Image viaMap = indexedImage();
    viaMap.make8bits();
    viaMap.make24bits();
    viaMap.make8bits();
    // Through colour, entry 5 (1, 2, 3) gives 2, entry 7 gives 60 and entry 0 (9, 9, 9) gives 9;
    // through the colormap, the grey map holds those same means.
    EXPECT_EQ(bytesOf(viaColour), (std::vector<int>{2, 60, 9}));
    EXPECT_EQ(bytesOf(viaMap), bytesOf(viaColour));

    // 16 bits within 0..255 -> 8 -> 24 keeps the levels.
    Image deep = image16(2, 1, {17, 200});
    deep.make8bits();
    deep.make24bits();
    EXPECT_EQ(bytesOf(deep), (std::vector<int>{17, 17, 17, 200, 200, 200}));
}

TEST(ImageSetChannel, WritesOneByteOfEveryPixel)
{
    Image rgb = imageOf(4, 3, 24, {});
    // Fills the 36 bytes with their own offsets, so channels that should stay untouched can be
    // checked afterwards.
    for (int k = 0; k < rgb.getSize(); ++k)
        rgb.getData()[k] = static_cast<unsigned char>(k);
    // PixelMatrix takes rows first, so a 3 by 4 matrix matches the image of 4 columns and 3 rows;
    // element (i, j) holds 200 plus the pixel number i * 4 + j.
    PixelMatrix<unsigned char> m(3, 4);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            m(i, j) = static_cast<unsigned char>(200 + i * 4 + j);
    markAsRead(rgb);
    rgb.setChannel(1, m);
    for (int p = 0; p < 12; ++p) {
        // Pixel p starts at byte 3 * p, so channel 1 is byte 3 * p + 1, which now holds 200 + p
        // while bytes 0 and 2 keep their offsets.
        EXPECT_EQ(rgb.getData()[3 * p], 3 * p);
        EXPECT_EQ(rgb.getData()[3 * p + 1], 200 + p);
        EXPECT_EQ(rgb.getData()[3 * p + 2], 3 * p + 2);
    }
    // setChannel leaves the header as it was.
    EXPECT_EQ(rgb.getHeader().getType(), ImageFormat::TIFF);

    Image rgba = imageOf(4, 3, 32, {});
    rgba.setChannel(3, m);
    for (int p = 0; p < 12; ++p) {
        // In a 32-bit image, channel 3 is the fourth byte of each pixel, at 4 * p + 3.
        EXPECT_EQ(rgba.getData()[4 * p + 3], 200 + p);
        EXPECT_EQ(rgba.getData()[4 * p], 0);
    }
}

TEST(ImageSetChannel, GreyAndSixteenBitImagesTakeTheFirstByte)
{
    PixelMatrix<unsigned char> m(1, 2);
    m(0, 0) = 7;
    m(0, 1) = 8;
    Image grey = imageOf(2, 1, 8, {1, 2});
    // With one byte per pixel the channel number does not pick a byte: channel 2 still writes the
    // only one.
    grey.setChannel(2, m);
    EXPECT_EQ(bytesOf(grey), (std::vector<int>{7, 8}));
    Image deep = imageOf(2, 1, 16, {1, 2, 3, 4});
    deep.setChannel(0, m);
    // Each 16-bit sample is two bytes and only the first of each is written, so {1, 2, 3, 4}
    // becomes {7, 2, 8, 4}.
    EXPECT_EQ(bytesOf(deep), (std::vector<int>{7, 2, 8, 4}));
}

TEST(ImageSetChannel, MismatchesAreRefusedUnchanged)
{
    Image rgb = imageOf(4, 3, 24, {9, 9, 9});
    const std::vector<int> before = bytesOf(rgb);
    // A 4 by 3 matrix has the same number of elements, but the image needs 3 rows by 4 columns, so
    // the sizes differ.
    PixelMatrix<unsigned char> transposed(4, 3);
    transposed.setZeros();
    EXPECT_TRUE(throwsWith<SizeError>([&] { rgb.setChannel(1, transposed); },
                                      "void Image::setChannel(...)",
                                      "This image and pixelMatrix have different sizes"));
    PixelMatrix<unsigned char> m(3, 4);
    m.setZeros();
    Image rgba = imageOf(4, 3, 32, {});
    // Valid channels run from 0 to bytes per pixel minus one, so 3 is past a 24-bit pixel and 4 is
    // past a 32-bit one.
    for (int channel : {3, -1, 5})
        EXPECT_TRUE(throwsWith<ValueError>([&] { rgb.setChannel(channel, m); },
                                           "void Image::setChannel(...)", "Invalid channel value"));
    EXPECT_THROW(rgba.setChannel(4, m), ValueError);
    // The refused calls leave the image as it was.
    EXPECT_EQ(bytesOf(rgb), before);

    Image empty;
    // An empty image with an empty matrix is accepted and stays at depth 0.
    empty.setChannel(0, PixelMatrix<unsigned char>());
    EXPECT_EQ(empty.getDepth(), 0);
}

// Splitting an image into channel matrices and writing them back restores it.
TEST(ImageSetChannel, ChannelRoundTrip)
{
    for (int depth : {24, 32}) {
        // Bytes per pixel, 3 at 24 bits and 4 at 32, is the number of channels to split and
        // restore.
        const int bytes = depth / 8;
        Image source = imageOf(5, 3, depth, {});
        for (int k = 0; k < source.getSize(); ++k)
            source.getData()[k] = static_cast<unsigned char>(k * 37 + 11);
        Image target = imageOf(5, 3, depth, {});
        for (int channel = 0; channel < bytes; ++channel) {
            PixelMatrix<unsigned char> plane;
            // setImage takes the given channel of every pixel into the plane, the reverse of
            // setChannel.
            plane.setImage(source, channel);
            target.setChannel(channel, plane);
        }
        EXPECT_EQ(bytesOf(target), bytesOf(source)) << "depth " << depth;
    }
}
