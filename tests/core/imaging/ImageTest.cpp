/*
 * Tests Image, a pixel buffer described by columns, rows and depth with row pointers and a header
 * carrying format, calibration and an optional colormap. The tests trace how sizes follow from the
 * geometry and how init rejects bad depths and sizes, and when init, copying, assignment and
 * setHeader keep or reset the buffer and header. They also cover when a colormap is accepted, the
 * checks paste makes and their order, colour classification at each depth, channel extraction and
 * the exact print format.
 */
#include "core/imaging/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "tests/core/imaging/ConversionTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;
using voxira::test::makeMap;
using voxira::test::Rgb;
using voxira::testing::expectError;

namespace {

// A one-row image of the given pixels at depth 24 or 32 (fourth byte 7).
Image rowImage(const std::vector<Rgb>& pixels, int depth = 24)
{
    // Image takes columns, rows, depth; the pixels form one row.
    Image image(static_cast<int>(pixels.size()), 1, depth);
    // Three or four bytes per pixel; at depth 32 the fourth byte is set to 7 so tests can see that
    // it is kept and printed.
    const int bpp = depth / 8;
    for (size_t i = 0; i < pixels.size(); ++i) {
        for (int c = 0; c < 3; ++c)
            image.getData()[i * bpp + c] = static_cast<unsigned char>(pixels[i][c]);
        if (bpp == 4) image.getData()[i * bpp + 3] = 7;
    }
    return image;
}

void fill(Image& image, unsigned char value)
{
    // getSize is the whole buffer in bytes, so every byte of every row is set.
    std::memset(image.getData(), value, static_cast<size_t>(image.getSize()));
}

ImageHeader tiffHeader(const Image& image)
{
    // Starts from the image's own header so the geometry matches and setHeader accepts it.
    ImageHeader h = image.getHeader();
    h.setType(ImageFormat::TIFF);
    // A TIFF type and a pixel width of 0.25 differ from the default header, so tests can tell
    // whether a header survived.
    PixelCalibration c;
    c.setPixelWidth(0.25f);
    c.complete();
    h.setPixelCalibration(c);
    return h;
}

} // namespace

