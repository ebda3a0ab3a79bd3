/*
 * Fills a pixel matrix from an image buffer: plain bytes or 16-bit samples without a channel, and
 * with a channel either a colormap table lookup or one interleaved byte of a 24- or 32-bit pixel.
 * The helpers read the buffer as packed rows of cols pixels and write each matrix row through its
 * storage. Each import resizes the matrix to the image first.
 */
#include "core/imaging/PixelMatrix.h"

#include <cstdint>
#include <cstring>

#include "core/imaging/ColormapIndices.h"
#include "core/imaging/Image.h"

namespace voxira {

namespace {

// Element (i, j) := byte offset + (i * cols + j) * stride of the buffer.
template <class T>
void importBytes(PixelMatrix<T>& m, const unsigned char* data, int stride, int offset)
{
    const int rows = m.getRows();
    const int cols = m.getCols();
    for (int i = 0; i < rows; ++i) {
        T* dst = m[i].getData();
        // Rows have no padding, so row i starts i * cols * stride bytes in, and the size_t cast
        // keeps that product out of int. With stride 4 and offset 2, element (0, 1) reads byte 2 +
        // 1 * 4 = 6.
        const unsigned char* src = data + static_cast<std::size_t>(i) * cols * stride + offset;
        for (int j = 0; j < cols; ++j)
            dst[j] = static_cast<T>(src[j * stride]);
    }
}

template <class T>
void importThroughTable(PixelMatrix<T>& m, const unsigned char* data, const unsigned char* table)
{
    const int rows = m.getRows();
    const int cols = m.getCols();
    for (int i = 0; i < rows; ++i) {
        T* dst = m[i].getData();
        // Each raw byte is used as an index into the table, and the caller has already checked
        // that the image's indices stay within the colormap.
        const unsigned char* src = data + static_cast<std::size_t>(i) * cols;
        for (int j = 0; j < cols; ++j)
            dst[j] = static_cast<T>(table[src[j]]);
    }
}

// 16-bit samples in host order.
template <class T> void importSamples(PixelMatrix<T>& m, const unsigned char* data)
{
    const int rows = m.getRows();
    const int cols = m.getCols();
    for (int i = 0; i < rows; ++i) {
        T* dst = m[i].getData();
        const unsigned char* src = data + static_cast<std::size_t>(i) * cols * 2;
        for (int j = 0; j < cols; ++j) {
            std::uint16_t sample;
            // The two bytes are copied into the sample rather than read through a cast pointer,
            // and they keep the host byte order.
            std::memcpy(&sample, src + 2 * j, sizeof sample);
            dst[j] = static_cast<T>(sample);
        }
    }
}

} // namespace

template <class T> PixelMatrix<T>::PixelMatrix(const Image& image)
{
    setImage(image);
}

template <class T> void PixelMatrix<T>::setImage(const Image& image)
{
    const int depth = image.getDepth();
    // This depth check runs before setSize, so a refused import leaves the matrix as it was.
    if (depth == 24 || depth == 32)
        throwError<DepthError>("void PixelMatrix<T>::setImage(const Image&)",
                               "Cannot import a 24 or 32 bits image without a channel");
    this->setSize(image.getRows(), image.getCols());
    // An empty image leaves an empty matrix, and the buffer is not read.
    if (this->rows_ < 1 || this->cols_ < 1) return;
    // Depths other than 8 and 16 leave the elements as setSize left them.
    if (depth == 8)
        importBytes(*this, image.getData(), 1, 0);
    else if (depth == 16)
        importSamples(*this, image.getData());
}

template <class T> void PixelMatrix<T>::setImage(const Image& image, const int channel)
{
    const char* where = "void PixelMatrix<T>::setImage(const Image&,const int)";
    const int depth = image.getDepth();
    if (image.hasColormap()) {
        if (channel < 0 || channel > 2)
            throwError<ValueError>(where, "Invalid channel for an indexed image");
        // This check runs before resizing, so a refused import leaves the matrix unchanged.
        if (!detail::colormapCoversPixels(image))
            throwError<ColormapError>(where, "Pixel index beyond the colormap");
        const Colormap& colormap = *image.getColormap();
        const unsigned char* table = channel == 0   ? colormap.getRed()
                                     : channel == 1 ? colormap.getGreen()
                                                    : colormap.getBlue();
        this->setSize(image.getRows(), image.getCols());
        if (this->rows_ < 1 || this->cols_ < 1) return;
        importThroughTable(*this, image.getData(), table);
    } else if (depth == 24 || depth == 32) {
        // A 24-bit pixel has only bytes 0 to 2, so channel 3 would read the first byte of the next
        // pixel.
        if (depth == 24 && channel == 3)
            throwError<ValueError>(where, "Channel 3 needs a 32 bits image");
        // With stride 4 and channel 2, a 32-bit image reads bytes 2, 6, 10 and so on, and channel
        // 0 or any out-of-range channel reads byte 0.
        const int offset = channel >= 1 && channel <= 3 ? channel : 0;
        this->setSize(image.getRows(), image.getCols());
        if (this->rows_ < 1 || this->cols_ < 1) return;
        importBytes(*this, image.getData(), depth / 8, offset);
    } else {
        // Without a colormap, images of any other depth ignore the channel and take the
        // channel-free import.
        setImage(image);
    }
}

#define VOXIRA_INSTANTIATE_PIXEL_MATRIX(T) template class PixelMatrix<T>;
VOXIRA_FOR_EACH_ELEMENT_TYPE(VOXIRA_INSTANTIATE_PIXEL_MATRIX)
#undef VOXIRA_INSTANTIATE_PIXEL_MATRIX

} // namespace voxira
