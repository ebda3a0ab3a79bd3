/*
 * Changes an image's depth in place. Source pixel k is read at k times the source bytes per pixel,
 * which works because rows have no padding.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/foundation/Exception.h"
#include "core/imaging/ColormapIndices.h"
#include "core/imaging/Image.h"

// Each conversion that changes the depth fills a new image in one pass over the contiguous
// pixel buffer and swaps it in, so a failure leaves the image as it was.

namespace voxira {

void Image::make8bits()
{
    const int depth = getDepth();
    if (depth == 8) {
        // At 8 bits already, the indices stay and only the colormap is greyed.
        if (hasColormap()) getColormap()->toGrey();
        return;
    }
    // Other depths, such as 0 for an image without a buffer, are left alone.
    if (depth != 16 && depth != 24 && depth != 32) return;

    Image result(getCols(), getRows(), 8);
    const std::size_t n = static_cast<std::size_t>(getRows()) * static_cast<std::size_t>(getCols());
    const unsigned char* src = getData();
    unsigned char* dst = result.getData();
    // Samples are read with memcpy in host order. A first pass finds the largest, so the second
    // pass can scale it to 255.
    if (depth == 16) {
        std::uint16_t largest = 0;
        for (std::size_t k = 0; k < n; ++k) {
            std::uint16_t v;
            std::memcpy(&v, src + 2 * k, sizeof v);
            if (v > largest) largest = v;
        }
        if (largest <= 255) {
            for (std::size_t k = 0; k < n; ++k) {
                std::uint16_t v;
                std::memcpy(&v, src + 2 * k, sizeof v);
                dst[k] = static_cast<unsigned char>(v);
            }
        } else {
            // Rounded to nearest. Example: a largest sample of 1000 gives scale 0.255, so sample
            // 500 becomes floor(127.5 + 0.5) = 128 and 1000 becomes 255.
            const double scale = 255.0 / largest;
            for (std::size_t k = 0; k < n; ++k) {
                std::uint16_t v;
                std::memcpy(&v, src + 2 * k, sizeof v);
                dst[k] = static_cast<unsigned char>(std::floor(v * scale + 0.5));
            }
        }
    } else {
        const std::size_t bytes = depth / 8;
        for (std::size_t k = 0; k < n; ++k) {
            const unsigned char* p = src + k * bytes;
            // The integer mean of red, green and blue, truncated; at depth 32 the fourth byte is
            // dropped. Example: (10, 20, 31) gives 61 / 3 = 20.
            dst[k] = static_cast<unsigned char>((p[0] + p[1] + p[2]) / 3);
        }
    }
    swap(result);
}

void Image::make24bits()
{
    const char* where = "void Image::make24bits()";
    const int depth = getDepth();
    if (depth == 24) return;
    if (depth != 8) throwError<DepthError>(where, "Cannot convert non-8 bits images");
    // The tables are read at every pixel value below, so indices past the colormap are refused
    // before anything is allocated.
    if (hasColormap() && !detail::colormapCoversPixels(*this))
        throwError<ColormapError>(where, "Pixel index beyond the colormap");

    Image result(getCols(), getRows(), 24);
    const std::size_t n = static_cast<std::size_t>(getRows()) * static_cast<std::size_t>(getCols());
    const unsigned char* src = getData();
    unsigned char* dst = result.getData();
    if (hasColormap()) {
        const Colormap& colormap = *getColormap();
        const unsigned char* red = colormap.getRed();
        const unsigned char* green = colormap.getGreen();
        const unsigned char* blue = colormap.getBlue();
        for (std::size_t k = 0; k < n; ++k, dst += 3) {
            const unsigned char index = src[k];
            // Example: index 3 becomes (red[3], green[3], blue[3]).
            dst[0] = red[index];
            dst[1] = green[index];
            dst[2] = blue[index];
        }
    } else {
        for (std::size_t k = 0; k < n; ++k, dst += 3)
            dst[0] = dst[1] = dst[2] = src[k];
    }
    swap(result);
}

void Image::make32bits()
{
    if (getDepth() != 24) return;

    Image result(getCols(), getRows(), 32);
    const std::size_t n = static_cast<std::size_t>(getRows()) * static_cast<std::size_t>(getCols());
    const unsigned char* src = getData();
    unsigned char* dst = result.getData();
    for (std::size_t k = 0; k < n; ++k, src += 3, dst += 4) {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        // The fourth byte is 0 for every pixel.
        dst[3] = 0;
    }
    swap(result);
}

} // namespace voxira
