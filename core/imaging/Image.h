#pragma once

#include <memory>
#include <string>

#include "core/foundation/Vector.h"
#include "core/geometry/BoundingBox.h"
#include "core/imaging/Colormap.h"
#include "core/imaging/ImageHeader.h"

namespace voxira {

template <class T> class PixelMatrix;

// Results of Image::getColorType.
namespace ImageColorType {
enum Code : int {
    Grey = 0,
    Red = 1,
    Green = 2,
    Blue = 3,
    Mixed = 4,
};
} // namespace ImageColorType

// A raster image of 8, 16, 24 or 32 bits per pixel, stored row-major in one
// contiguous buffer without gaps between rows, with a row-start table.
// Depth 8 holds grey levels or colormap indices, depth 16 one host-order
// sample, depths 24 and 32 red, green, blue (and a fourth byte).
// Images are made as (cols, rows, depth).
class Image {
public:
    Image() = default;
    Image(int cols, int rows, int depth);
    Image(const Image& other);
    // Reads the file dir + name (no separator is inserted).
    Image(const std::string& name, const std::string& dir);
    virtual ~Image();

    // Keeps everything when the geometry is unchanged and a buffer exists;
    // otherwise clears the header and makes a new, uninitialised buffer.
    void init(int cols, int rows, int depth);

    const ImageHeader& getHeader() const { return header_; }
    // Assigns the header when it differs (colormaps are not compared); pixels
    // untouched. The header must have the image's cols, rows and depth.
    void setHeader(const ImageHeader& header);

    int getCols() const { return header_.getCols(); }
    int getRows() const { return header_.getRows(); }
    int getDepth() const { return header_.getDepth(); }
    // (rows, cols).
    Vector<int> getDimensions() const;
    // The pixel grid, x first: (0, 0) to (cols - 1, rows - 1).
    BoundingBox<int> getBoundingBox() const;

    unsigned char* getData() { return data_.get(); }
    const unsigned char* getData() const { return data_.get(); }
    unsigned char** getLines() { return lines_.get(); }
    const unsigned char* const* getLines() const { return lines_.get(); }

    int getBytesPerPixel() const;
    int getBytesPerRow() const;
    int getSize() const;

    // Sets every buffer byte to 0.
    void clear();
    void swap(Image& other);
    Image& operator=(const Image& other);

    // Copies src with its top-left pixel at column x, row y.
    void paste(const Image& src, int x, int y);

    // Depth 8 and a colormap present.
    bool hasColormap() const { return header_.getDepth() == 8 && header_.hasColormap(); }
    void setColormap(const Colormap& colormap) { header_.setColormap(colormap); }
    Colormap* getColormap() { return header_.getColormap(); }
    const Colormap* getColormap() const { return header_.getColormap(); }

    bool isGrey() const;
    bool isRed() const;
    bool isGreen() const;
    bool isBlue() const;
    // An ImageColorType code.
    int getColorType() const;

    // At depth 8: a grey ramp colormap of that size, or none for a size of 0 or less.
    void setGreyColormap(int size);

    // A new 8-bit image holding one channel (0 red, 1 green, 2 blue, 3 fourth byte).
    Image getChannel(int channel) const;

    // Text dump to standard output.
    void print(const std::string& title, bool hideData) const;

    // Writes a TIFF file to dir + "/" + name (name alone for an empty dir).
    void save(const std::string& name, const std::string& dir, bool overwrite) const;
    // Reads the file dir + name (no separator is inserted).
    void load(const std::string& name, const std::string& dir);

    // --- Depth conversions and channels ---
    // In place. A conversion that changes the depth swaps in a new image, whose header is
    // fresh: format code 0, reset calibration, no colormap.
    // Depth 8 keeps its indices and greys its colormap; depth 16 is scaled so that the
    // largest sample becomes 255 (when above 255); depths 24 and 32 take the mean of red,
    // green and blue.
    void make8bits();
    // Depth 8 through its colormap, or the grey level on all three bytes; DepthError for
    // depths other than 8 and 24.
    void make24bits();
    // Depth 24 with a fourth byte of 0; other depths are left alone.
    void make32bits();
    // Writes the matrix, of the image's rows and columns, into byte `channel` of every pixel
    // (0 to 2, and 3 at depth 32); at depths 8 and 16 into the first byte of each pixel.
    void setChannel(const int channel, const PixelMatrix<unsigned char>& matrix);
    // --- End of depth conversions and channels ---

private:
    void release();
    bool allPixels(bool (*test)(const unsigned char*)) const;

    ImageHeader header_;
    std::unique_ptr<unsigned char[]> data_;
    std::unique_ptr<unsigned char*[]> lines_;
};

} // namespace voxira
