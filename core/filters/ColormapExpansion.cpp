/*
 * Expands an indexed 8-bit image into a plain image of the target depth by looking up each pixel's
 * colormap entry. Both apply overloads first ask accepts whether to act, which also throws for a
 * 16-bit target. They then size an image and hand it to expand, which pads the colormap into three
 * 256-entry tables and fills the result in parallel pixel ranges. The in-place overload builds the
 * expansion in a separate image and swaps it in, so the source pixels stay intact while they are
 * read.
 */
#include "core/filters/ColormapExpansion.h"

#include <cstddef>

#include "core/foundation/Exception.h"
#include "core/foundation/Parallel.h"
#include "core/imaging/Image.h"

namespace voxira {

namespace {

const char* const inPlaceWhere = "void ColormapExpansion::apply(Image&)";
const char* const intoResultWhere = "void ColormapExpansion::apply(Image&,const Image&)";
const char* const expandWhere = "void ColormapExpansion::expand(Image&,const Image&) const";

// 16-bit images are grey samples: there is no layout for colormap levels.
const char* const sixteenBitsMessage = "Cannot expand a colormap into a 16-bit image";

// A colormap padded to 256 entries, so that every pixel value can be looked up without a
// test; values beyond the colormap read entry 0 (or 0 for an empty colormap).
struct FullTables {
    unsigned char red[256];
    unsigned char green[256];
    unsigned char blue[256];

    explicit FullTables(const Colormap& colormap)
    {
        // Only 256 entries are reachable by an 8-bit value; a 10-entry colormap fills entries 0 to
        // 9, and entries 10 to 255 repeat entry 0.
        const int n = colormap.getSize() < 256 ? colormap.getSize() : 256;
        const unsigned char* r = colormap.getRed();
        const unsigned char* g = colormap.getGreen();
        const unsigned char* b = colormap.getBlue();
        // An empty colormap has no entry 0 to read, so its padding is 0.
        const unsigned char r0 = n > 0 ? r[0] : 0;
        const unsigned char g0 = n > 0 ? g[0] : 0;
        const unsigned char b0 = n > 0 ? b[0] : 0;
        for (int v = 0; v < 256; ++v) {
            red[v] = v < n ? r[v] : r0;
            green[v] = v < n ? g[v] : g0;
            blue[v] = v < n ? b[v] : b0;
        }
    }
};

// Red, green and blue from pixel i at byte bytesPerPixel i, and a fourth byte of 0.
template <int bytesPerPixel>
void writeColours(const FullTables& tables, const unsigned char* src, unsigned char* dst,
                  std::size_t n)
{
    // dst moves bytesPerPixel bytes per source pixel; with 3, pixel 5 writes bytes 15 to 17.
    for (std::size_t i = 0; i < n; ++i, dst += bytesPerPixel) {
        const unsigned char v = src[i];
        dst[0] = tables.red[v];
        dst[1] = tables.green[v];
        dst[2] = tables.blue[v];
        if constexpr (bytesPerPixel == 4) dst[3] = 0;
    }
}

} // namespace

ColormapExpansion::~ColormapExpansion() = default;

bool ColormapExpansion::accepts(const Image& source, const char* where) const
{
    if (!source.hasColormap()) return false;
    // Red alone stands for the colour only when the colormap is grey; other colormaps leave the
    // image unchanged, without an error.
    if (targetDepth_ == 8 && !source.getColormap()->isGrey()) return false;
    // Tested after the colormap check, so only an image with a colormap throws.
    if (targetDepth_ == 16) throwError<DepthError>(where, sixteenBitsMessage);
    return true;
}

void ColormapExpansion::apply(Image& image)
{
    if (!accepts(image, inPlaceWhere)) return;
    Image expanded(image.getCols(), image.getRows(), targetDepth_);
    expand(expanded, image);
    // The old pixels and header go to expanded and are dropped with it at the end of this scope.
    image.swap(expanded);
}

void ColormapExpansion::apply(Image& result, const Image& source)
{
    if (!accepts(source, intoResultWhere)) return;
    result.init(source.getCols(), source.getRows(), targetDepth_);
    expand(result, source);
}

void ColormapExpansion::expand(Image& result, const Image& source) const
{
    // expand is public, so it makes its own colormap test.
    if (!source.hasColormap()) return;
    if (result.getCols() != source.getCols() || result.getRows() != source.getRows() ||
        result.getDepth() != targetDepth_)
        throwError<SizeError>(expandWhere,
                              "Result does not have the source's size and the target depth");
    const FullTables tables(*source.getColormap());
    const unsigned char* src = source.getData();
    unsigned char* dst = result.getData();
    const std::size_t n = static_cast<std::size_t>(source.getSize());

    // Pixel ranges of 64 Ki pixels, each written from its own source pixels.
    const int depth = targetDepth_;
    // Ranges of 65536 pixels write disjoint bytes; at 24 bits, the range starting at pixel 65536
    // starts at byte 196608.
    Parallel::forRanges(n, std::size_t(1) << 16, [&](std::size_t begin, std::size_t end) {
        switch (depth) {
        case 8:
            for (std::size_t i = begin; i < end; ++i)
                dst[i] = tables.red[src[i]];
            break;
        case 24:
            writeColours<3>(tables, src + begin, dst + 3 * begin, end - begin);
            break;
        case 32:
            writeColours<4>(tables, src + begin, dst + 4 * begin, end - begin);
            break;
        default:
            break;
        }
    });
}

} // namespace voxira
