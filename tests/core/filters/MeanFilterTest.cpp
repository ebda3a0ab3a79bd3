/*
 * Checks the mean filter on 8-, 16-, 24- and 32-bit images against referenceMean, an element-wise
 * rule with four cases. A pixel whose row and column both lie at least the radius from the edges
 * takes the truncated mean of its full square. A pixel in a border row whose column is inside
 * takes the horizontal mean along its row, a pixel in a border column takes the vertical mean
 * along its column, and a corner keeps its value. The helpers read samples through sample and
 * channelsOf, build seeded random images, and filter copies through filtered so the inputs stay
 * intact for comparison.
 */
#include "core/filters/MeanFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/imaging/Image.h"
#include "tests/core/imaging/ConversionTestSupport.h"
#include "tests/support/ThreadCounts.h"

using namespace voxira;
using namespace voxira::test;

namespace {

// Sample `channel` of pixel (y, x): a byte of the pixel, or the 16-bit sample.
int sample(const Image& image, int y, int x, int channel)
{
    // For 16-bit images the channel argument is ignored: the whole pixel is one native-order
    // 16-bit sample, copied out with memcpy so the read needs no alignment.
    const int bpp = image.getBytesPerPixel();
    const unsigned char* p =
        image.getData() + (static_cast<std::size_t>(y) * image.getCols() + x) * bpp;
    if (image.getDepth() == 16) {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    return p[channel];
}

int channelsOf(const Image& image)
{
    // A 16-bit pixel spans two bytes but holds one sample; other depths have one channel per byte,
    // e.g. 3 for 24-bit.
    return image.getDepth() == 16 ? 1 : image.getBytesPerPixel();
}

// The mean filter of a plain image, element by element from the table of the four cases.
std::vector<int> referenceMean(const Image& image, int r)
{
    const int rows = image.getRows();
    const int cols = image.getCols();
    // The window side 2r+1 is kept as long long so w·w and the sums stay exact; at r=95 on 16-bit
    // data a full window sums past 2^31.
    const long long w = 2LL * r + 1;
    std::vector<int> out;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            for (int c = 0; c < channelsOf(image); ++c) {
                // rowInside means y is at least r from both top and bottom, e.g. rows=5 and r=1
                // give y in 1..3.
                const bool rowInside = y >= r && y <= rows - 1 - r;
                const bool colInside = x >= r && x <= cols - 1 - r;
                long long sum = 0;
                if (rowInside && colInside) {
                    for (int i = y - r; i <= y + r; ++i)
                        for (int j = x - r; j <= x + r; ++j)
                            sum += sample(image, i, j, c);
                    // Integer division truncates: nine samples summing to 17 give 1.
                    out.push_back(static_cast<int>(sum / (w * w)));
                } else if (rowInside) {
                    // Only the row lies inside, so the pixel sits in a border column and takes the
                    // vertical mean of the 2r+1 samples above and below it.
                    for (int i = y - r; i <= y + r; ++i)
                        sum += sample(image, i, x, c);
                    out.push_back(static_cast<int>(sum / w));
                } else if (colInside) {
                    // Only the column lies inside, so this is a border row and the pixel takes the
                    // horizontal mean along its row.
                    for (int j = x - r; j <= x + r; ++j)
                        sum += sample(image, y, j, c);
                    out.push_back(static_cast<int>(sum / w));
                } else {
                    // Corners keep their sample; with r beyond half of both sides every pixel
                    // lands here.
                    out.push_back(sample(image, y, x, c));
                }
            }
    return out;
}

// Flattens in the same y, x, channel order as referenceMean so the two vectors compare directly.
std::vector<int> samples(const Image& image)
{
    std::vector<int> out;
    for (int y = 0; y < image.getRows(); ++y)
        for (int x = 0; x < image.getCols(); ++x)
            for (int c = 0; c < channelsOf(image); ++c)
                out.push_back(sample(image, y, x, c));
    return out;
}

Image randomImage(int cols, int rows, int depth, unsigned seed)
{
    Image image(cols, rows, depth);
    // A fixed seed rebuilds the same bytes, which IntoAResultLeavesTheSource relies on.
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int k = 0; k < image.getSize(); ++k)
        image.getData()[k] = static_cast<unsigned char>(byte(engine));
    return image;
}

Image filtered(const Image& source, int r)
{
    MeanFilter f;
    f.setRadius(r);
    Image image = source;
    f.apply(image);
    return image;
}

} // namespace

