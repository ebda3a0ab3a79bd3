#pragma once

#include <QThread>

#include <memory>
#include <string>

#include "core/imaging/ImageReader.h"
#include "gui/shell/VxProgressProxy.h"

namespace voxira {

class Image;
class ImageSource;

// Reads a slice image in a worker thread and brings it to a drawable depth: a grey colormap
// is expanded to plain 8 bits, any other colormap converted to 24-bit RGB. The reading's
// start and progress leave as Qt signals; the job reports finished or canceled once, after
// reading and conversion, so the per-tile reports of a mosaic are not relayed. An error is
// kept, relayed as one status text, and the job still reports finished.
class VxImageReader : public VxProgressProxy {
    Q_OBJECT
public:
    VxImageReader();
    ~VxImageReader() override;

    // The target image, not owned.
    void setImage(Image* image) { image_ = image; }
    // Reads from a copy taken here, in the calling thread: the slice that owns the source
    // may go while the job still runs.
    void setImageSource(const ImageSource* source);

    // Whether the last run failed; read only after the job's thread has ended.
    bool hasFailed() const { return !error_.empty(); }
    const std::string& getError() const { return error_; }

    using VxProgressProxy::subjectCanceled;
    using VxProgressProxy::subjectFinished;
    // The image reader's own end reports stay here.
    void subjectFinished(const std::string& message) override;
    void subjectCanceled(const std::string& message) override;

public slots:
    void run();
    // Sets the flags of the job and of its image reader; safe from another thread.
    void cancel() override;

private:
    bool canceled() const { return isCanceled() || reader_.isCanceled(); }
    void convert();

    ImageReader reader_;
    std::unique_ptr<const ImageSource> source_;
    Image* image_ = nullptr;
    std::string error_;
    QThread* home_;
};

// A short name for the image source in messages: its file name where it has one.
std::string describeImageSource(const ImageSource* source);

} // namespace voxira
