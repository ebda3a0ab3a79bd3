/*
 * Writes one byte plane of an image from a PixelMatrix with the same rows and columns. It steps
 * through each row by the image's bytes per pixel, so the other bytes of each pixel stay as they
 * were.
 */
#include <cstddef>

#include "core/foundation/Exception.h"
#include "core/imaging/Image.h"
#include "core/imaging/PixelMatrix.h"

namespace voxira {

void Image::setChannel(const int channel, const PixelMatrix<unsigned char>& matrix)
{
    const char* where = "void Image::setChannel(...)";
    if (matrix.getRows() != getRows() || matrix.getCols() != getCols())
        throwError<SizeError>(where, "This image and pixelMatrix have different sizes");

    // Depths 8 and 16 take the first byte of each pixel, whatever the channel.
    const int depth = getDepth();
    // Depths 8 and 16 ignore the channel and write at offset 0, which at depth 16 is the first of
    // the two bytes. The limit depth / 8 allows channels 0 to 2 at depth 24 and 0 to 3 at depth
    // 32.
    int offset = 0;
    if (depth == 24 || depth == 32) {
        if (channel < 0 || channel >= depth / 8)
            throwError<ValueError>(where, "Invalid channel value");
        offset = channel;
    }
    const int rows = getRows();
    const int cols = getCols();
    if (rows < 1 || cols < 1) return;
    const std::size_t bytes = static_cast<std::size_t>(getBytesPerPixel());
    unsigned char** lines = getLines();
    // Example: at depth 24, channel 2, column j of row i goes to byte 2 + 3j of that row.
    for (int i = 0; i < rows; ++i) {
        const unsigned char* src = matrix[i].getData();
        unsigned char* dst = lines[i] + offset;
        for (int j = 0; j < cols; ++j)
            dst[j * bytes] = src[j];
    }
}

} // namespace voxira
