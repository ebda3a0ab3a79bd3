#include "gui/shell/VxImageReader.h"

#include <QThread>

#include <exception>
#include <new>

#include "core/filters/ColormapExpansion.h"
#include "core/foundation/Exception.h"
#include "core/imaging/Image.h"
#include "core/imaging/ImageSource.h"
#include "core/imaging/ImageSourceFile.h"
#include "core/imaging/ImageSourceFileMosaic.h"
#include "core/imaging/ImageSourceVoxelMatrixPlane.h"

namespace voxira {

std::string describeImageSource(const ImageSource* source)
{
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
    error_.clear();
    try {
        if (image_ && source_) {
            reader_.read(*image_, source_.get());
            if (!canceled()) convert();
        }
    } catch (const Exception& e) {
        error_ = "Cannot read " + describeImageSource(source_.get()) + ": " + e.getWhat();
    } catch (const std::bad_alloc&) {
        error_ = "Cannot read " + describeImageSource(source_.get()) + ": not enough memory";
    } catch (const std::exception& e) {
        // Nothing may leave the worker's thread: that would end the program.
        error_ = "Cannot read " + describeImageSource(source_.get()) + ": " + e.what();
    } catch (...) {
        error_ = "Cannot read " + describeImageSource(source_.get()) + ": unexpected error";
    }
    if (!error_.empty()) {
        // What was read is of no use; the request shows nothing for it.
        if (image_) *image_ = Image();
        notifyProgressed(error_);
    }
    if (canceled())
        notifyCanceled(std::string());
    else
        notifyFinished(std::string());
    // Back to the thread that owns the request, which destroys the job.
    if (thread() == QThread::currentThread()) moveToThread(home_);
}

} // namespace voxira
