/*
 * Tests ImageSourceFileMosaic, a fixed grid of image files in which each grid row shares one pixel
 * height and each grid column one pixel width. Each test builds TIFF tiles in the fixture's
 * scratch directory and places them with setFilename. It then checks the derived sizes, or the
 * typed error raised when a tile's depth, colormap or size does not match what is already set.
 * Further tests cover grid bounds, limits on grid and image size, unreadable files, and whether
 * copy, clone, assignment and clear are independent.
 */
#include "core/imaging/ImageSourceFileMosaic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SourceTestSupport.h"
#include "core/imaging/Colormap.h"
#include "tests/support/ExpectError.h"
#include "tests/support/VectorTestSupport.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::elements;
using voxira::testing::expectError;
using voxira::testing::throwsWith;

namespace {

// The location that every error raised by the mosaic's setFilename must report; throwsWith
// compares it with the thrown error.
const char* setWhere = "void ImageSourceFileMosaic::setFilename(...)";
const char* constructorWhere = "ImageSourceFileMosaic::ImageSourceFileMosaic(int,int)";

// Turns the row heights into a plain vector so EXPECT_EQ can compare them with a literal list.
std::vector<int> heights(const ImageSourceFileMosaic& m)
{
    return elements(m.getRowHeights());
}

std::vector<int> widths(const ImageSourceFileMosaic& m)
{
    return elements(m.getColWidths());
}

} // namespace

class ImageSourceFileMosaicTest : public SourceFiles {
protected:
    // Grey tiles of rows x cols (the mosaic's order), named by their size.
    std::string tile(int rows, int cols)
    {
        // greyTiff takes width before height, so cols is passed first; tile(10, 20) is a 10-row,
        // 20-column image.
        return greyTiff("grey" + std::to_string(rows) + "x" + std::to_string(cols) + ".tif", cols,
                        rows);
    }
};

