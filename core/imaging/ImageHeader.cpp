/*
 * Implements copying, clearing, comparing and swapping of ImageHeader, whose only owned resource
 * is the colormap. The copy constructor and setColormap make deep copies and swap exchanges
 * ownership, while assignment and equality treat the colormap apart from the other fields.
 */
#include "core/imaging/ImageHeader.h"

#include <utility>

namespace voxira {

const char* imageFormatName(int type)
{
    switch (type) {
    case ImageFormat::None:
        return "None";
    case ImageFormat::Unknown:
        return "Unknwon";
    case ImageFormat::IMG:
        return "IMG";
    case ImageFormat::TIFF:
        return "Tiff";
    default:
        return nullptr;
    }
}

ImageHeader::ImageHeader(const ImageHeader& other)
    : type_(other.type_), rows_(other.rows_), cols_(other.cols_), depth_(other.depth_),
      colormap_(other.colormap_ ? std::make_unique<Colormap>(*other.colormap_) : nullptr),
      pixelCalibration_(other.pixelCalibration_)
{
}

ImageHeader::~ImageHeader() = default;

void ImageHeader::clear()
{
    type_ = ImageFormat::None;
    rows_ = 0;
    cols_ = 0;
    depth_ = 0;
    colormap_.reset();
    pixelCalibration_.reset();
}

void ImageHeader::setColormap(const Colormap& colormap)
{
    if (depth_ != 8) return;
    // Passing this header's own colormap would only copy it onto itself, so that case is skipped.
    if (colormap_.get() == &colormap) return;
    colormap_ = std::make_unique<Colormap>(colormap);
}

ImageHeader& ImageHeader::operator=(const ImageHeader& other)
{
    if (&other == this) return *this;
    type_ = other.type_;
    rows_ = other.rows_;
    cols_ = other.cols_;
    // depth_ is set before the colormap is taken, so an 8-bit source colormap is accepted even
    // when this header had a different depth.
    depth_ = other.depth_;
    pixelCalibration_ = other.pixelCalibration_;
    if (other.colormap_) setColormap(*other.colormap_);
    return *this;
}

bool ImageHeader::operator==(const ImageHeader& other) const
{
    return cols_ == other.cols_ && rows_ == other.rows_ && depth_ == other.depth_ &&
           pixelCalibration_ == other.pixelCalibration_ && type_ == other.type_;
}

void ImageHeader::swap(ImageHeader& other)
{
    std::swap(type_, other.type_);
    std::swap(rows_, other.rows_);
    std::swap(cols_, other.cols_);
    std::swap(depth_, other.depth_);
    std::swap(colormap_, other.colormap_);
    std::swap(pixelCalibration_, other.pixelCalibration_);
}

} // namespace voxira