TEST(Image, GeometryOf4By3By24)
{
    const Image image(4, 3, 24);
    EXPECT_EQ(image.getRows(), 3);
    EXPECT_EQ(image.getCols(), 4);
    EXPECT_EQ(image.getDepth(), 24);
    EXPECT_EQ(image.getBytesPerPixel(), 3);
    // Bytes per row are 4 columns times 3 bytes, 12, and the size 12 times 3 rows, 36.
    EXPECT_EQ(image.getBytesPerRow(), 12);
    EXPECT_EQ(image.getSize(), 36);
    const Vector<int> d = image.getDimensions();
    ASSERT_EQ(d.getSize(), 2);
    EXPECT_EQ(d[0], 3);
    EXPECT_EQ(d[1], 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(image.getLines()[i], image.getData() + 12 * i);
    EXPECT_EQ(image.getHeader().getType(), ImageFormat::None);
}

TEST(Image, BytesPerPixelByDepth)
{
    for (auto [depth, bpp] : std::vector<std::pair<int, int>>{{8, 1}, {16, 2}, {24, 3}, {32, 4}}) {
        const Image image(5, 2, depth);
        EXPECT_EQ(image.getBytesPerPixel(), bpp);
        // Each size is 5 columns by 2 rows by the bytes per pixel.
        EXPECT_EQ(image.getSize(), 10 * bpp);
    }
    // A default image has depth 0, hence 0 bytes per pixel and no buffer or row pointers.
    EXPECT_EQ(Image().getBytesPerPixel(), 0);
    EXPECT_EQ(Image().getData(), nullptr);
    EXPECT_EQ(Image().getLines(), nullptr);
}

TEST(Image, InitWithBadDepthEmptiesTheImage)
{
    // Only 8, 16, 24 and 32 are valid depths; each of these throws.
    for (int depth : {0, 1, 12, 48, 64, -8}) {
        Image image(4, 4, 8);
        image.setGreyColormap(256);
        expectError<DepthError>([&] { image.init(4, 4, depth); }, "void Image::init(...)",
                                "Invalid depth value");
        EXPECT_EQ(image.getData(), nullptr);
        EXPECT_EQ(image.getLines(), nullptr);
        // The failed init also resets the header to the default, which drops the grey colormap set
        // before.
        EXPECT_EQ(image.getHeader(), ImageHeader());
        EXPECT_FALSE(image.getHeader().hasColormap());
    }
}

TEST(Image, InitRefusesNegativeAndOversizedGeometry)
{
    struct Case {
        int cols, rows, depth;
        const char* what;
    };
    // Negative sizes are refused as such; each other case has a byte count beyond the int range,
    // e.g. 46341 squared is 2147488281 and (1 << 30) times 2 is 2^31, both above 2147483647.
    for (const Case& c :
         {Case{-1, 4, 8, "Invalid image size"}, Case{4, -1, 8, "Invalid image size"},
          Case{65536, 65536, 32, "Image too large"}, Case{46341, 46341, 8, "Image too large"},
          Case{1 << 30, 2, 8, "Image too large"}}) {
        Image image(2, 2, 8);
        expectError<SizeError>([&] { image.init(c.cols, c.rows, c.depth); },
                               "void Image::init(...)", c.what);
        EXPECT_EQ(image.getData(), nullptr);
        EXPECT_EQ(image.getRows(), 0);
    }
}

TEST(Image, InitWithZeroRowsOrColumns)
{
    Image image(0, 3, 8);
    EXPECT_EQ(image.getSize(), 0);
    // With 0 columns but 3 rows the buffer is empty yet row pointers exist; with 0 rows there are
    // none, so getLines follows the row count.
    EXPECT_NE(image.getLines(), nullptr);
    image.init(5, 0, 24);
    EXPECT_EQ(image.getSize(), 0);
    EXPECT_EQ(image.getLines(), nullptr);
}

TEST(Image, InitWithSameGeometryKeepsEverything)
{
    Image image(4, 3, 8);
    fill(image, 9);
    image.setHeader(tiffHeader(image));
    image.setGreyColormap(16);
    unsigned char* data = image.getData();

    // Same geometry: the buffer, pixels, header and colormap are all kept.
    image.init(4, 3, 8);
    EXPECT_EQ(image.getData(), data);
    EXPECT_EQ(image.getData()[11], 9);
    EXPECT_EQ(image.getHeader().getType(), ImageFormat::TIFF);
    EXPECT_FLOAT_EQ(image.getHeader().getPixelCalibration().getPixelWidth(), 0.25f);
    ASSERT_TRUE(image.hasColormap());

    // 3 by 4 has the same 12 bytes as 4 by 3, yet the geometry differs, so the header is reset and
    // the colormap dropped.
    image.init(3, 4, 8);
    EXPECT_EQ(image.getHeader().getType(), ImageFormat::None);
    EXPECT_EQ(image.getHeader().getPixelCalibration(), PixelCalibration());
    EXPECT_FALSE(image.hasColormap());
    EXPECT_EQ(image.getRows(), 4);
}

TEST(Image, ColormapOnlyAtDepth8)
{
    Image rgb(2, 2, 24);
    // At depth 24 both setColormap and setGreyColormap leave the image without a colormap.
    rgb.setColormap(makeMap({{1, 2, 3}}));
    EXPECT_FALSE(rgb.hasColormap());
    rgb.setGreyColormap(256);
    EXPECT_FALSE(rgb.hasColormap());

    Image grey(2, 2, 8);
    grey.setGreyColormap(3);
    ASSERT_TRUE(grey.hasColormap());
    // Three grey cells spread 0 to 255; the middle one is 255 / 2 = 127.5, stored as 127.
    EXPECT_EQ(*grey.getColormap(), makeMap({{0, 0, 0}, {127, 127, 127}, {255, 255, 255}}));
    // A size of 0 removes the colormap.
    grey.setGreyColormap(0);
    EXPECT_FALSE(grey.hasColormap());
    EXPECT_EQ(grey.getColormap(), nullptr);
}

TEST(Image, PasteIntoCorner)
{
    Image target(100, 100, 8);
    fill(target, 0);
    Image tile(10, 10, 8);
    for (int i = 0; i < 100; ++i)
        tile.getData()[i] = static_cast<unsigned char>(i + 1);

    // At offset 90 the 10 by 10 tile ends exactly at the 100-pixel edge; tile value (r - 90) * 10
    // + (c - 90) + 1 runs 1 to 100.
    target.paste(tile, 90, 90);
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 100; ++c) {
            const int expected = (r >= 90 && c >= 90) ? (r - 90) * 10 + (c - 90) + 1 : 0;
            ASSERT_EQ(target.getLines()[r][c], expected) << r << "," << c;
        }
}

