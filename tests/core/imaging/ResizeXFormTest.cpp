/*
 * Tests ResizeXForm, which resizes 8-bit, 16-bit and colour images by nearest neighbour and halves
 * images by averaging 2 x 2 blocks. computeSize is checked against a table of source and target
 * sizes, with and without a kept aspect ratio. apply is checked for which sample each output pixel
 * takes, for colormaps, in-place use and empty sources. halve is checked for grey, colour and
 * indexed sources, progress events, cancelling and a pyramid loop that repeats it. greyImage and
 * colourImage fill images from a function of row and column, so expected bytes can be derived by
 * hand.
 */
#include "core/imaging/ResizeXForm.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ConversionTestSupport.h"
#include "core/imaging/Image.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ProgressRecorder.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::ProgressRecorder;
using voxira::testing::throwsWith;

namespace {

// One computeSize case: the name shown in the trace, the ratio flag, the target box, the source
// sides and the sides expected after the call.
struct SizeCase {
    const char* name;
    bool keepAspectRatio;
    int width, height; // target
    int cols, rows;    // source
    int expectedCols, expectedRows;
};

// For example, 1000 x 500 into 200 x 200 keeps the width 200 and scales the height to 500 x 200 /
// 1000 = 100. In the large case the source ratio 1.4 is below the target 1.5, so the height 40000
// is kept and the width becomes 70000 x 40000 / 50000 = 56000; the product 2.8e9 exceeds a 32-bit
// int.
const std::vector<SizeCase> sizeCases = {
    {"wide source fitted", true, 200, 200, 1000, 500, 200, 100},
    {"tall source fitted", true, 200, 200, 500, 1000, 100, 200},
    {"square source fitted", true, 200, 200, 400, 400, 200, 200},
    // 5 x 1 / 2 = 2.5 rounds to the even 2; 7 x 1 / 2 = 3.5 to 4.
    {"tie to even, down", true, 5, 3, 2, 1, 5, 2},
    {"tie to even, up", true, 7, 4, 2, 1, 7, 4},
    // Equal ratios take the target height and compute the width.
    {"equal ratios", true, 300, 150, 4, 2, 300, 150},
    {"enlarged with the ratio", true, 100, 100, 10, 20, 50, 100},
    {"target taken as it is", false, 100, 100, 640, 480, 100, 100},
    // Products beyond 32 bits are compared exactly.
    {"large products", true, 60000, 40000, 70000, 50000, 56000, 40000},
    // Nothing to sample from: an empty result, never a division by the zero side.
    {"no columns, ratio kept", true, 200, 200, 0, 50, 0, 0},
    {"no rows, ratio kept", true, 200, 200, 50, 0, 0, 0},
    {"no columns, target size", false, 200, 200, 0, 50, 0, 0},
};

// Mode 0 is nearest neighbour; mode 1 is refused by the constructor below. The target box and the
// ratio flag are set before the transform is returned.
ResizeXForm resizer(int width, int height, bool keepAspectRatio = false)
{
    ResizeXForm r(0);
    r.setSize(width, height);
    r.setKeepAspectRatio(keepAspectRatio);
    return r;
}

// An 8-bit image whose pixel (row, col) is f(row, col).
template <class F> Image greyImage(int cols, int rows, F f)
{
    Image image(cols, rows, 8);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            image.getLines()[i][j] = static_cast<unsigned char>(f(i, j));
    return image;
}

// A colour image whose byte b of pixel (row, col) is f(row, col, b).
template <class F> Image colourImage(int cols, int rows, int depth, F f)
{
    Image image(cols, rows, depth);
    // bpp bytes make one pixel and sit next to each other within a row, so byte b of column j is
    // at j x bpp + b.
    const int bpp = depth / 8;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            for (int b = 0; b < bpp; ++b)
                image.getLines()[i][j * bpp + b] = static_cast<unsigned char>(f(i, j, b));
    return image;
}

} // namespace

TEST(ResizeXForm, ComputesTheTargetSize)
{
    for (const SizeCase& c : sizeCases) {
        SCOPED_TRACE(c.name);
        const ResizeXForm r = resizer(c.width, c.height, c.keepAspectRatio);
        EXPECT_EQ(r.getKeepAspectRatio(), c.keepAspectRatio);
        int cols = c.cols;
        int rows = c.rows;
        // computeSize rewrites cols and rows in place, from the source sides to the result sides.
        r.computeSize(cols, rows);
        EXPECT_EQ(cols, c.expectedCols);
        EXPECT_EQ(rows, c.expectedRows);
    }
}

