#pragma once

#include <memory>

#include "core/imaging/Colormap.h"
#include "core/stack/PixelCalibration.h"

namespace voxira {

// Codes of ImageHeader's format field.
namespace ImageFormat {
enum Code : int {
    None = 0,    // made in memory
    Unknown = 1, // a file was examined and not recognised
    IMG = 2,     // raw 8-bit 512 x 512
    TIFF = 3,
};
} // namespace ImageFormat

// The printed name of a format code; null for a code outside the table.
const char* imageFormatName(int type);

// An image without its pixels: format code, size, depth, colormap and pixel
// calibration. Owns its colormap, which it only takes while its depth is 8.
class ImageHeader {
public:
    ImageHeader() = default;
    ImageHeader(const ImageHeader& other);
    ~ImageHeader();

    // Format code 0, 0 x 0, depth 0, no colormap, calibration reset.
    void clear();

    int getType() const { return type_; }
    void setType(int type) { type_ = type; }
    int getRows() const { return rows_; }
    void setRows(int rows) { rows_ = rows; }
    int getCols() const { return cols_; }
    void setCols(int cols) { cols_ = cols; }
    int getDepth() const { return depth_; }
    void setDepth(int depth) { depth_ = depth; }

    const PixelCalibration& getPixelCalibration() const { return pixelCalibration_; }
    PixelCalibration& getPixelCalibration() { return pixelCalibration_; }
    void setPixelCalibration(const PixelCalibration& calibration)
    {
        pixelCalibration_ = calibration;
    }

    Colormap* getColormap() { return colormap_.get(); }
    const Colormap* getColormap() const { return colormap_.get(); }
    // Replaces the colormap by a copy when the depth is 8; otherwise does nothing.
    void setColormap(const Colormap& colormap);
    bool hasColormap() const { return colormap_ != nullptr; }
    void removeColormap() { colormap_.reset(); }

    // Takes everything but the colormap; a source colormap is taken through setColormap,
    // and without one the destination keeps its own.
    ImageHeader& operator=(const ImageHeader& other);
    // Compares size, depth, calibration and format code, never the colormaps.
    bool operator==(const ImageHeader& other) const;
    bool operator!=(const ImageHeader& other) const { return !(*this == other); }

    void swap(ImageHeader& other);

private:
    int type_ = ImageFormat::None;
    int rows_ = 0;
    int cols_ = 0;
    int depth_ = 0;
    std::unique_ptr<Colormap> colormap_;
    PixelCalibration pixelCalibration_;
};

} // namespace voxira