TEST(Image, PasteAt24Bits)
{
    Image target(4, 2, 24);
    fill(target, 0);
    const Image tile = rowImage({{1, 2, 3}, {4, 5, 6}});
    // Offsets count pixels, so the tile's first pixel begins at byte 3 of row 1.
    target.paste(tile, 1, 1);
    const unsigned char expected[] = {0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0};
    EXPECT_EQ(std::memcmp(target.getLines()[1], expected, 12), 0);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(target.getLines()[0][i], 0);
}

TEST(Image, PasteErrorsLeaveTargetUnchanged)
{
    const char* where = "void Image::paste(...)";
    Image target(100, 100, 8);
    fill(target, 5);
    Image tile(10, 10, 8);
    fill(tile, 1);
    // 95 + 10 and 91 + 10 pass the 100-pixel edge; 2147483640 + 10 would pass the int range and is
    // refused the same way.
    for (auto at :
         std::vector<std::pair<int, int>>{{95, 0}, {0, 91}, {-1, 0}, {0, -1}, {2147483640, 0}})
        expectError<SizeError>([&] { target.paste(tile, at.first, at.second); }, where,
                               "Incompatible size and position");

    const Image rgb(2, 2, 24);
    expectError<DepthError>([&] { target.paste(rgb, 0, 0); }, where, "Incompatible image depths");

    Image indexed(100, 100, 8);
    fill(indexed, 5);
    indexed.setGreyColormap(256);
    // The target has a colormap and the tile has none, so they differ.
    expectError<ColormapError>([&] { indexed.paste(tile, 0, 0); }, where,
                               "Incompatible image colormaps");
    tile.setGreyColormap(16);
    // A 16-cell grey map does not match the target's 256-cell one.
    expectError<ColormapError>([&] { indexed.paste(tile, 0, 0); }, where,
                               "Incompatible image colormaps");
    // Depth is tested before the colormap, the colormap before the position.
    expectError<DepthError>([&] { indexed.paste(rgb, 0, 0); }, where, "Incompatible image depths");
    expectError<ColormapError>([&] { indexed.paste(tile, 95, 0); }, where,
                               "Incompatible image colormaps");

    // After every refused paste both targets hold only their fill value, so no check writes any
    // pixel before it throws.
    for (int i = 0; i < target.getSize(); ++i)
        ASSERT_EQ(target.getData()[i], 5);
    for (int i = 0; i < indexed.getSize(); ++i)
        ASSERT_EQ(indexed.getData()[i], 5);
}

TEST(Image, PasteIndexedIntoGreyKeepsTargetWithoutColormap)
{
    Image target(4, 4, 8);
    fill(target, 0);
    Image tile(2, 2, 8);
    fill(tile, 3);
    tile.setGreyColormap(256);
    // A grey target without a colormap takes the indexed tile's pixels but not its colormap.
    target.paste(tile, 2, 2);
    EXPECT_FALSE(target.hasColormap());
    EXPECT_EQ(target.getLines()[3][3], 3);

    Image indexed(4, 4, 8);
    indexed.setGreyColormap(256);
    // A target and a tile with matching 256-cell grey maps paste without error.
    indexed.paste(tile, 0, 0);
    EXPECT_EQ(indexed.getLines()[1][1], 3);
}