TEST(MeanFilter, Defaults)
{
    const MeanFilter f;
    EXPECT_EQ(f.getRadius(), 1);
    EXPECT_FALSE(f.isBallModeAllowed());
}

TEST(MeanFilter, RadiusBelowOneChangesNothing)
{
    Image indexed = imageOf(3, 3, 8, {0, 9, 0, 9, 0, 9, 0, 9, 0});
    indexed.setColormap(colormapOf(256));
    // Radius 0 and -2 keep the indexed image and its colormap in both the in-place and the
    // into-result form, and for an empty image print nothing, unlike radius 1 in
    // ImagesWithoutPixelsAreReported.
    for (int r : {0, -2}) {
        MeanFilter f;
        f.setRadius(r);
        Image image = indexed;
        f.apply(image);
        EXPECT_TRUE(image.hasColormap());
        EXPECT_EQ(bytesOf(image), bytesOf(indexed));

        Image result;
        f.apply(result, indexed);
        EXPECT_TRUE(result.hasColormap());
        EXPECT_EQ(bytesOf(result), bytesOf(indexed));

        Image empty;
        ::testing::internal::CaptureStderr();
        f.apply(empty);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
}

TEST(MeanFilter, SmallCases)
{
    // Centre 9 alone: the centre becomes 1, the borders take means of zeros.
    EXPECT_EQ(bytesOf(filtered(imageOf(3, 3, 8, {0, 0, 0, 0, 9, 0, 0, 0, 0}), 1)),
              (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 0}));
    // Corners stay; the middle of the top row is the truncated mean of the top row
    // (10 + 20 + 31) / 3 = 20, that of the left column (10 + 40 + 71) / 3 = 40.
    EXPECT_EQ(bytesOf(filtered(imageOf(3, 3, 8, {10, 20, 31, 40, 50, 60, 71, 80, 90}), 1)),
              (std::vector<int>{10, 20, 31, 40, 50, 60, 71, 80, 90}));
    // With 21 in the top middle, (10 + 21 + 31) / 3 = 62 / 3 truncates back to 20, so the output
    // matches the previous case.
    EXPECT_EQ(bytesOf(filtered(imageOf(3, 3, 8, {10, 21, 31, 40, 50, 60, 71, 80, 90}), 1)),
              (std::vector<int>{10, 20, 31, 40, 50, 60, 71, 80, 90}));
    // Nine samples summing to 17: the mean truncates to 1.
    EXPECT_EQ(bytesOf(filtered(imageOf(3, 3, 8, {1, 2, 1, 2, 3, 2, 1, 2, 3}), 1))[4], 1);
    // Two rows: both are border rows, so each sample takes its horizontal mean, the two
    // ends keep theirs.
    const Image twoRows =
        imageOf(10, 2, 8, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 1, 1, 1, 1, 1, 1, 1, 1, 1, 200});
    // With two rows and r=1 no row is inside, so each pixel uses its row: row 0 rises linearly and
    // each mean equals its middle value, while row 1 at column 8 gives (1 + 1 + 200) / 3 = 67.
    EXPECT_EQ(
        bytesOf(filtered(twoRows, 1)),
        (std::vector<int>{0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 1, 1, 1, 1, 1, 1, 1, 1, 67, 200}));
    // A radius beyond half of both sides: unchanged.
    const Image small = imageOf(4, 3, 8, {1, 50, 3, 200, 5, 6, 70, 8, 9, 10, 11, 255});
    // For 4 x 3 with r=2 no row (2..0) or column (2..1) is inside, so every pixel is a corner.
    EXPECT_EQ(bytesOf(filtered(small, 2)), bytesOf(small));
}

TEST(MeanFilter, SixteenBitBorderRowsTakeHorizontalMeans)
{
    std::vector<int> values;
    Image image(9, 4, 16);
    for (int k = 0; k < 36; ++k) {
        // The largest value is 35000 at k=35, which fits 16 bits; pixel k starts at byte 2k.
        const std::uint16_t v = static_cast<std::uint16_t>(1000 * k + 7 * (k % 5));
        std::memcpy(image.getData() + 2 * k, &v, 2);
    }
    const Image out = filtered(image, 1);
    EXPECT_EQ(samples(out), referenceMean(image, 1));
    // Row 0, column 7: (6000 + 7000 + 8000 + 7 (1 + 2 + 3)) / 3.
    EXPECT_EQ(sample(out, 0, 7, 0), (21000 + 42) / 3);
    // Column 8 of row 0 is a corner and keeps its value.
    EXPECT_EQ(sample(out, 0, 8, 0), sample(image, 0, 8, 0));
}

