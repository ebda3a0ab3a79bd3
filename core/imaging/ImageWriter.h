#pragma once

#include <string>

#include "core/imaging/Image.h"
#include "core/imaging/ImageHeader.h"

typedef struct tiff TIFF;

namespace voxira {

// Stores an image as an uncompressed single-image TIFF file: size, depth and
// colormap (no resolution). The file is written next to the target (the file
// a link names) and renamed over it once complete, so a failed write leaves
// the old file; a device or FIFO is written in place.
class ImageWriter {
public:
    ImageWriter() = default;
    ~ImageWriter() = default;

    void write(const Image& image, const std::string& file, bool overwrite) const;
    // Header tags, pixels, then the colour map.
    void writeTiff(const Image& image, TIFF* tif) const;
    void writeTiffHeader(const ImageHeader& header, TIFF* tif) const;
    void writeTiffPixels(const Image& image, TIFF* tif) const;
    void writeTiffColormap(const ImageHeader& header, TIFF* tif) const;
};

} // namespace voxira