TEST(Image, CopyTakesPixelsAndColormapButNotFormatOrCalibration)
{
    Image source(3, 2, 8);
    for (int i = 0; i < 6; ++i)
        source.getData()[i] = static_cast<unsigned char>(10 * i);
    source.setHeader(tiffHeader(source));
    source.setColormap(makeMap({{1, 2, 3}, {4, 5, 6}}));

    // Copy construction gives a new buffer with the same pixels and colormap, while the format and
    // calibration return to their defaults.
    const Image copy(source);
    EXPECT_EQ(copy.getCols(), 3);
    EXPECT_EQ(copy.getRows(), 2);
    EXPECT_NE(copy.getData(), source.getData());
    EXPECT_EQ(std::memcmp(copy.getData(), source.getData(), 6), 0);
    ASSERT_TRUE(copy.hasColormap());
    EXPECT_EQ(*copy.getColormap(), *source.getColormap());
    EXPECT_EQ(copy.getHeader().getType(), ImageFormat::None);
    EXPECT_EQ(copy.getHeader().getPixelCalibration(), PixelCalibration());
}

TEST(Image, AssignmentToSameGeometryKeepsOwnHeader)
{
    Image source(3, 2, 8);
    fill(source, 4);
    Image dest(3, 2, 8);
    dest.setHeader(tiffHeader(dest));
    dest.setGreyColormap(8);
    // The geometry is the same, so only the pixels are copied; dest keeps its TIFF header and its
    // own 8-cell colormap rather than taking source's.
    dest = source;
    EXPECT_EQ(dest.getData()[5], 4);
    EXPECT_EQ(dest.getHeader().getType(), ImageFormat::TIFF);
    ASSERT_TRUE(dest.hasColormap());
    EXPECT_EQ(dest.getColormap()->getSize(), 8);

    // Self-assignment leaves the pixels intact.
    dest = dest;
    EXPECT_EQ(dest.getData()[5], 4);

    Image other(5, 5, 24);
    // Another geometry makes other take source's 3 by 2 by 8 geometry, 6 bytes.
    other = source;
    EXPECT_EQ(other.getDepth(), 8);
    EXPECT_EQ(other.getSize(), 6);
}

TEST(Image, CopyOfEmptyImageIsEmpty)
{
    const Image empty;
    const Image copy(empty);
    EXPECT_EQ(copy.getData(), nullptr);
    EXPECT_EQ(copy.getDepth(), 0);

    Image dest(4, 4, 8);
    dest.setGreyColormap(4);
    // Assigning an empty image frees the buffer and resets the header, colormap included.
    dest = empty;
    EXPECT_EQ(dest.getData(), nullptr);
    EXPECT_EQ(dest.getHeader(), ImageHeader());
    EXPECT_FALSE(dest.getHeader().hasColormap());
}

TEST(Image, SwapExchangesWithoutCopying)
{
    Image a(4, 3, 24);
    Image b;
    unsigned char* data = a.getData();
    unsigned char** lines = a.getLines();
    // Only pointers move: b takes a's buffer and row pointers and a becomes a default image.
    a.swap(b);
    EXPECT_EQ(a.getData(), nullptr);
    EXPECT_EQ(a.getDepth(), 0);
    EXPECT_EQ(b.getData(), data);
    EXPECT_EQ(b.getLines(), lines);
    EXPECT_EQ(b.getCols(), 4);
}

TEST(Image, SetHeaderAssignsOnlyADifferentHeader)
{
    Image image(4, 3, 8);
    unsigned char* data = image.getData();
    ImageHeader h = tiffHeader(image);
    image.setHeader(h);
    EXPECT_EQ(image.getHeader(), h);
    // Setting a header of the same geometry keeps the buffer.
    EXPECT_EQ(image.getData(), data);

    // Equal but for the colormap: not assigned, so the colormap is not taken.
    h.setColormap(makeMap({{1, 1, 1}}));
    image.setHeader(h);
    EXPECT_FALSE(image.hasColormap());
}

TEST(Image, SetHeaderRefusesAnotherGeometry)
{
    Image image(4, 3, 8);
    fill(image, 1);
    for (auto [cols, rows, depth] :
         std::vector<std::array<int, 3>>{{5, 3, 8}, {4, 2, 8}, {4, 3, 24}}) {
        ImageHeader h = tiffHeader(image);
        h.setCols(cols);
        h.setRows(rows);
        h.setDepth(depth);
        // Any difference in columns, rows or depth throws and leaves the current header and
        // 12-byte buffer.
        expectError<SizeError>([&] { image.setHeader(h); },
                               "void Image::setHeader(const ImageHeader&)",
                               "Header geometry differs from the image");
        EXPECT_EQ(image.getHeader().getType(), ImageFormat::None);
        EXPECT_EQ(image.getSize(), 12);
    }
    ImageHeader h;
    h.setType(ImageFormat::TIFF);
    Image empty;
    // An empty image has the default zero geometry, which a default header matches.
    empty.setHeader(h);
    EXPECT_EQ(empty.getHeader().getType(), ImageFormat::TIFF);
}