TEST(MeanFilter, ConstantImagesStayConstant)
{
    for (int depth : {8, 16, 24, 32})
        for (int r : {1, 2, 5, 40}) {
            Image image(13, 11, depth);
            // Every byte set to 0xc3 makes each sample equal at every depth, so any mean returns
            // it; radius 40 exceeds both sides and leaves only corners.
            std::memset(image.getData(), 0xc3, static_cast<std::size_t>(image.getSize()));
            const Image out = filtered(image, r);
            EXPECT_EQ(bytesOf(out), bytesOf(image)) << "depth " << depth << " radius " << r;
        }
}

TEST(MeanFilter, WideSixteenBitWindowsDoNotOverflow)
{
    // 65535 over a 191 x 191 window sums beyond 2^31.
    Image image(200, 200, 16);
    std::memset(image.getData(), 0xff, static_cast<std::size_t>(image.getSize()));
    std::uint16_t low = 1;
    std::memcpy(image.getData() + 2 * (100 * 200 + 100), &low, 2);
    const Image out = filtered(image, 95);
    // (0, 0) is a corner and keeps 65535.
    EXPECT_EQ(sample(out, 0, 0, 0), 65535);
    // 191² · 65535 is about 2.39·10^9; the single 1 lowers the sum by 65534, and dividing by 36481
    // gives 65535 − 1.796…, which truncates to 65533.
    const long long sum = 191LL * 191 * 65535 - 65534;
    EXPECT_EQ(sample(out, 100, 100, 0), sum / (191 * 191));
    // (99, 99) and (104, 104) are still inside (95..104) and their windows reach (100, 100), so
    // they match the centre.
    EXPECT_EQ(sample(out, 99, 99, 0), 65533);
    EXPECT_EQ(sample(out, 104, 104, 0), 65533);
    // Row 196 is a border row and column 100 is inside: the horizontal mean of an all-65535 row.
    EXPECT_EQ(sample(out, 196, 100, 0), 65535);
}

TEST(MeanFilter, IndexedImagesAreMadePlainFirst)
{
    Colormap grey(256);
    for (int i = 0; i < 256; ++i)
        grey.getRed()[i] = grey.getGreen()[i] = grey.getBlue()[i] =
            static_cast<unsigned char>(2 * (i % 100));
    Image image = imageOf(3, 3, 8, {0, 0, 0, 0, 9, 0, 0, 0, 0});
    image.setColormap(grey);
    MeanFilter().apply(image);
    EXPECT_FALSE(image.hasColormap());
    EXPECT_EQ(image.getDepth(), 8);
    EXPECT_EQ(bytesOf(image), (std::vector<int>{0, 0, 0, 0, 2, 0, 0, 0, 0}));

    Image colour = imageOf(3, 3, 8, {0, 0, 0, 0, 9, 0, 0, 0, 0});
    colour.setColormap(colormapOf(256));
    MeanFilter().apply(colour);
    // A colour map turns the indexed image into 24-bit before filtering.
    EXPECT_EQ(colour.getDepth(), 24);
    // Index 0 is (0, 1, 255) and index 9 is (9, 19, 246): the centre takes the means.
    EXPECT_EQ(sample(colour, 1, 1, 0), 9 / 9);
    EXPECT_EQ(sample(colour, 1, 1, 1), (8 + 19) / 9);
    EXPECT_EQ(sample(colour, 1, 1, 2), (8 * 255 + 246) / 9);
    // (0, 1) lies in the top border row: the horizontal mean of three index-0 pixels, whose
    // channel 1 is 1.
    EXPECT_EQ(sample(colour, 0, 1, 1), 1);
}

TEST(MeanFilter, IntoAResultLeavesTheSource)
{
    const Image source = randomImage(7, 6, 32, 5);
    // The result starts as 1 x 1 at 8 bits; apply(result, source) gives it the source's depth and
    // means.
    Image result = imageOf(1, 1, 8, {1});
    MeanFilter f;
    f.setRadius(2);
    f.apply(result, source);
    EXPECT_EQ(result.getDepth(), 32);
    EXPECT_EQ(samples(result), referenceMean(source, 2));
    // Regenerating with seed 5 rebuilds the original bytes, showing the source was not written.
    EXPECT_EQ(bytesOf(source), bytesOf(randomImage(7, 6, 32, 5)));
}