TEST(ResizeXForm, RefusesModesOtherThanNearest)
{
    // The refusal comes from the constructor itself, as a ValueError carrying the constructor's
    // signature.
    EXPECT_TRUE(throwsWith<ValueError>([] { ResizeXForm r(1); }, "ResizeXForm::ResizeXForm(int)",
                                       "Invalid resampling mode"));
}

TEST(ResizeXForm, NearestNeighbourTakesTheTopLeftSampleOfEachBlock)
{
    // One row of 4 to 2 columns, one row of 2 to 4 columns.
    Image shrunk;
    // Shrinking 4 columns to 2 takes source columns 0 and 2; growing 2 to 4 takes columns 0, 0, 1,
    // 1.
    resizer(2, 1).apply(shrunk, imageOf(4, 1, 8, {10, 20, 30, 40}));
    EXPECT_EQ(bytesOf(shrunk), (std::vector<int>{10, 30}));
    Image grown;
    resizer(4, 1).apply(grown, imageOf(2, 1, 8, {10, 20}));
    EXPECT_EQ(bytesOf(grown), (std::vector<int>{10, 10, 20, 20}));

    // Rows: 3 to 2 takes rows 0 and 1 (1.5 floored); 2 to 3 repeats row 0.
    Image rows;
    resizer(1, 2).apply(rows, imageOf(1, 3, 8, {1, 2, 3}));
    EXPECT_EQ(bytesOf(rows), (std::vector<int>{1, 2}));
    resizer(1, 3).apply(rows, imageOf(1, 2, 8, {5, 6}));
    EXPECT_EQ(bytesOf(rows), (std::vector<int>{5, 5, 6}));

    // The 3 or 4 bytes of a pixel move together; depth 16 is resampled the same way.
    Image colour;
    resizer(2, 1).apply(colour, imageOf(4, 1, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(colour.getDepth(), 24);
    // Pixels 0 and 2 of the 24-bit row, bytes 1 to 3 and 7 to 9, are copied whole.
    EXPECT_EQ(bytesOf(colour), (std::vector<int>{1, 2, 3, 7, 8, 9}));
    resizer(3, 1).apply(colour, imageOf(1, 1, 32, {9, 8, 7, 6}));
    EXPECT_EQ(bytesOf(colour), (std::vector<int>{9, 8, 7, 6, 9, 8, 7, 6, 9, 8, 7, 6}));
    Image samples;
    resizer(2, 1).apply(samples, image16(3, 1, {1000, 2000, 3000}));
    // Sample 1 of the result reads source sample 1, since 1 x 3 / 2 = 1.5 floors to 1.
    EXPECT_EQ(samplesOf(samples), (std::vector<int>{1000, 2000}));
}

TEST(ResizeXForm, IndexedImagesKeepIndicesAndColormap)
{
    Image indexed = imageOf(4, 2, 8, {0, 1, 2, 3, 3, 2, 1, 0});
    const Colormap map = colormapOf(4);
    indexed.setColormap(map);
    Image result;
    resizer(2, 1).apply(result, indexed);
    // Indices are copied as they are, not blended, from row 0 at columns 0 and 2. The result takes
    // over an equal colormap.
    EXPECT_EQ(bytesOf(result), (std::vector<int>{0, 2}));
    ASSERT_TRUE(result.hasColormap());
    EXPECT_TRUE(*result.getColormap() == map);

    // A result that held a colormap does not keep it for a plain source.
    resizer(2, 1).apply(result, imageOf(4, 2, 8, {0, 1, 2, 3, 3, 2, 1, 0}));
    EXPECT_FALSE(result.hasColormap());
}

TEST(ResizeXForm, ImagesOfTheComputedSizeAreLeftOrCopied)
{
    Image image = greyImage(6, 4, [](int i, int j) { return 10 * i + j; });
    const unsigned char* data = image.getData();
    ResizeXForm same = resizer(3, 2, true);
    same.setSize(6, 4);
    same.apply(image);
    // The target equals the source's 6 x 4, so in-place apply keeps the very same data buffer.
    EXPECT_EQ(image.getData(), data);

    Image copy;
    same.apply(copy, image);
    // With a separate result, the same size still gives a fresh buffer holding equal bytes.
    EXPECT_NE(copy.getData(), image.getData());
    EXPECT_EQ(bytesOf(copy), bytesOf(image));

    // In place to another size; a source may be its own result.
    resizer(3, 2).apply(image);
    // 6 x 4 to 3 x 2 takes rows 0 and 2 and columns 0, 2 and 4 of 10 x row + column, giving 0, 2,
    // 4, 20, 22, 24.
    EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 2, 4, 20, 22, 24}));
    // Passing the image as both source and result doubles each column.
    resizer(6, 2).apply(image, image);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 0, 2, 2, 4, 4, 20, 20, 22, 22, 24, 24}));
}

