#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSize>

#include <string>

#include "core/foundation/ProgressMonitor.h"

namespace voxira {

class ImageSource;
class VxImageProxy;
class VxImageServerData;

// Turns image sources into displayable images without blocking the GUI: one request per
// image source (keyed by the source object's address), started one at a time in arrival
// order, each reading and then reducing its image in worker threads. With an image size of
// 0 x 0 a request halves its image again and again; otherwise it fits it into that size. A
// server that drops orphans cancels and disposes of a request whose last proxy leaves; the
// other kind keeps every request until it is destroyed. GUI thread only.
class VxImageServer : public QObject, public ProgressMonitor {
    Q_OBJECT
public:
    VxImageServer();
    // Deletes every request, also those still stopping.
    ~VxImageServer() override;

    // The server of the main views: created on first use (after the application object) and
    // deleted by deleteProcessServer, or at the latest while the application object goes.
    static VxImageServer& getProcessServer();
    static void deleteProcessServer();

    void setImageSize(const QSize& size) { imageSize_ = size; }
    const QSize& getImageSize() const { return imageSize_; }
    void setDropOrphans(bool drop) { dropOrphans_ = drop; }
    bool getDropOrphans() const { return dropOrphans_; }

    // Attaches the proxy to the request for its image source, creating and queueing one when
    // needed, and starts a request when none runs. A proxy without a source is ignored.
    void request(VxImageProxy* proxy);
    // Detaches the proxy; on a dropping server a request left without proxies is cancelled.
    void removeProxy(VxImageProxy* proxy);
    // Moves the first queued request to the running list and starts it.
    void startNext();

    // Snapshots of the lists, in their order.
    QList<VxImageServerData*> getQueuedRequests() const;
    QList<VxImageServerData*> getRunningRequests() const;
    QList<VxImageServerData*> getFinishedRequests() const;
    // The request in any list for the source, or null.
    VxImageServerData* findRequest(const ImageSource* source) const;

    virtual VxImageServerData* createRequest(VxImageProxy* proxy);

    using ProgressMonitor::subjectCanceled;
    using ProgressMonitor::subjectFinished;
    // A request reports that it is complete or that it was cancelled.
    void subjectFinished(const std::string& message) override;
    void subjectCanceled(const std::string& message) override;

public slots:
    void subjectFinished();
    void subjectCanceled();

private:
    static int find(const QList<VxImageServerData*>& list, const ImageSource* source);

    QList<VxImageServerData*> queued_;
    QList<VxImageServerData*> running_;
    QList<VxImageServerData*> finished_;
    // Cancelled while working, awaiting their canceled report.
    QList<VxImageServerData*> dropped_;
    mutable QMutex lock_;
    QSize imageSize_;
    bool dropOrphans_ = true;
};

} // namespace voxira
