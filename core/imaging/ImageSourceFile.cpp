#include "core/imaging/ImageSourceFile.h"

#include "core/foundation/Exception.h"
#include "core/imaging/ImageReader.h"

namespace voxira {

ImageSourceFile::ImageSourceFile(const ImageSourceFile& other)
    : ImageSource(other), filename_(other.filename_)
{
    if (!filename_.empty() && other.header_)
        header_ = std::make_unique<ImageHeader>(*other.header_);
}

ImageSourceFile& ImageSourceFile::operator=(const ImageSourceFile& other)
{
    if (&other == this) return *this;
    header_.reset();
    filename_ = other.filename_;
    if (!filename_.empty() && other.header_)
        header_ = std::make_unique<ImageHeader>(*other.header_);
    return *this;
}

ImageSourceFile::~ImageSourceFile() = default;

ImageSourceFile* ImageSourceFile::clone() const
{
    return new ImageSourceFile(*this);
}

const Colormap* ImageSourceFile::getColormap() const
{
    return header_ && header_->hasColormap() ? header_->getColormap() : nullptr;
}

void ImageSourceFile::setFilename(const std::string& name)
{
    header_ = std::make_unique<ImageHeader>();
    filename_ = name;
    try {
        ImageReader().readHeader(*header_, filename_);
    } catch (Exception& e) {
        e.addTrace("void ImageSourceFile::setFilename(const string&)");
        throw;
    }
}

} // namespace voxira
