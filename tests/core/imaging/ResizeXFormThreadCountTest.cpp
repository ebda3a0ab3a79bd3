// Reductions and halvings of images in bands of rows give the one-thread result at every
// thread count.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/imaging/Colormap.h"
#include "core/imaging/Image.h"
#include "core/imaging/ResizeXForm.h"
#include "tests/support/ProgressRecorder.h"
#include "tests/support/ThreadCounts.h"

using namespace voxira;

namespace resizebands {

using voxira::testing::atEveryThreadCount;

// The size, depth and bytes of an image.
std::vector<int> contentOf(const Image& image)
{
    // Columns, rows and depth come first, then the raw bytes, so two results are equal only when
    // the size, the depth and every data byte match. Pixel data in such a vector therefore starts
    // at index 3.
    std::vector<int> out{image.getCols(), image.getRows(), image.getDepth()};
    const unsigned char* d = image.getData();
    out.insert(out.end(), d, d + image.getSize());
    return out;
}

// Each byte is set from its own index k as (k*131 + k/7 + k/1000) mod 256, so neighbouring bytes,
// rows and channels all differ and a band that lands in the wrong place changes the content. For
// example, k = 1 gives 131 and k = 7 gives (917 + 1) mod 256 = 150.
Image patterned(int cols, int rows, int depth)
{
    Image image(cols, rows, depth);
    for (int k = 0; k < image.getSize(); ++k)
        image.getData()[k] = static_cast<unsigned char>((k * 131 + k / 7 + k / 1000) % 256);
    return image;
}

// atEveryThreadCount returns one result per entry of kThreadCounts, in that order. Result 0 is the
// reference, and every later result must equal it, with the failing thread count printed.
template <class Make> void expectSame(Make&& make)
{
    const auto results = atEveryThreadCount(make);
    for (std::size_t t = 1; t < results.size(); ++t)
        EXPECT_TRUE(results[t] == results[0]) << voxira::testing::kThreadCounts[t];
}

// Depth is in bits per pixel, so 8, 24 and 32 give 1, 3 and 4 bytes per pixel in the pixel check
// below.
struct ImageCase {
    int cols, rows, depth;
};

// The large sizes split into many bands, the odd sizes leave an uneven last band, and the tiny
// images have fewer rows than there are threads.
const std::vector<ImageCase> imageCases = {{1500, 700, 8}, {901, 333, 24}, {777, 419, 32},
                                           {1, 1, 8},      {3, 2, 32},     {2, 5, 24}};

TEST(ResizeXFormBands, ReduceAtEveryThreadCount)
{
    for (const ImageCase& c : imageCases)
        for (const auto& target :
             {std::pair{600, 333}, std::pair{1, 1}, std::pair{c.cols / 3 + 1, 2}}) {
            SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows) + "@" +
                         std::to_string(c.depth) + " to " + std::to_string(target.first));
            const Image source = patterned(c.cols, c.rows, c.depth);
            // One transform, sized once, is captured by reference and applied at every thread
            // count. Each run writes into its own fresh result image.
            ResizeXForm r(ResizeXForm::Nearest);
            r.setSize(target.first, target.second);
            expectSame([&] {
                Image result;
                r.apply(result, source);
                return contentOf(result);
            });
            // Nearest from the sample at or before each position.
            Image out;
            // This extra run outside the thread loop has its output checked pixel by pixel against
            // the nearest-sample rule.
            r.apply(out, source);
            const int bpp = c.depth / 8;
            for (int i = 0; i < out.getRows(); ++i) {
                // The source row is i*rows/outRows computed in double and truncated. For 700 rows
                // reduced to 333, i = 1 gives 2.10, so row 2.
                const int si = static_cast<int>(static_cast<double>(i) * c.rows / out.getRows());
                for (int j = 0; j < out.getCols(); ++j) {
                    // The column position is cast to float before floor, so the expected column
                    // follows single-precision rounding. For 1500 columns to 600, j = 1 gives 2.5
                    // and floor gives 2.
                    const float q =
                        static_cast<float>(static_cast<double>(j) * c.cols / out.getCols());
                    // Clamps to the last column when float rounding lands exactly on cols.
                    const int sj = std::min(static_cast<int>(std::floor(q)), c.cols - 1);
                    // Every byte of the pixel is compared, so a channel order changed between
                    // bands would also fail.
                    for (int b = 0; b < bpp; ++b)
                        ASSERT_EQ(out.getLines()[i][j * bpp + b],
                                  source.getLines()[std::min(si, c.rows - 1)][sj * bpp + b]);
                }
            }
        }
}