TEST(ResizeXForm, EmptySourceGivesAnEmptyImage)
{
    Image empty(0, 5, 8);
    Image result;
    // A source with no columns gives a 0 x 0 result, whether the target box is taken as it is or
    // fitted with the ratio.
    resizer(10, 10).apply(result, empty);
    EXPECT_EQ(result.getCols(), 0);
    EXPECT_EQ(result.getRows(), 0);
    resizer(10, 10, true).apply(empty);
    EXPECT_EQ(empty.getCols(), 0);
    EXPECT_EQ(empty.getRows(), 0);
}

TEST(ResizeXFormHalve, GreyImagesAverageTwoByTwoBlocks)
{
    // 5 x 3 (cols x rows) gives 2 x 1; the last column and row are not used.
    const Image source = greyImage(5, 3, [](int i, int j) { return 1 + 7 * i + 3 * j; });
    Image half;
    ResizeXForm r(0);
    ProgressRecorder recorder;
    r.attach(&recorder);
    r.halve(half, source);
    EXPECT_EQ(half.getCols(), 2);
    EXPECT_EQ(half.getRows(), 1);
    EXPECT_EQ(half.getDepth(), 8);
    EXPECT_EQ(bytesOf(half), (std::vector<int>{(1 + 4 + 8 + 11) / 4, (7 + 10 + 14 + 17) / 4}));
    // Halving a grey image sends no progress events, so the recorder stays empty.
    EXPECT_TRUE(recorder.events.empty());

    // An identity colormap is dropped: the result is plain 8 bits.
    Image identity = source;
    Colormap ramp(256);
    ramp.setGreyRamp();
    identity.setColormap(ramp);
    r.halve(half, identity);
    EXPECT_EQ(half.getDepth(), 8);
    EXPECT_FALSE(half.hasColormap());
    // An identity grey ramp gives the same block means, 6 and 12, as the plain source.
    EXPECT_EQ(bytesOf(half), (std::vector<int>{6, 12}));
}

TEST(ResizeXFormHalve, ColourImagesReduceEveryChannelAndRelayProgress)
{
    for (int depth : {24, 32}) {
        SCOPED_TRACE(depth);
        const Image source =
            colourImage(4, 2, depth, [](int i, int j, int b) { return 50 * b + 8 * i + 2 * j; });
        Image half;
        ResizeXForm r(0);
        ProgressRecorder recorder;
        r.attach(&recorder);
        // Each of the 3 or 4 channels is reduced separately, and each reduction relays its own
        // started and finished events.
        r.halve(half, source);
        ASSERT_EQ(half.getDepth(), depth);
        ASSERT_EQ(half.getCols(), 2);
        ASSERT_EQ(half.getRows(), 1);
        std::vector<int> expected;
        std::vector<std::string> events;
        for (int k = 0; k < 2; ++k)
            for (int b = 0; b < depth / 8; ++b)
                expected.push_back(50 * b + 4 + 4 * k + 1); // mean of 0, 2, 8, 10 plus offsets
        for (int b = 0; b < depth / 8; ++b) {
            events.push_back("started");
            events.push_back("finished");
        }
        EXPECT_EQ(bytesOf(half), expected);
        EXPECT_EQ(recorder.events, events);
    }
}

TEST(ResizeXFormHalve, IndexedColoursBecomeTwentyFourBits)
{
    // Indices 0 and 1 of a colormap that is not the identity.
    Image indexed = imageOf(2, 2, 8, {0, 1, 1, 0});
    indexed.setColormap(makeMap({{200, 0, 40}, {100, 60, 0}}));
    Image half;
    // With two pixels of each colour, the channel means are (200 + 100) / 2 = 150, (0 + 60) / 2 =
    // 30 and (40 + 0) / 2 = 20, stored as one 24-bit pixel.
    ResizeXForm(0).halve(half, indexed);
    EXPECT_EQ(half.getDepth(), 24);
    EXPECT_FALSE(half.hasColormap());
    EXPECT_EQ(bytesOf(half), (std::vector<int>{150, 30, 20}));
}