TEST(Image, ClearZeroesEveryByte)
{
    Image image(5, 3, 32);
    fill(image, 0xAB);
    image.clear();
    for (int i = 0; i < image.getSize(); ++i)
        ASSERT_EQ(image.getData()[i], 0);
    // Clearing an image with no buffer is allowed.
    Image().clear();
}

TEST(Image, ColourTestsAtTrueColour)
{
    struct Case {
        const char* name;
        std::vector<Rgb> pixels;
        bool grey, red, green, blue;
        int type;
    };
    using T = std::vector<Rgb>;
    // In these cases black pixels count for isGrey, isRed, isGreen and isBlue, and an all-black
    // image is Grey, but a single-channel type such as Red needs every pixel to have that channel
    // alone non-zero: black with red is Mixed though isRed holds.
    const std::vector<Case> cases = {
        {"grey", T{{5, 5, 5}, {0, 0, 0}}, true, false, false, false, ImageColorType::Grey},
        {"black", T{{0, 0, 0}, {0, 0, 0}}, true, true, true, true, ImageColorType::Grey},
        {"blue", T{{0, 0, 200}, {0, 0, 200}}, false, false, false, true, ImageColorType::Blue},
        {"black and blue", T{{0, 0, 0}, {0, 0, 200}}, false, false, false, true,
         ImageColorType::Mixed},
        {"red", T{{200, 0, 0}, {3, 0, 0}}, false, true, false, false, ImageColorType::Red},
        {"black and red", T{{0, 0, 0}, {255, 0, 0}}, false, true, false, false,
         ImageColorType::Mixed},
        {"green", T{{0, 9, 0}}, false, false, true, false, ImageColorType::Green},
        {"red-green", T{{200, 100, 0}}, false, false, false, false, ImageColorType::Mixed},
        {"cyan", T{{0, 100, 100}}, false, false, false, false, ImageColorType::Mixed},
        {"red then green", T{{200, 0, 0}, {0, 9, 0}}, false, false, false, false,
         ImageColorType::Mixed},
    };
    // Depth 32 gives the same answers, so the fourth byte, 7 here, plays no part.
    for (int depth : {24, 32})
        for (const Case& c : cases) {
            const Image image = rowImage(c.pixels, depth);
            EXPECT_EQ(image.isGrey(), c.grey) << c.name << " " << depth;
            EXPECT_EQ(image.isRed(), c.red) << c.name << " " << depth;
            EXPECT_EQ(image.isGreen(), c.green) << c.name << " " << depth;
            EXPECT_EQ(image.isBlue(), c.blue) << c.name << " " << depth;
            EXPECT_EQ(image.getColorType(), c.type) << c.name << " " << depth;
        }
}

TEST(Image, ColourTestsAtIndexedAndGreyDepths)
{
    Image indexed(2, 2, 8);
    fill(indexed, 0);
    indexed.setColormap(makeMap({{0, 0, 0}, {30, 0, 0}}));
    // Every pixel is 0, which maps to black, yet the type is Red: the answer follows the
    // colormap's entries, and its black entry does not make it Mixed as a black pixel does at true
    // colour.
    EXPECT_EQ(indexed.getColorType(), ImageColorType::Red);
    EXPECT_TRUE(indexed.isRed());
    EXPECT_FALSE(indexed.isGrey());
    indexed.setColormap(makeMap({{0, 4, 0}}));
    EXPECT_EQ(indexed.getColorType(), ImageColorType::Green);
    indexed.setColormap(makeMap({{0, 0, 4}}));
    EXPECT_EQ(indexed.getColorType(), ImageColorType::Blue);
    EXPECT_TRUE(indexed.isBlue());
    indexed.setColormap(makeMap({{1, 4, 0}}));
    EXPECT_EQ(indexed.getColorType(), ImageColorType::Mixed);
    indexed.setGreyColormap(256);
    EXPECT_EQ(indexed.getColorType(), ImageColorType::Grey);

    // Without a colormap, depths 8 and 16 are always grey.
    for (int depth : {8, 16}) {
        Image image(3, 3, depth);
        fill(image, 0);
        EXPECT_TRUE(image.isGrey());
        EXPECT_FALSE(image.isRed());
        EXPECT_FALSE(image.isGreen());
        EXPECT_FALSE(image.isBlue());
        EXPECT_EQ(image.getColorType(), ImageColorType::Grey);
    }
}

