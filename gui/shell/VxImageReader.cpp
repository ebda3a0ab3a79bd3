/*
 * Reads an image in a worker thread. run reads into the target image from a private copy of the
 * source, converts colormapped results, and ends through endImageJob with the thread captured at
 * construction. The embedded reader reports its progress to this job, which drops the reader's end
 * reports and issues its own.
 */
#include "gui/shell/VxImageReader.h"

#include "core/filters/ColormapExpansion.h"
#include "core/imaging/Image.h"
#include "core/imaging/ImageSource.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/imaging/ImageSourceFileMosaic.h"
#include "core/imaging/ImageSourceVoxelMatrixPlane.h"
#include "gui/shell/VxImageJob.h"

namespace voxira {

std::string describeImageSource(const ImageSource* source)
{
    // A null source fails every cast and is named "image".
    if (const auto* file = dynamic_cast<const ImageSourceFile*>(source)) return file->getFilename();
    if (const auto* plane = dynamic_cast<const ImageSourceVoxelMatrixPlane*>(source))
        return plane->getFilename();
    if (dynamic_cast<const ImageSourceFileMosaic*>(source)) return "mosaic";
    return "image";
}

VxImageReader::VxImageReader() : home_(thread())
{
    reader_.attach(this);
}

VxImageReader::~VxImageReader() = default;

void VxImageReader::setImageSource(const ImageSource* source)
{
    source_.reset(source ? source->clone() : nullptr);
}

void VxImageReader::subjectFinished(const std::string&) {}

void VxImageReader::subjectCanceled(const std::string&) {}

void VxImageReader::cancel()
{
    ProgressSubject::cancel();
    // Both flags are set because run checks them together through canceled().
    reader_.ProgressSubject::cancel();
}

void VxImageReader::convert()
{
    if (!image_->hasColormap()) return;
    if (image_->isGrey()) {
        ColormapExpansion expansion;
        expansion.setDepth(8);
        expansion.apply(*image_);
    } else {
        image_->make24bits();
    }
}

void VxImageReader::run()
{
    error_ = runImageJobWork("Cannot read " + describeImageSource(source_.get()) + ": ", [this] {
        if (image_ && source_) {
            reader_.read(*image_, source_.get());
            // Conversion is skipped after a cancel, leaving the image as read so far.
            if (!canceled()) convert();
        }
    });
    // What was read is of no use after an error; the request shows nothing for it.
    if (!error_.empty() && image_) *image_ = Image();
    endImageJob(*this, error_, home_, [this] { return canceled(); });
}

} // namespace voxira
