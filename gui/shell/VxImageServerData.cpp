/*
 * Drives one request through Idle, Reading, Resizing and Ended. run starts the reader in its own
 * thread. The reader's finished report arrives in the GUI thread, waits for that thread and starts
 * the resizer with the server's image size. The resizer's report ends the request and passes
 * finished on to the server. In halving mode the read image goes to the proxies before resizing
 * and each copy as it arrives; in fitting mode the image goes only after the fit. cancel sets a
 * flag that is checked after each job's thread ends, so a cancelled request reports canceled
 * instead of moving on.
 */
#include "gui/shell/VxImageServerData.h"

#include <QMutexLocker>

#include "core/imaging/Image.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxImageServer.h"

namespace voxira {

VxImageServerData::VxImageServerData(VxImageServer& server) : server_(server)
{
    // Attaches the server, so this request's finished and canceled reports reach it.
    attach(&server_);
}

VxImageServerData::~VxImageServerData()
{
    // Both jobs are cancelled before waiting, so each wait returns once its job stops rather than
    // when it completes.
    reader_.cancel();
    resizer_.cancel();
    waitFor(readerThread_);
    waitFor(resizerThread_);
    // The loop works on a copy because removeProxy edits proxies_.
    const QList<VxImageProxy*> proxies = proxies_;
    // Every proxy drops its images before any is detached and before image_ is deleted, so no
    // proxy keeps a pointer to freed memory.
    for (VxImageProxy* proxy : proxies)
        proxy->clearImages();
    for (VxImageProxy* proxy : proxies)
        removeProxy(proxy);
    delete image_;
}

void VxImageServerData::waitFor(QThread& thread)
{
    // quit ends the thread's event loop; wait blocks until the thread has returned.
    thread.quit();
    thread.wait();
}

int VxImageServerData::getProxyCount() const
{
    const QMutexLocker locker(&lock_);
    return static_cast<int>(proxies_.size());
}

long long VxImageServerData::getByteCount() const
{
    // For example, an image of 4000 bytes with copies of 1000 and 250 gives 5250.
    long long bytes = image_ ? image_->getSize() : 0;
    for (const Image* copy : reducedImages_)
        bytes += copy->getSize();
    return bytes;
}

void VxImageServerData::addProxy(VxImageProxy* proxy)
{
    Image* ready = nullptr;
    {
        const QMutexLocker locker(&lock_);
        // A proxy that is already attached is neither reconnected nor handed the image again.
        if (proxies_.contains(proxy)) return;
        proxies_.append(proxy);
        VxProgressProxy::connectProgressSignals(this, proxy);
        // A late proxy gets only a ready image, so in fitting mode an image still being resized is
        // withheld.
        if (imageReady_) ready = image_;
    }
    // Outside the lock: the proxy's signal may lead back here.
    if (ready) proxy->addImage(ready);
}

void VxImageServerData::removeProxy(VxImageProxy* proxy)
{
    const QMutexLocker locker(&lock_);
    VxProgressProxy::disconnectProgressSignals(this, proxy);
    VxProgressProxy::disconnectProgressSignals(proxy, this);
    proxies_.removeAll(proxy);
}

void VxImageServerData::notifyProxysUpdateImage(Image* image)
{
    QList<VxImageProxy*> proxies;
    {
        const QMutexLocker locker(&lock_);
        // The list is copied under the lock and called outside it, so a proxy that adds or removes
        // proxies during addImage does not disturb the loop.
        proxies = proxies_;
    }
    for (VxImageProxy* proxy : proxies)
        proxy->addImage(image);
}

void VxImageServerData::notifyProxysUpdateImage()
{
    if (!image_) return;
    // The image is marked ready before the hand-over, so getImage and any later addProxy see it.
    imageReady_ = true;
    notifyProxysUpdateImage(image_);
}

void VxImageServerData::reducedImageAvailable(Image* image)
{
    // Copies are kept in arrival order; the resizer owns them.
    reducedImages_.append(image);
    notifyProxysUpdateImage(image);
}

void VxImageServerData::prepareReader(VxImageReader& reader)
{
    // Each read gets a fresh image, and any earlier one is released.
    delete image_;
    image_ = new Image();
    reader.setImage(image_);
    reader.setImageSource(imageSource_);
}

void VxImageServerData::run()
{
    const QMutexLocker locker(&lock_);
    // Only an idle request starts; a second call, or a call after a cancel while idle (which ends
    // the request), does nothing.
    if (stage_ != Stage::Idle) return;
    prepareReader(reader_);
    // The reader is moved before its thread starts, so its run slot, connected to started,
    // executes in the worker thread.
    reader_.moveToThread(&readerThread_);
    VxProgressProxy::connectProgressSignals(&reader_, this);
    connect(&readerThread_, &QThread::started, &reader_, &VxImageReader::run);
    stage_ = Stage::Reading;
    readerThread_.start(QThread::InheritPriority);
}

void VxImageServerData::startResizer()
{
    const QMutexLocker locker(&lock_);
    const QSize size = server_.getImageSize();
    resizer_.setImage(image_);
    resizer_.setSize(size);
    resizer_.moveToThread(&resizerThread_);
    VxProgressProxy::connectProgressSignals(&resizer_, this);
    connect(&resizerThread_, &QThread::started, &resizer_, &VxImageResizer::run);
    // Queued connections deliver the resizer's hand-overs in this object's thread, not in the
    // worker thread.
    connect(&resizer_, qOverload<>(&VxImageResizer::imageAvailable), this,
            qOverload<>(&VxImageServerData::notifyProxysUpdateImage), Qt::QueuedConnection);
    connect(&resizer_, qOverload<Image*>(&VxImageResizer::imageAvailable), this,
            &VxImageServerData::reducedImageAvailable, Qt::QueuedConnection);
    stage_ = Stage::Resizing;
    resizerThread_.start(QThread::InheritPriority);
}

void VxImageServerData::reportCanceled()
{
    stage_ = Stage::Ended;
    VxProgressProxy::subjectCanceled();
}

void VxImageServerData::subjectFinished()
{
    if (stage_ == Stage::Reading) {
        // The reader's thread must have ended before its results or image_ are read.
        waitFor(readerThread_);
        if (cancelRequested_) {
            reportCanceled();
            return;
        }
        // A failed read ends as finished without an image, so the server keeps it among the
        // finished requests.
        if (reader_.hasFailed() || !image_) {
            stage_ = Stage::Ended;
            VxProgressProxy::subjectFinished();
            return;
        }
        const QSize size = server_.getImageSize();
        // For example, 0 x 0 means halving, while 512 x 0 counts as fitting.
        const bool fitting = size.width() != 0 || size.height() != 0;
        // A fitted image is handed over once, when the resizer no longer writes to it.
        if (!fitting) notifyProxysUpdateImage();
        startResizer();
    } else if (stage_ == Stage::Resizing) {
        waitFor(resizerThread_);
        if (cancelRequested_) {
            reportCanceled();
            return;
        }
        stage_ = Stage::Ended;
        VxProgressProxy::subjectFinished();
    }
}

void VxImageServerData::subjectCanceled()
{
    // A canceled report while idle or ended is ignored, so a repeated report cannot report twice.
    if (stage_ == Stage::Reading)
        waitFor(readerThread_);
    else if (stage_ == Stage::Resizing)
        waitFor(resizerThread_);
    else
        return;
    reportCanceled();
}

void VxImageServerData::cancel()
{
    // The flag is set first, so a finished report already on its way still ends the request as
    // canceled.
    cancelRequested_ = true;
    if (stage_ == Stage::Reading)
        reader_.cancel();
    else if (stage_ == Stage::Resizing)
        resizer_.cancel();
    else
        reportCanceled();
}

} // namespace voxira
