#pragma once

#include <QList>
#include <QMutex>
#include <QThread>

#include "gui/shell/VxImageReader.h"
#include "gui/shell/VxImageResizer.h"
#include "gui/shell/VxProgressProxy.h"

namespace voxira {

class Image;
class ImageSource;
class VxImageProxy;
class VxImageServer;

// One request of an image server: the image of one image source, read in one worker thread
// and reduced in a second, handed to every attached proxy in the GUI thread. The jobs' reports
// arrive here through queued connections; the request waits for a job's thread to end before
// it acts on the report. A request that was cancelled (its last proxy left a dropping server)
// never starts its resizer and reports canceled when its job ends.
class VxImageServerData : public VxProgressProxy {
    Q_OBJECT
public:
    explicit VxImageServerData(VxImageServer& server);
    // Stops and waits for a job still running before anything it may touch is released.
    ~VxImageServerData() override;

    void setImageSource(const ImageSource* source) { imageSource_ = source; }
    virtual const ImageSource* getImageSource() const { return imageSource_; }

    void addProxy(VxImageProxy* proxy);
    void removeProxy(VxImageProxy* proxy);
    int getProxyCount() const;

    // The image once it can be shown (after reading in halving mode, after the fit in fitting
    // mode); null before, and after a failed read.
    const Image* getImage() const { return imageReady_ ? image_ : nullptr; }
    const QList<Image*>& getReducedImages() const { return reducedImages_; }
    // Whether a job runs (or is about to end) in a worker thread.
    bool isWorking() const { return stage_ == Stage::Reading || stage_ == Stage::Resizing; }
    // Whether the read failed: the request ends finished without an image.
    bool hasFailed() const { return reader_.hasFailed(); }
    // Bytes of the image and of every reduced copy.
    long long getByteCount() const;

    using VxProgressProxy::subjectCanceled;
    using VxProgressProxy::subjectFinished;

public slots:
    void run();
    void cancel() override;
    void notifyProxysUpdateImage();
    void notifyProxysUpdateImage(Image* image);
    void reducedImageAvailable(Image* image);
    void subjectFinished() override;
    void subjectCanceled() override;

protected:
    // Makes the request's image and gives it and the source to the reader. Runs in the GUI
    // thread, under the request's lock.
    virtual void prepareReader(VxImageReader& reader);

private:
    enum class Stage { Idle, Reading, Resizing, Ended };

    void startResizer();
    void waitFor(QThread& thread);
    void reportCanceled();

    Image* image_ = nullptr;
    QList<VxImageProxy*> proxies_;
    VxImageReader reader_;
    VxImageResizer resizer_;
    // Not owned: the resizer owns the copies.
    QList<Image*> reducedImages_;
    VxImageServer& server_;
    QThread readerThread_;
    QThread resizerThread_;
    mutable QMutex lock_;
    const ImageSource* imageSource_ = nullptr;
    Stage stage_ = Stage::Idle;
    bool imageReady_ = false;
    bool cancelRequested_ = false;
};

} // namespace voxira
