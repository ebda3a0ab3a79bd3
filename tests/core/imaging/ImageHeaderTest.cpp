/*
 * Tests ImageHeader, which carries a format code, rows, columns, depth, a pixel calibration and an
 * optional colormap. The colormap is accepted only while the depth is 8. It is copied deeply on
 * copy construction and exchanged by pointer on swap. Assignment takes the source's colormap only
 * when the source has one. Equality compares type, rows, columns, depth and calibration but not
 * the colormap, and clear returns the header to its default state.
 */
#include "core/imaging/ImageHeader.h"

#include <gtest/gtest.h>

using namespace voxira;

namespace {

// A colormap of the given size filled by setGreyRamp.
Colormap greyMap(int size)
{
    Colormap map(size);
    map.setGreyRamp();
    return map;
}

// An 8-bit header of 3 rows and 4 columns, so it accepts a colormap.
ImageHeader header8(int type = ImageFormat::TIFF)
{
    ImageHeader h;
    h.setType(type);
    h.setRows(3);
    h.setCols(4);
    h.setDepth(8);
    return h;
}

} // namespace

TEST(ImageHeader, DefaultIsCleared)
{
    const ImageHeader h;
    EXPECT_EQ(h.getType(), ImageFormat::None);
    EXPECT_EQ(h.getRows(), 0);
    EXPECT_EQ(h.getCols(), 0);
    EXPECT_EQ(h.getDepth(), 0);
    EXPECT_FALSE(h.hasColormap());
    EXPECT_EQ(h.getColormap(), nullptr);
    EXPECT_EQ(h.getPixelCalibration(), PixelCalibration());
    // The default calibration has a length unit of scale 0.
    EXPECT_EQ(h.getPixelCalibration().getLengthUnit().getScale(), 0);
}

TEST(ImageHeader, ColormapOnlyAtDepth8)
{
    ImageHeader h = header8();
    h.setColormap(greyMap(4));
    ASSERT_TRUE(h.hasColormap());
    EXPECT_EQ(h.getColormap()->getSize(), 4);
    // A second setColormap replaces the first.
    h.setColormap(greyMap(2));
    EXPECT_EQ(h.getColormap()->getSize(), 2);

    // Changing the depth does not touch the colormap; at another depth nothing is taken.
    h.setDepth(24);
    EXPECT_TRUE(h.hasColormap());
    // At depth 24, setColormap is ignored, so the size stays 2; after removeColormap nothing is
    // taken either.
    h.setColormap(greyMap(8));
    EXPECT_EQ(h.getColormap()->getSize(), 2);
    h.removeColormap();
    h.setColormap(greyMap(8));
    EXPECT_FALSE(h.hasColormap());
}

TEST(ImageHeader, SetColormapWithItsOwnColormap)
{
    ImageHeader h = header8();
    h.setColormap(greyMap(3));
    // Passing the header's own colormap back in leaves it equal to the grey ramp it held.
    h.setColormap(*h.getColormap());
    ASSERT_TRUE(h.hasColormap());
    EXPECT_EQ(*h.getColormap(), greyMap(3));
}

TEST(ImageHeader, ClearDeletesColormapAndResetsCalibration)
{
    ImageHeader h = header8();
    h.setColormap(greyMap(4));
    PixelCalibration c;
    c.setPixelWidth(0.5f);
    h.setPixelCalibration(c);
    h.clear();
    EXPECT_EQ(h, ImageHeader());
    EXPECT_FALSE(h.hasColormap());
}

TEST(ImageHeader, CopyIsDeep)
{
    ImageHeader h = header8();
    h.setColormap(greyMap(4));
    const ImageHeader copy(h);
    EXPECT_EQ(copy, h);
    ASSERT_TRUE(copy.hasColormap());
    // The pointers differ while the contents are equal, so the copy owns its own colormap.
    EXPECT_NE(copy.getColormap(), h.getColormap());
    EXPECT_EQ(*copy.getColormap(), *h.getColormap());
}

TEST(ImageHeader, AssignmentTakesSourceColormapOnlyAtDepth8)
{
    ImageHeader source = header8(ImageFormat::IMG);
    source.setColormap(greyMap(4));
    PixelCalibration c;
    c.setPixelHeight(2.0f);
    source.setPixelCalibration(c);

    ImageHeader dest;
    dest = source;
    EXPECT_EQ(dest, source);
    ASSERT_TRUE(dest.hasColormap());
    EXPECT_EQ(*dest.getColormap(), greyMap(4));

    // A source without colormap leaves the destination's own.
    ImageHeader plain = header8();
    // plain has no colormap, so dest keeps the size-4 one while its type changes from IMG back to
    // TIFF.
    dest = plain;
    EXPECT_EQ(dest.getType(), ImageFormat::TIFF);
    ASSERT_TRUE(dest.hasColormap());
    EXPECT_EQ(dest.getColormap()->getSize(), 4);

    // Self-assignment changes nothing.
    dest = dest;
    EXPECT_EQ(dest.getColormap()->getSize(), 4);
}

TEST(ImageHeader, EqualityIgnoresColormaps)
{
    ImageHeader a = header8();
    ImageHeader b = header8();
    a.setColormap(greyMap(4));
    // a has a colormap and b has none, yet they compare equal.
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);

    struct Change {
        const char* name;
        void (*apply)(ImageHeader&);
    };
    // Each change alters one compared field of a fresh header, and every one of them must make it
    // differ from b.
    const Change changes[] = {
        {"type", [](ImageHeader& h) { h.setType(ImageFormat::IMG); }},
        {"rows", [](ImageHeader& h) { h.setRows(9); }},
        {"cols", [](ImageHeader& h) { h.setCols(9); }},
        {"depth", [](ImageHeader& h) { h.setDepth(16); }},
        {"calibration",
         [](ImageHeader& h) {
             PixelCalibration c;
             c.setPixelWidth(3.0f);
             h.setPixelCalibration(c);
         }},
    };
    for (const Change& c : changes) {
        ImageHeader other = header8();
        c.apply(other);
        EXPECT_TRUE(b != other) << c.name;
    }
}

TEST(ImageHeader, SwapExchangesEverything)
{
    ImageHeader a = header8(ImageFormat::IMG);
    a.setColormap(greyMap(4));
    const Colormap* map = a.getColormap();
    ImageHeader b;
    b.setDepth(24);
    a.swap(b);
    EXPECT_EQ(a.getDepth(), 24);
    EXPECT_FALSE(a.hasColormap());
    EXPECT_EQ(b.getType(), ImageFormat::IMG);
    // The colormap pointer moves to b unchanged, so swap does not copy the colormap.
    EXPECT_EQ(b.getColormap(), map);
}

TEST(ImageHeader, FormatNames)
{
    EXPECT_STREQ(imageFormatName(ImageFormat::None), "None");
    EXPECT_STREQ(imageFormatName(ImageFormat::Unknown), "Unknwon");
    EXPECT_STREQ(imageFormatName(ImageFormat::IMG), "IMG");
    EXPECT_STREQ(imageFormatName(ImageFormat::TIFF), "Tiff");
    // A code past the known formats has no name and gives a null pointer.
    EXPECT_EQ(imageFormatName(4), nullptr);
}
