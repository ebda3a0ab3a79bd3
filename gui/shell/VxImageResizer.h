#pragma once

#include <QSize>
#include <QThread>

#include <memory>
#include <string>
#include <vector>

#include "core/imaging/ResizeXForm.h"
#include "gui/shell/VxProgressProxy.h"

namespace voxira {

class Image;

// Reduces a read slice image in a worker thread. With a target size it fits the image into
// it in place (smoothing first when it is more than twice too wide) and emits
// imageAvailable(); with 0 x 0 it makes halved copies while both sides are at least 64 and
// emits each with imageAvailable(Image*). The copies stay owned by the job (so none is lost
// when a hand-over is still queued as the request goes); the receiver may keep the pointers
// as long as the job lives. Reports started, then finished or canceled, once.
class VxImageResizer : public VxProgressProxy {
    Q_OBJECT
public:
    VxImageResizer();
    ~VxImageResizer() override;

    // Not owned.
    void setImage(Image* image) { image_ = image; }
    void setSize(const QSize& size) { size_ = size; }

    // The halved copies made so far; read only after the job's thread has ended.
    int getCopyCount() const { return static_cast<int>(copies_.size()); }
    bool hasFailed() const { return !error_.empty(); }
    const std::string& getError() const { return error_; }

    using VxProgressProxy::subjectCanceled;
    using VxProgressProxy::subjectFinished;
    using VxProgressProxy::subjectStarted;
    // The reports of the steps' own start and end stay here.
    void subjectStarted(const std::string& message) override;
    void subjectFinished(const std::string& message) override;
    void subjectCanceled(const std::string& message) override;

    // The size an image of cols x rows is fitted to: the largest inside the target with the
    // image's aspect ratio, at least 1 x 1.
    static QSize fittedSize(int cols, int rows, const QSize& target);
    // The mean filter radius that precedes a fit to fittedCols (0: no reduction).
    static int fitRadius(int cols, int fittedCols);

public slots:
    void run();
    // Sets the flags of the job and of its resampling step; safe from another thread.
    void cancel() override;

signals:
    void imageAvailable();
    void imageAvailable(Image* image);

private:
    bool canceled() const { return isCanceled() || xform_.isCanceled(); }
    void fit();
    void halve();

    Image* image_ = nullptr;
    QSize size_;
    // One resampling step for the whole run, so a cancel never meets a step being destroyed.
    ResizeXForm xform_;
    std::vector<std::unique_ptr<Image>> copies_;
    std::string error_;
    QThread* home_;
};

} // namespace voxira
