/*
 * Keeps every request in one of four lists guarded by one mutex: queued, running, finished, and
 * dropped for those cancelled while working. request attaches a proxy to the request for its
 * source or queues a new one. startNext moves the head of the queue to running and runs it. The
 * request's finished or canceled report comes back through subjectFinished or subjectCanceled,
 * which keep it as finished or schedule its deletion, then start the next queued request once
 * nothing runs. The process-wide server is created lazily and deleted when the application object
 * goes.
 */
#include "gui/shell/VxImageServer.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include "core/foundation/Exception.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxImageServerData.h"

namespace voxira {

namespace {

// Null until the first getProcessServer, and again after deleteProcessServer.
VxImageServer* processServer = nullptr;

void deleteProcessServerAtExit()
{
    VxImageServer::deleteProcessServer();
}

} // namespace

VxImageServer::VxImageServer() : imageSize_(0, 0) {}

VxImageServer::~VxImageServer()
{
    // The lists are gathered under the lock but deleted after it, because each request's
    // destructor waits for its worker threads and detaches its proxies.
    QList<VxImageServerData*> all;
    {
        const QMutexLocker locker(&lock_);
        all = queued_ + running_ + finished_ + dropped_;
        queued_.clear();
        running_.clear();
        finished_.clear();
        dropped_.clear();
    }
    qDeleteAll(all);
}

VxImageServer& VxImageServer::getProcessServer()
{
    if (!processServer) {
        // qAddPostRoutine needs an application object, and its routines run while that object is
        // destroyed; this is why a missing application is a program error.
        if (!QCoreApplication::instance())
            throwError<ProgramError>("VxImageServer& VxImageServer::getProcessServer()",
                                     "No application object");
        processServer = new VxImageServer();
        qAddPostRoutine(deleteProcessServerAtExit);
    }
    return *processServer;
}

void VxImageServer::deleteProcessServer()
{
    delete processServer;
    // Resetting the pointer lets a later getProcessServer build a new server, and makes the post
    // routine's delete of a null pointer do nothing.
    processServer = nullptr;
}

// Linear search by source address; returns the index of the first match, or -1.
int VxImageServer::find(const QList<VxImageServerData*>& list, const ImageSource* source)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i]->getImageSource() == source) return static_cast<int>(i);
    return -1;
}

VxImageServerData* VxImageServer::findRequest(const ImageSource* source) const
{
    const QMutexLocker locker(&lock_);
    for (const QList<VxImageServerData*>* list : {&finished_, &running_, &queued_}) {
        const int i = find(*list, source);
        if (i >= 0) return (*list)[i];
    }
    return nullptr;
}

QList<VxImageServerData*> VxImageServer::getQueuedRequests() const
{
    const QMutexLocker locker(&lock_);
    return queued_;
}

QList<VxImageServerData*> VxImageServer::getRunningRequests() const
{
    const QMutexLocker locker(&lock_);
    return running_;
}

QList<VxImageServerData*> VxImageServer::getFinishedRequests() const
{
    const QMutexLocker locker(&lock_);
    return finished_;
}

VxImageServerData* VxImageServer::createRequest(VxImageProxy* proxy)
{
    auto* data = new VxImageServerData(*this);
    data->setImageSource(proxy->getImageSource());
    data->addProxy(proxy);
    return data;
}

void VxImageServer::request(VxImageProxy* proxy)
{
    const ImageSource* source = proxy->getImageSource();
    if (!source) return;
    // The request is called outside the lock: handing over an image emits signals.
    if (VxImageServerData* data = findRequest(source)) {
        // On an existing request, addProxy hands a ready image to the new proxy at once.
        data->addProxy(proxy);
    } else {
        // createRequest already attaches the proxy, so the addProxy on the next line returns early
        // on the duplicate.
        data = createRequest(proxy);
        data->addProxy(proxy);
        const QMutexLocker locker(&lock_);
        queued_.append(data);
    }
    // One request runs at a time: a new one is started only when the running list is empty.
    if (running_.isEmpty()) startNext();
}

void VxImageServer::startNext()
{
    if (queued_.isEmpty()) return;
    VxImageServerData* data = nullptr;
    {
        const QMutexLocker locker(&lock_);
        data = queued_.takeFirst();
        running_.append(data);
    }
    data->run();
}

void VxImageServer::removeProxy(VxImageProxy* proxy)
{
    const ImageSource* source = proxy->getImageSource();
    QList<VxImageServerData*> orphans;
    {
        const QMutexLocker locker(&lock_);
        for (QList<VxImageServerData*>* list : {&queued_, &running_, &finished_}) {
            const int i = find(*list, source);
            if (i < 0) continue;
            VxImageServerData* data = (*list)[i];
            data->removeProxy(proxy);
            // The request stays in its list on a server that keeps orphans, or while other proxies
            // remain.
            if (!dropOrphans_ || data->getProxyCount() > 0) continue;
            list->removeAt(i);
            // A request still reading or resizing is parked in dropped_ until its canceled report
            // arrives, so the destructor can still delete it. An idle or ended one is only
            // cancelled.
            if (data->isWorking()) dropped_.append(data);
            orphans.append(data);
        }
    }
    // Cancelled after unlocking: an idle request reports canceled at once, which may start
    // the next one.
    for (VxImageServerData* data : orphans)
        data->cancel();
}

void VxImageServer::subjectFinished(const std::string&)
{
    if (hasCurrentSubject()) {
        // The current subject is the request whose report arrived; the reference dynamic_cast
        // throws std::bad_cast for any other kind of subject.
        auto& data = dynamic_cast<VxImageServerData&>(*getCurrentSubject());
        const QMutexLocker locker(&lock_);
        // Finished requests are kept, so a later proxy for the same source gets the image without
        // another read.
        finished_.append(&data);
        running_.removeAll(&data);
    }
    if (running_.isEmpty()) startNext();
}

void VxImageServer::subjectCanceled(const std::string&)
{
    if (hasCurrentSubject()) {
        auto& data = dynamic_cast<VxImageServerData&>(*getCurrentSubject());
        {
            const QMutexLocker locker(&lock_);
            dropped_.removeAll(&data);
        }
        // The request is still inside its own report call, so deletion waits for the event loop.
        data.deleteLater();
    }
    if (running_.isEmpty()) startNext();
}

void VxImageServer::subjectFinished()
{
    subjectFinished(std::string());
}

void VxImageServer::subjectCanceled()
{
    subjectCanceled(std::string());
}

} // namespace voxira
