#include "core/imaging/ResizeXForm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/filters/MatrixResize.h"
#include "core/foundation/Parallel.h"
#include "core/imaging/Image.h"
#include "core/imaging/PixelMatrix.h"

namespace voxira {

namespace {

// Result rows per piece: about 64 KiB of bytes touched (written, or read and written), so that
// small images run as one piece.
std::size_t resizeRowsPerPiece(int cols, std::size_t bytesPerCol)
{
    const std::size_t rowBytes = static_cast<std::size_t>(std::max(cols, 1)) * bytesPerCol;
    return std::max<std::size_t>(1, (std::size_t(1) << 16) / rowBytes);
}

// Result rows [first, end) of a nearest resampling to `rows` rows from `sourceRows`, column j
// from byte columnOffset[j] of its source row. Everything by value, so that the byte stores
// are not taken to change the bounds.
void resampleRows(const unsigned char* const* in, unsigned char** out,
                  const std::size_t* columnOffset, int cols, std::size_t bpp, int sourceRows,
                  int rows, int first, int end)
{
    for (int i = first; i < end; ++i) {
        const int s =
            std::min(static_cast<int>(std::floor(static_cast<double>(i) * sourceRows / rows)),
                     sourceRows - 1);
        const unsigned char* src = in[s];
        unsigned char* dst = out[i];
        if (bpp == 1) {
            for (int j = 0; j < cols; ++j)
                dst[j] = src[columnOffset[j]];
        } else {
            for (int j = 0; j < cols; ++j)
                std::memcpy(dst + j * bpp, src + columnOffset[j], bpp);
        }
    }
}

} // namespace

ResizeXForm::ResizeXForm(int mode) : mode_(mode)
{
    if (mode != Nearest)
        throwError<ValueError>("ResizeXForm::ResizeXForm(int)", "Invalid resampling mode");
}

ResizeXForm::~ResizeXForm() = default;

void ResizeXForm::computeSize(int& cols, int& rows) const
{
    // Nothing to sample from: the result is empty whatever the target.
    if (cols <= 0 || rows <= 0) {
        cols = 0;
        rows = 0;
        return;
    }
    // A negative target is passed on for the image to refuse.
    if (!keepAspectRatio_ || width_ < 0 || height_ < 0) {
        cols = width_;
        rows = height_;
        return;
    }
    const std::int64_t c = cols;
    const std::int64_t r = rows;
    // The limiting side takes the target; the other stays within its own target.
    if (width_ * r < height_ * c) {
        rows =
            static_cast<int>(std::rint(static_cast<double>(width_ * r) / static_cast<double>(c)));
        cols = width_;
    } else {
        cols =
            static_cast<int>(std::rint(static_cast<double>(height_ * c) / static_cast<double>(r)));
        rows = height_;
    }
}

void ResizeXForm::apply(Image& image)
{
    int cols = image.getCols();
    int rows = image.getRows();
    computeSize(cols, rows);
    if (cols == image.getCols() && rows == image.getRows()) return;
    Image resized;
    apply(resized, image);
    image.swap(resized);
}

void ResizeXForm::apply(Image& result, const Image& source)
{
    int cols = source.getCols();
    int rows = source.getRows();
    computeSize(cols, rows);
    if (cols == source.getCols() && rows == source.getRows()) {
        // A fresh copy, so that nothing of the result's former header remains.
        Image copy(source);
        result.swap(copy);
        return;
    }
    resampleNearest(result, source);
}

void ResizeXForm::resampleNearest(Image& result, const Image& source) const
{
    const int sourceCols = source.getCols();
    const int sourceRows = source.getRows();
    int cols = sourceCols;
    int rows = sourceRows;
    computeSize(cols, rows);

    // Built apart and swapped in, so the source may be the result itself.
    Image resized(cols, rows, source.getDepth());
    if (source.hasColormap()) resized.setColormap(*source.getColormap());

    // Every depth is copied pixel by pixel as its bytes; indexed pixels stay indices.
    const std::size_t bpp = static_cast<std::size_t>(source.getBytesPerPixel());
    std::vector<std::size_t> columnOffset(static_cast<std::size_t>(cols));
    for (int j = 0; j < cols; ++j) {
        const float q = static_cast<float>(static_cast<double>(j) * sourceCols / cols);
        const int s = std::min(static_cast<int>(std::floor(q)), sourceCols - 1);
        columnOffset[j] = static_cast<std::size_t>(s) * bpp;
    }
    const unsigned char* const* in = source.getLines();
    unsigned char** out = resized.getLines();
    Parallel::forRanges(static_cast<std::size_t>(std::max(rows, 0)), resizeRowsPerPiece(cols, bpp),
                        [&](std::size_t begin, std::size_t end) {
                            resampleRows(in, out, columnOffset.data(), cols, bpp, sourceRows, rows,
                                         static_cast<int>(begin), static_cast<int>(end));
                        });
    result.swap(resized);
}

void ResizeXForm::halve(Image& result, const Image& source)
{
    switch (source.getDepth()) {
    case 24:
    case 32:
        halveColor(result, source);
        break;
    case 8:
        if (source.hasColormap() && !source.getColormap()->isIdentity()) {
            Image colours(source);
            colours.make24bits();
            halveColor(result, colours);
        } else {
            halveGrey(result, source);
        }
        break;
    default:
        break;
    }
}

namespace {

// Output row t of a halving: the truncated means of the 2 x 2 blocks of rows a and b. Indices
// are std::size_t so that the loop is vectorised (int ones wrap under -fwrapv).
void halveRow(const unsigned char* __restrict a, const unsigned char* __restrict b,
              unsigned char* __restrict out, std::size_t cols)
{
    for (std::size_t k = 0; k < cols; ++k) {
        const unsigned sum = unsigned(a[2 * k]) + a[2 * k + 1] + b[2 * k] + b[2 * k + 1];
        out[k] = static_cast<unsigned char>(sum >> 2);
    }
}

} // namespace

void ResizeXForm::halveGrey(Image& result, const Image& source) const
{
    Image half(source.getCols() / 2, source.getRows() / 2, source.getDepth());
    if (!source.hasColormap()) {
        // The bytes are the samples: the blocks go straight from the source into the result.
        const std::size_t cols = static_cast<std::size_t>(half.getCols());
        const unsigned char* const* in = source.getLines();
        unsigned char** out = half.getLines();
        Parallel::forRanges(static_cast<std::size_t>(std::max(half.getRows(), 0)),
                            resizeRowsPerPiece(half.getCols(), 4),
                            [&](std::size_t begin, std::size_t end) {
                                for (std::size_t t = begin; t < end; ++t)
                                    halveRow(in[2 * t], in[2 * t + 1], out[t], cols);
                            });
        result.swap(half);
        return;
    }
    PixelMatrix<unsigned char> channel;
    channel.setImage(source, 0);
    MatrixResize<float>().halve(channel);
    half.setChannel(0, channel);
    result.swap(half);
}

void ResizeXForm::halveColor(Image& result, const Image& source)
{
    const int depth = source.getDepth();
    Image half(source.getCols() / 2, source.getRows() / 2, depth);
    MatrixResize<float> reducer;
    reducer.attach(this);
    PixelMatrix<unsigned char> channel;
    for (int c = 0; c < depth / 8; ++c) {
        // A cancel request made outside a relayed notification reaches the reducer here.
        if (isCanceled()) reducer.cancel();
        channel.setImage(source, c);
        reducer.halve(channel);
        half.setChannel(c, channel);
    }
    result.swap(half);
}

} // namespace voxira