TEST(Image, ColourTestsWithoutPixels)
{
    // With no pixels the image counts as grey.
    const Image none(0, 0, 24);
    EXPECT_TRUE(none.isGrey());
    EXPECT_EQ(none.getColorType(), ImageColorType::Grey);
    EXPECT_EQ(Image().getColorType(), ImageColorType::Grey);
}

TEST(Image, ChannelsOfTrueColour)
{
    const Image rgb = rowImage({{1, 2, 3}, {4, 5, 6}}, 32);
    for (int channel = 0; channel < 4; ++channel) {
        const Image c = rgb.getChannel(channel);
        EXPECT_EQ(c.getDepth(), 8);
        EXPECT_EQ(c.getCols(), 2);
        EXPECT_EQ(c.getRows(), 1);
        // At depth 32 channel n is byte n of each pixel, so channel 3 gives the 7 written by
        // rowImage.
        EXPECT_EQ(c.getData()[0], channel == 3 ? 7 : 1 + channel);
        EXPECT_EQ(c.getData()[1], channel == 3 ? 7 : 4 + channel);
    }
    const Image c = rowImage({{1, 2, 3}}).getChannel(2);
    EXPECT_EQ(c.getData()[0], 3);
}

TEST(Image, ChannelsOfIndexedAndGrey)
{
    Image indexed(3, 1, 8);
    indexed.getData()[0] = 0;
    indexed.getData()[1] = 1;
    indexed.getData()[2] = 9; // beyond the colormap
    indexed.setHeader(tiffHeader(indexed));
    indexed.setColormap(makeMap({{10, 20, 30}, {40, 50, 60}}));
    // Each channel looks pixels up in the colormap; index 9 is beyond the two entries and gives 0,
    // and channel 3 is 0 for an indexed image.
    const int expected[4][3] = {{10, 40, 0}, {20, 50, 0}, {30, 60, 0}, {0, 0, 0}};
    for (int channel = 0; channel < 4; ++channel) {
        const Image c = indexed.getChannel(channel);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.getData()[i], expected[channel][i]) << channel << " " << i;
        EXPECT_EQ(c.getHeader().getType(), ImageFormat::None);
        EXPECT_EQ(c.getHeader().getPixelCalibration(), PixelCalibration());
        // The channel image has the default header, without the source's format, calibration or
        // colormap.
        EXPECT_FALSE(c.getHeader().hasColormap());
    }

    Image grey(2, 1, 8);
    grey.getData()[0] = 17;
    grey.getData()[1] = 18;
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_EQ(grey.getChannel(channel).getData()[1], 18);
    EXPECT_EQ(grey.getChannel(3).getData()[0], 0);
}

TEST(Image, ChannelErrors)
{
    const char* where = "Image Image::getChannel(int) const";
    // Channels 0 to 2 are valid at depths 8 and 24, 0 to 3 at depth 32; depth 16 and depth 0
    // refuse every channel with a depth error.
    expectError<ValueError>([] { Image(2, 2, 24).getChannel(3); }, where, "Invalid channel number");
    expectError<ValueError>([] { Image(2, 2, 8).getChannel(-1); }, where, "Invalid channel number");
    expectError<ValueError>([] { Image(2, 2, 32).getChannel(4); }, where, "Invalid channel number");
    expectError<DepthError>([] { Image(2, 2, 16).getChannel(0); }, where, "Invalid depth value");
    expectError<DepthError>([] { Image().getChannel(0); }, where, "Invalid depth value");
}