TEST(MeanFilter, ImagesWithoutPixelsAreReported)
{
    Image empty;
    ::testing::internal::CaptureStderr();
    MeanFilter().apply(empty);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "MeanFilter::apply(): cannot filter this type of image.\n"
              "MeanFilter::apply(): [ image depth = 0, non-indexed image ]\n");
    // The message reports depth 0 and a non-indexed image, and the image is left at depth 0.
    EXPECT_EQ(empty.getDepth(), 0);
}

// Random images of every depth and both row-sum layouts against the element-wise table.
TEST(MeanFilter, MatchesTheReferenceOnRandomImages)
{
    std::mt19937 engine(11);
    unsigned seed = 100;
    for (int depth : {8, 16, 24, 32})
        for (int trial = 0; trial < 12; ++trial) {
            // Sizes start at 1, so images whose rows or columns are all border ones also occur;
            // ASSERT stops at the first mismatch.
            const int cols = 1 + static_cast<int>(engine() % 23);
            const int rows = 1 + static_cast<int>(engine() % 19);
            const int r = 1 + static_cast<int>(engine() % 6);
            const Image image = randomImage(cols, rows, depth, ++seed);
            for (bool contiguous : {true, false}) {
                MeanFilter f;
                f.setRadius(r);
                f.setContiguousRowSums(contiguous);
                Image out = image;
                f.apply(out);
                ASSERT_EQ(samples(out), referenceMean(image, r))
                    << "depth " << depth << ", " << rows << " x " << cols << ", radius " << r;
            }
        }
}

// Grey images for every half-width of the 16-bit sums and one beyond, with runs of 255 and 0
// (the largest and smallest window sums) and sizes at and above one window.
TEST(MeanFilter, GreyImagesMatchTheReferenceUpToTheLargestSums)
{
    unsigned seed = 500;
    // Full windows of 8-bit samples sum within 16 bits up to r=7 (225·255 = 57375) and past it at
    // r=8 (289·255 = 73695).
    for (int r = 1; r <= 8; ++r)
        for (const int extra : {0, 1, 9}) {
            const int cols = 2 * r + 1 + extra;
            // (extra + 3) % 7 gives 3, 4 and 5 rows beyond one window for extra 0, 1 and 9.
            const int rows = 2 * r + 1 + (extra + 3) % 7;
            Image image = randomImage(cols, rows, 8, ++seed);
            for (int i = 0; i < rows; ++i)
                for (int j = 0; j < cols; ++j)
                    if ((i + j / 3) % 4 == 0) image.getLines()[i][j] = (i % 8 < 4) ? 255 : 0;
            Image out = image;
            MeanFilter f;
            f.setRadius(r);
            f.apply(out);
            ASSERT_EQ(samples(out), referenceMean(image, r))
                << rows << " x " << cols << ", radius " << r;
        }
    // An all-255 image with r=7 makes every full window reach 57375.
    Image full(40, 30, 8);
    std::memset(full.getData(), 255, static_cast<std::size_t>(full.getSize()));
    Image out = full;
    MeanFilter f;
    f.setRadius(7);
    f.apply(out);
    EXPECT_EQ(samples(out), referenceMean(full, 7));
}

// Bands of rows, each reading the rows next to it as they were: the same samples at every
// thread count and, at one, the reference means; every depth, images whose rows or columns
// are all border ones, heights not a multiple of a band and half-widths beyond the image.
TEST(MeanFilter, BandsGiveTheSameMeansAtEveryThreadCount)
{
    unsigned seed = 900;
    struct Case {
        int cols, rows, r;
    };
    for (int depth : {8, 16, 24, 32})
        for (const Case c : {Case{700, 301, 1}, Case{700, 301, 3}, Case{300, 250, 9},
                             Case{4, 500, 3}, Case{700, 5, 3}, Case{90, 70, 40}}) {
            const Image image = randomImage(c.cols, c.rows, depth, ++seed);
            const auto results =
                voxira::testing::atEveryThreadCount([&] { return samples(filtered(image, c.r)); });
            // The samples at every thread count must equal the first entry, and the first entry
            // must equal the reference.
            for (std::size_t t = 1; t < results.size(); ++t)
                ASSERT_EQ(results[t], results[0])
                    << voxira::testing::kThreadCounts[t] << " threads";
            ASSERT_EQ(results[0], referenceMean(image, c.r))
                << "depth " << depth << ", " << c.rows << " x " << c.cols << ", radius " << c.r;
        }
}
