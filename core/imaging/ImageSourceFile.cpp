/*
 * Implements the file source. setFilename stores a name and reads that file's header into an owned
 * ImageHeader, which the size, depth and colormap getters answer from. Copies duplicate both the
 * name and the header, and readFiles runs setFilename for many names in parallel.
 */
#include "core/imaging/ImageSourceFile.h"

#include "core/foundation/Exception.h"
#include "core/foundation/Parallel.h"
#include "core/imaging/ImageReader.h"

namespace voxira {

ImageSourceFile::ImageSourceFile(const ImageSourceFile& other)
    : ImageSource(other), filename_(other.filename_)
{
    // A header is copied only alongside a non-empty name, so a copy of a default source carries
    // none.
    if (!filename_.empty() && other.header_)
        header_ = std::make_unique<ImageHeader>(*other.header_);
}

ImageSourceFile& ImageSourceFile::operator=(const ImageSourceFile& other)
{
    if (&other == this) return *this;
    // Dropped first, so assigning from a source without a header leaves no stale header behind.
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
    // A fresh header replaces the former one before the read, so a failed read never keeps the
    // previous file's sizes.
    header_ = std::make_unique<ImageHeader>();
    filename_ = name;
    try {
        ImageReader().readHeader(*header_, filename_);
    } catch (Exception& e) {
        e.addTrace("void ImageSourceFile::setFilename(const string&)");
        throw;
    }
}

std::vector<ImageSourceFile> ImageSourceFile::readFiles(const std::vector<std::string>& names,
                                                        std::vector<std::exception_ptr>& errors)
{
    // The sources are sized up front, and each parallel call writes only its own element of
    // sources and errors, so no two calls share a slot.
    std::vector<ImageSourceFile> sources(names.size());
    errors.assign(names.size(), nullptr);
    // One file a piece: a header read is an open and a few small reads.
    Parallel::forEach(names.size(), [&](std::size_t i) {
        try {
            sources[i].setFilename(names[i]);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    });
    return sources;
}

std::vector<ImageSourceFile> ImageSourceFile::readFiles(const std::vector<std::string>& names)
{
    std::vector<ImageSourceFile> sources(names.size());
    // The lowest-numbered failure is the one a loop in list order would meet first.
    Parallel::forEach(names.size(), [&](std::size_t i) { sources[i].setFilename(names[i]); });
    return sources;
}

} // namespace voxira