TEST(Image, PrintEmpty)
{
    CaptureStdout();
    Image().print("", false);
    // Exact layout for an empty image: labels padded to ten characters and a note in place of
    // pixel data.
    EXPECT_EQ(GetCapturedStdout(), "Rows:     0\n"
                                   "Cols:     0\n"
                                   "Depth:    0\n"
                                   "Colormap:  none\n"
                                   "Size:     0 octets\n"
                                   "Format:   None\n"
                                   "[No data allocated yet.]\n");
}

TEST(Image, PrintHeaderAndHiddenData)
{
    Image image(2, 1, 8);
    image.setHeader(tiffHeader(image));
    image.setGreyColormap(256);
    CaptureStdout();
    image.print("title", true);
    // A non-empty title is printed on its own line first; passing true hides the pixels.
    EXPECT_EQ(GetCapturedStdout(), "title\n"
                                   "Rows:     1\n"
                                   "Cols:     2\n"
                                   "Depth:    8\n"
                                   "Colormap: 256 cells\n"
                                   "Size:     2 octets\n"
                                   "Format:   Tiff\n"
                                   "Data: (not shown).\n");
}

TEST(Image, PrintUnknownFormatCodeEndsNoLine)
{
    Image image(1, 1, 8);
    ImageHeader h = image.getHeader();
    h.setType(7);
    image.setHeader(h);
    CaptureStdout();
    image.print("", true);
    const std::string out = GetCapturedStdout();
    // Code 7 has no format name, so nothing follows the label, not even a line break, and the next
    // line runs on.
    EXPECT_NE(out.find("Format:   Data: (not shown).\n"), std::string::npos) << out;
}

TEST(Image, PrintPixels)
{
    const std::string header = "Format:   None\n";
    struct Case {
        const char* name;
        Image image;
        std::string data;
    };
    std::vector<Case> cases;

    Image grey(3, 2, 8);
    for (int i = 0; i < 6; ++i)
        grey.getData()[i] = static_cast<unsigned char>(i * 50);
    // Cases are stored as copies; copying keeps the colormap but resets the format to None, which
    // is why every output contains the header line searched for below.
    cases.push_back({"grey", grey, "   0  50 100\n 150 200 250\n"});

    Image greyMapped(2, 1, 8);
    greyMapped.getData()[0] = 1;
    greyMapped.getData()[1] = 2;
    greyMapped.setGreyColormap(3);
    // With a grey colormap the mapped cell values 127 and 255 are printed, not the indices 1 and
    // 2.
    cases.push_back({"grey colormap", greyMapped, " 127 255\n"});

    Image mapped(2, 1, 8);
    mapped.getData()[0] = 1;
    mapped.getData()[1] = 0;
    mapped.setColormap(makeMap({{1, 2, 3}, {40, 50, 255}}));
    // Indices 1 then 0 print their colormap entries as tuples of three-character fields joined by
    // dots, each followed by a space.
    cases.push_back({"colormap", mapped, "( 40. 50.255) (  1.  2.  3) \n"});

    Image deep(3, 2, 16);
    const unsigned short samples[] = {0, 65535, 7, 300, 1, 2};
    std::memcpy(deep.getData(), samples, sizeof samples);
    // 16-bit samples are printed as plain decimals separated by single spaces, without padding.
    cases.push_back({"16 bits", deep, "0 65535 7\n300 1 2\n"});

    cases.push_back(
        {"24 bits", rowImage({{1, 2, 3}, {255, 0, 10}}), "(  1.  2.  3) (255.  0. 10) \n"});
    // At depth 32 the fourth byte, 7 from rowImage, is printed as a fourth field.
    cases.push_back({"32 bits", rowImage({{1, 2, 3}}, 32), "(  1.  2.  3.  7) \n"});

    for (const Case& c : cases) {
        CaptureStdout();
        c.image.print("", false);
        const std::string out = GetCapturedStdout();
        const size_t at = out.find(header);
        ASSERT_NE(at, std::string::npos) << c.name;
        // Only the text after the Format line is compared, so the pixel part is checked on its
        // own.
        EXPECT_EQ(out.substr(at + header.size()), c.data) << c.name;
    }
}