TEST_F(ImageSourceFileMosaicTest, NewMosaicIsEmpty)
{
    const ImageSourceFileMosaic m(2, 3);
    EXPECT_EQ(m.getType(), ImageSourceType::FileMosaic);
    EXPECT_FALSE(m.isValid());
    EXPECT_EQ(m.getDepth(), 0);
    EXPECT_EQ(m.getColormap(), nullptr);
    // Rows and columns with no tile report size 0, so the totals from getRows and getCols are 0 as
    // well.
    EXPECT_EQ(heights(m), (std::vector<int>{0, 0}));
    EXPECT_EQ(widths(m), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(m.getRows(), 0);
    EXPECT_EQ(m.getCols(), 0);
    EXPECT_EQ(m.getNumberOfRows(), 2);
    EXPECT_EQ(m.getNumberOfCols(), 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(m.getFilename(i, j), "");
}

TEST_F(ImageSourceFileMosaicTest, TilesFixTheirRowAndColumnSizes)
{
    ImageSourceFileMosaic m(1, 2);
    const std::string first = tile(10, 20);
    m.setFilename(0, 0, first);
    m.setFilename(0, 1, tile(10, 5));
    EXPECT_TRUE(m.isValid());
    EXPECT_EQ(heights(m), (std::vector<int>{10}));
    EXPECT_EQ(widths(m), (std::vector<int>{20, 5}));
    EXPECT_EQ(m.getRows(), 10);
    // getCols adds the column widths, 20 + 5 = 25, while the single row gives a height of 10; grey
    // tiles give depth 8.
    EXPECT_EQ(m.getCols(), 25);
    EXPECT_EQ(m.getDepth(), 8);
    EXPECT_EQ(elements(m.getDimensions()), (std::vector<int>{10, 25}));
    EXPECT_EQ(m.getFilename(0, 0), first);

    // A set position refuses a second tile and keeps the first.
    EXPECT_TRUE(throwsWith<ValueError>([&] { m.setFilename(0, 0, tile(10, 5)); }, setWhere,
                                       "Mosaic position already set"));
    // The refusal leaves the first tile in place rather than replacing it.
    EXPECT_EQ(m.getFilename(0, 0), first);
}

TEST_F(ImageSourceFileMosaicTest, RefusesTilesThatDoNotFit)
{
    ImageSourceFileMosaic m(2, 2);
    m.setFilename(0, 0, tile(10, 20));

    EXPECT_TRUE(throwsWith<DepthError>([&] { m.setFilename(0, 1, rgbTiff("rgb.tif", 5, 10)); },
                                       setWhere, "Incompatible image depths"));
    EXPECT_TRUE(
        throwsWith<ColormapError>([&] { m.setFilename(0, 1, indexedTiff("indexed.tif", 5, 10)); },
                                  setWhere, "Incompatible colormaps"));
    // Both refusals leave the position empty and column 1's width unset.
    EXPECT_EQ(m.getFilename(0, 1), "");
    EXPECT_EQ(widths(m), (std::vector<int>{20, 0}));

    // A tile of a new row and a new column is accepted and sets both.
    m.setFilename(1, 1, tile(8, 20));
    // The tile at (1, 1) sets row 1 to height 8 and column 1 to width 20, although (0, 1) is still
    // empty.
    EXPECT_EQ(heights(m), (std::vector<int>{10, 8}));
    EXPECT_EQ(widths(m), (std::vector<int>{20, 20}));

    // Column 1 is 20 wide.
    EXPECT_TRUE(throwsWith<SizeError>([&] { m.setFilename(0, 1, tile(10, 15)); }, setWhere,
                                      "Incompatible image dimensions"));
    EXPECT_EQ(m.getFilename(0, 1), "");
}

TEST_F(ImageSourceFileMosaicTest, SizeRefusalKeepsTheSizeItSetFirst)
{
    ImageSourceFileMosaic m(2, 1);
    m.setFilename(0, 0, tile(10, 20));
    // Row 1 was still unset: it takes the refused tile's height.
    EXPECT_TRUE(throwsWith<SizeError>([&] { m.setFilename(1, 0, tile(7, 15)); }, setWhere,
                                      "Incompatible image dimensions"));
    // Row 1's height of 7 was taken from the refused tile before its width of 15 failed against
    // column 0's 20. The height stays even though the tile was not placed.
    EXPECT_EQ(heights(m), (std::vector<int>{10, 7}));
    EXPECT_EQ(m.getFilename(1, 0), "");
}

TEST_F(ImageSourceFileMosaicTest, EqualColormapsAreAccepted)
{
    ImageSourceFileMosaic m(1, 2);
    m.setFilename(0, 0, indexedTiff("a.tif", 4, 3));
    m.setFilename(0, 1, indexedTiff("b.tif", 2, 3));
    ASSERT_NE(m.getColormap(), nullptr);
    // Widths add as for grey tiles: 4 + 2 = 6.
    EXPECT_EQ(m.getCols(), 6);

    // An indexed tile after a grey one, and another colormap after the first.
    ImageSourceFileMosaic grey(1, 2);
    grey.setFilename(0, 0, tile(3, 4));
    EXPECT_THROW(grey.setFilename(0, 1, indexedTiff("c.tif", 2, 3)), ColormapError);
    // clear empties every position but keeps the 1 x 2 shape, so the same mosaic can be filled
    // again.
    m.clear();
    m.setFilename(0, 0, indexedTiff("d.tif", 4, 3, 9));
    // d.tif is built with an extra argument, and a default-built indexed tile next to it is
    // expected to fail as an incompatible colormap.
    EXPECT_THROW(m.setFilename(0, 1, indexedTiff("e.tif", 2, 3)), ColormapError);
}

TEST_F(ImageSourceFileMosaicTest, UnreadableTileLeavesTheMosaicUnchanged)
{
    ImageSourceFileMosaic m(1, 2);
    const std::string missing = dir.file("missing.tif");
    const FileReadError e = expectError<FileReadError>(
        [&] { m.setFilename(0, 1, missing); },
        "void ImageReader::readHeader(ImageHeader&,const string&)", "Cannot open file for reading");
    const std::string trace = e.getTrace();
    // The read error starts in ImageReader::readHeader. Its trace then lists the callers outward:
    // the single-file source's setFilename at [1], then the mosaic's at [2].
    EXPECT_NE(trace.find("[1] void ImageSourceFile::setFilename(const string&)"),
              std::string::npos);
    EXPECT_NE(trace.find(std::string("[2] ") + setWhere), std::string::npos) << trace;
    EXPECT_FALSE(m.isValid());
    EXPECT_EQ(widths(m), (std::vector<int>{0, 0}));
}

TEST_F(ImageSourceFileMosaicTest, PositionsOutsideTheGridAreRefusedOrEmpty)
{
    ImageSourceFileMosaic m(2, 3);
    const std::string file = tile(4, 4);
    // Covers one below and one past each bound, plus a huge pair. Reading those positions with
    // getFilename returns an empty string instead of throwing.
    for (auto [row, col] : {std::pair{-1, 0}, std::pair{2, 0}, std::pair{0, -1}, std::pair{0, 3},
                            std::pair{1000000, 1000000}}) {
        SCOPED_TRACE(std::to_string(row) + ", " + std::to_string(col));
        EXPECT_TRUE(
            throwsWith<RangeError>([&, row = row, col = col] { m.setFilename(row, col, file); },
                                   setWhere, "Mosaic position outside the grid"));
        EXPECT_EQ(m.getFilename(row, col), "");
    }
    EXPECT_FALSE(m.isValid());
    EXPECT_EQ(m.getFilename(1, 2), "");
}

TEST_F(ImageSourceFileMosaicTest, RefusesAbsurdGridsAndImages)
{
    EXPECT_TRUE(throwsWith<SizeError>([] { ImageSourceFileMosaic m(-1, 2); }, constructorWhere,
                                      "Invalid mosaic grid size"));
    // 2000000000 x 2000000000 positions exceed the range of int, and the test expects "too large"
    // rather than any other failure.
    EXPECT_TRUE(throwsWith<SizeError>([] { ImageSourceFileMosaic m(2000000000, 2000000000); },
                                      constructorWhere, "Mosaic grid too large"));
    EXPECT_TRUE(throwsWith<SizeError>([] { ImageSourceFileMosaic m(1001, 1000); }, constructorWhere,
                                      "Mosaic grid too large"));
    // 1000 x 1000 is accepted, while 1001 x 1000 is refused.
    const ImageSourceFileMosaic largest(1000, 1000);
    EXPECT_EQ(largest.getNumberOfRows(), 1000);

    // An empty grid answers an empty size.
    const ImageSourceFileMosaic none(0, 4);
    // A grid with zero rows is allowed and reports a size of 0 by 0.
    EXPECT_EQ(none.getRows(), 0);
    EXPECT_EQ(none.getCols(), 0);

    // Two tiles whose headers claim 60000 x 30000 pixels each: their mosaic would hold more
    // bytes than an image can, and the second is refused without changing anything.
    const uint32_t w = 60000;
    const uint32_t h = 30000;
    const std::string big = dir.file("big.tif");
    // The strip data here is a single byte while the header claims a full image. Placing the first
    // copy still succeeds, so setFilename relies on the header. Side by side, two copies would
    // make 30000 x 120000 = 3.6e9 one-byte pixels.
    writeBytes(big, craftTiff(stripEntries(w, h, 1, 8, PHOTOMETRIC_MINISBLACK, w * h), {0}));
    ImageSourceFileMosaic m(1, 2);
    m.setFilename(0, 0, big);
    EXPECT_TRUE(throwsWith<SizeError>([&] { m.setFilename(0, 1, big); }, setWhere,
                                      "Mosaic image too large"));
    EXPECT_EQ(widths(m), (std::vector<int>{60000, 0}));
    EXPECT_EQ(m.getCols(), 60000);
}

TEST_F(ImageSourceFileMosaicTest, CopiesAreDeepAndClearKeepsTheShape)
{
    ImageSourceFileMosaic m(2, 2);
    const std::string a = tile(10, 20);
    m.setFilename(0, 0, a);
    m.setFilename(1, 1, tile(5, 6));

    // clone and the copy constructor must not share state with m: clearing copy below leaves m and
    // clone untouched.
    std::unique_ptr<ImageSource> clone(m.clone());
    ImageSourceFileMosaic copy(m);
    copy.clear();
    EXPECT_EQ(copy.getNumberOfRows(), 2);
    EXPECT_EQ(copy.getNumberOfCols(), 2);
    EXPECT_FALSE(copy.isValid());
    EXPECT_EQ(heights(copy), (std::vector<int>{0, 0}));
    EXPECT_EQ(widths(copy), (std::vector<int>{0, 0}));
    EXPECT_EQ(copy.getFilename(0, 0), "");

    EXPECT_EQ(m.getFilename(0, 0), a);
    EXPECT_EQ(heights(m), (std::vector<int>{10, 5}));
    // Derived from both tiles: rows 10 + 5 = 15, cols 20 + 6 = 26.
    EXPECT_EQ(clone->getRows(), 15);
    EXPECT_EQ(clone->getCols(), 26);

    // Assignment takes the other's shape.
    ImageSourceFileMosaic other(1, 3);
    // Assignment replaces the 1 x 3 shape with m's 2 x 2 shape and its tiles.
    other = m;
    EXPECT_EQ(other.getNumberOfRows(), 2);
    EXPECT_EQ(other.getNumberOfCols(), 2);
    EXPECT_EQ(other.getFilename(1, 1), m.getFilename(1, 1));
    // Clearing m afterwards leaves other at 26 columns, so assignment does not share state with m.
    m.clear();
    EXPECT_EQ(other.getCols(), 26);
}