TEST(ResizeXFormHalve, OtherDepthsLeaveTheResultAsItWas)
{
    Image result = imageOf(3, 1, 8, {1, 2, 3});
    // A 16-bit source is not halved, and the result keeps its old depth and bytes.
    ResizeXForm(0).halve(result, image16(4, 2, {1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(result.getDepth(), 8);
    EXPECT_EQ(bytesOf(result), (std::vector<int>{1, 2, 3}));
}

TEST(ResizeXFormHalve, CancelStopsEveryChannelReduction)
{
    const Image source = colourImage(4, 4, 24, [](int i, int j, int b) { return i + j + b; });
    Image half;
    ResizeXForm r(0);
    ProgressRecorder recorder;
    recorder.cancelOnStart = true;
    r.attach(&recorder);
    r.halve(half, source);
    // Even though each channel is canceled as soon as it starts, the result still has the halved
    // size. All three channels of the 24-bit source start and are canceled.
    EXPECT_EQ(half.getCols(), 2);
    EXPECT_EQ(half.getRows(), 2);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "canceled", "started",
                                                         "canceled", "started", "canceled"}));
}

TEST(ResizeXFormHalve, PyramidStopsOnceASideIsBelow64)
{
    // The reduction loop of the image server: halve while both sides are at least 64.
    struct PyramidCase {
        int cols, rows;
        std::vector<std::pair<int, int>> sizes;
    };
    const std::vector<PyramidCase> cases = {
        {300, 130, {{150, 65}, {75, 32}}},
        {128, 128, {{64, 64}, {32, 32}}},
        {63, 500, {}},
        {257, 64, {{128, 32}}},
    };
    for (const PyramidCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
        Image image = greyImage(c.cols, c.rows, [](int i, int j) { return i ^ j; });
        std::vector<std::pair<int, int>> sizes;
        // Sides of exactly 64 still qualify, so 128 halves to 64 and then to 32. 300 x 130 stops
        // at 75 x 32 once 32 falls below 64.
        while (image.getCols() >= 64 && image.getRows() >= 64) {
            Image half;
            ResizeXForm(0).halve(half, image);
            sizes.emplace_back(half.getCols(), half.getRows());
            image.swap(half);
        }
        EXPECT_EQ(sizes, c.sizes);
    }
}

// Plain grey images of even and odd sizes: the truncated block means, the same as through an
// identity colormap.
TEST(ResizeXFormHalve, GreyImagesMatchTheBlockMeansAndTheIdentityColormap)
{
    // A fixed seed keeps the random pixels, and so the expected means, the same on every run.
    std::mt19937 engine(7);
    // Odd sides drop their last row or column, and 1 x 1 halves to an image with no pixels.
    const std::vector<std::pair<int, int>> sizes{{1, 1}, {2, 2}, {33, 18}, {64, 65}, {131, 7}};
    for (const auto& [cols, rows] : sizes) {
        SCOPED_TRACE(std::to_string(cols) + " x " + std::to_string(rows));
        const Image source = greyImage(cols, rows, [&](int, int) { return engine() % 256; });
        Image half;
        ResizeXForm(0).halve(half, source);
        ASSERT_EQ(half.getCols(), cols / 2);
        ASSERT_EQ(half.getRows(), rows / 2);
        std::vector<int> expected;
        for (int t = 0; t < rows / 2; ++t)
            for (int k = 0; k < cols / 2; ++k) {
                const unsigned char* a = source.getLines()[2 * t];
                const unsigned char* b = source.getLines()[2 * t + 1];
                // Integer division truncates the block sum, so a sum of 7 gives 1.
                expected.push_back((a[2 * k] + a[2 * k + 1] + b[2 * k] + b[2 * k + 1]) / 4);
            }
        EXPECT_EQ(bytesOf(half), expected);
        Image identity = source;
        Colormap ramp(256);
        ramp.setGreyRamp();
        identity.setColormap(ramp);
        Image viaColormap;
        ResizeXForm(0).halve(viaColormap, identity);
        // The identity colormap must give the same bytes as the plain image.
        EXPECT_EQ(bytesOf(viaColormap), expected);
    }
}