TEST(ResizeXFormBands, HalveAtEveryThreadCount)
{
    // Red rises by 3 and blue by 7 per entry, both wrapping modulo 256, and green falls. The
    // palette is attached only to 8-bit sources to take the indexed path.
    Colormap colours(256);
    for (int i = 0; i < 256; ++i) {
        colours.getRed()[i] = static_cast<unsigned char>(i * 3);
        colours.getGreen()[i] = static_cast<unsigned char>(255 - i);
        colours.getBlue()[i] = static_cast<unsigned char>(i * 7);
    }
    for (const ImageCase& c : imageCases)
        for (const bool indexed : {false, true}) {
            // A palette applies only to 8-bit images, so the indexed run is skipped for depths 24
            // and 32.
            if (indexed && c.depth != 8) continue;
            SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows) + "@" +
                         std::to_string(c.depth) + (indexed ? " indexed" : ""));
            Image source = patterned(c.cols, c.rows, c.depth);
            if (indexed) source.setColormap(colours);
            expectSame([&] {
                // The transform is built inside the lambda, so no state carries from one thread
                // count to the next.
                ResizeXForm r(ResizeXForm::Nearest);
                Image half;
                r.halve(half, source);
                return contentOf(half);
            });
            // Only plain 8-bit images have their values checked. Each output byte is the truncated
            // mean of a 2 x 2 block, for example 10, 11, 12 and 14 give 47 >> 2 = 11.
            if (c.depth == 8 && !indexed) {
                ResizeXForm r(ResizeXForm::Nearest);
                Image half;
                r.halve(half, source);
                for (int t = 0; t < half.getRows(); ++t)
                    for (int k = 0; k < half.getCols(); ++k) {
                        // Source rows 2t and 2t+1 feed output row t. The loops run over the halved
                        // size, so a last odd row or column is never read by this check.
                        const unsigned char* a = source.getLines()[2 * t];
                        const unsigned char* b = source.getLines()[2 * t + 1];
                        ASSERT_EQ(half.getLines()[t][k],
                                  (a[2 * k] + a[2 * k + 1] + b[2 * k] + b[2 * k + 1]) >> 2);
                    }
            }
        }
}

// A cancel request made before a colour halving starts stops every channel's reduction at
// once, at any thread count: each channel keeps its own rows' first values.
TEST(ResizeXFormBands, CancelledColourHalvingAtEveryThreadCount)
{
    const Image source = patterned(777, 419, 32);
    const auto results = atEveryThreadCount([&] {
        ResizeXForm r(ResizeXForm::Nearest);
        voxira::testing::ProgressRecorder recorder;
        // The recorder is attached before the cancel and the halving, so it sees every event from
        // the start.
        r.attach(&recorder);
        // Cancelling before halve starts makes each of the four channels of the 32-bit source
        // report started and then canceled at once, which gives the four expected pairs.
        r.cancel();
        Image half;
        r.halve(half, source);
        EXPECT_EQ(recorder.events,
                  (std::vector<std::string>{"started", "canceled", "started", "canceled", "started",
                                            "canceled", "started", "canceled"}));
        return contentOf(half);
    });
    for (std::size_t t = 1; t < results.size(); ++t)
        EXPECT_TRUE(results[t] == results[0]) << voxira::testing::kThreadCounts[t];
    // Pixel (t, k), channel c: byte c of source pixel (t, k).
    ASSERT_GT(results[0].size(), 3u);
    // The data follows the three leading ints. With 777/2 = 388 columns, pixel (t, k) channel c
    // sits at 3 + (t*388 + k)*4 + c, so t = 0, k = 1, c = 2 gives index 9.
    const std::vector<int>& half = results[0];
    // The expected byte comes from source pixel (t, k), not (2t, 2k), because a cancelled
    // reduction leaves each channel with its own rows' first values.
    for (int t = 0; t < 419 / 2; ++t)
        for (int k = 0; k < 777 / 2; ++k)
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(half[3 + (t * (777 / 2) + k) * 4 + c], source.getLines()[t][k * 4 + c]);
}

} // namespace resizebands
