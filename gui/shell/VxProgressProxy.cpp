/*
 * Relays a subject's progress through a ProgressProxy and also emits each notification as a Qt
 * signal. Incoming slot calls become notifications again, so queued connections can carry progress
 * between threads. Each relayed monitor callback runs inside a Relay, which publishes the current
 * subject in reporting_ under reportingMutex_. cancel() may run on another thread: it cancels the
 * published subject under that lock, then cancels the proxy itself.
 */
#include "gui/shell/VxProgressProxy.h"

namespace voxira {

// The lock is held only while the subject is published or cleared, never during the relayed
// notification; cancel() holds it while it calls the subject, so the subject cannot end its
// notification (and be destroyed) in the meantime.
class VxProgressProxy::Relay {
public:
    // Keeps the previous subject so that nested relays unwind correctly. A relay inside another
    // relay puts the outer subject back when it ends.
    explicit Relay(VxProgressProxy& proxy) : proxy_(proxy)
    {
        const std::lock_guard<std::mutex> lock(proxy_.reportingMutex_);
        previous_ = proxy_.reporting_;
        proxy_.reporting_ = proxy_.getCurrentSubject();
    }
    ~Relay()
    {
        const std::lock_guard<std::mutex> lock(proxy_.reportingMutex_);
        proxy_.reporting_ = previous_;
    }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

private:
    VxProgressProxy& proxy_;
    ProgressSubject* previous_ = nullptr;
};

VxProgressProxy::VxProgressProxy() = default;

VxProgressProxy::~VxProgressProxy() = default;

void VxProgressProxy::connectProgressSignals(QObject* source, QObject* target)
{
    // With a queued connection the slot runs through the target's event loop in the target's
    // thread. String-based signatures are matched only at run time, and a mismatch fails with a
    // warning when connecting.
    QObject::connect(source, SIGNAL(started()), target, SLOT(subjectStarted()),
                     Qt::QueuedConnection);
    QObject::connect(source, SIGNAL(finished()), target, SLOT(subjectFinished()),
                     Qt::QueuedConnection);
    QObject::connect(source, SIGNAL(canceled()), target, SLOT(subjectCanceled()),
                     Qt::QueuedConnection);
    QObject::connect(source, SIGNAL(progressed(const QString&)), target,
                     SLOT(subjectProgressed(const QString&)), Qt::QueuedConnection);
    QObject::connect(source, SIGNAL(progressed(const unsigned int, const unsigned int)), target,
                     SLOT(subjectProgressed(const unsigned int, const unsigned int)),
                     Qt::QueuedConnection);
}

void VxProgressProxy::disconnectProgressSignals(QObject* source, QObject* target)
{
    // The null signal and null slot act as wildcards.
    QObject::disconnect(source, nullptr, target, nullptr);
}

void VxProgressProxy::subjectStarted(const std::string& message)
{
    const Relay relay(*this);
    notifyStarted(message);
}

void VxProgressProxy::subjectFinished(const std::string& message)
{
    const Relay relay(*this);
    notifyFinished(message);
}

void VxProgressProxy::subjectCanceled(const std::string& message)
{
    const Relay relay(*this);
    notifyCanceled(message);
}

void VxProgressProxy::subjectProgressed(const std::string& status)
{
    const Relay relay(*this);
    notifyProgressed(status);
}

void VxProgressProxy::subjectProgressed(unsigned int done, unsigned int total)
{
    const Relay relay(*this);
    notifyProgressed(done, total);
}

void VxProgressProxy::cancel()
{
    {
        const std::lock_guard<std::mutex> lock(reportingMutex_);
        // The subject is called while the lock is held, so a Relay destructor cannot clear
        // reporting_ until that call returns.
        if (reporting_) reporting_->cancel();
    }
    // The proxy is cancelled as well, even when no subject is reporting.
    ProgressSubject::cancel();
}

void VxProgressProxy::notifyStarted(const std::string& message)
{
    // Monitors attached directly are notified first, then the signal reaches connected objects.
    ProgressSubject::notifyStarted(message);
    emit started();
}

void VxProgressProxy::notifyFinished(const std::string& message)
{
    ProgressSubject::notifyFinished(message);
    emit finished();
}

void VxProgressProxy::notifyCanceled(const std::string& message)
{
    ProgressSubject::notifyCanceled(message);
    emit canceled();
}

void VxProgressProxy::notifyProgressed(const std::string& status)
{
    ProgressSubject::notifyProgressed(status);
    // The queued signal carries its own QString, decoded from the status as UTF-8.
    emit progressed(QString::fromUtf8(status.data(), static_cast<qsizetype>(status.size())));
}

void VxProgressProxy::notifyProgressed(unsigned int done, unsigned int total)
{
    ProgressSubject::notifyProgressed(done, total);
    emit progressed(done, total);
}

void VxProgressProxy::subjectStarted()
{
    // Message texts do not cross a connection, so these three notifications arrive with an empty
    // message.
    notifyStarted(std::string());
}

void VxProgressProxy::subjectFinished()
{
    notifyFinished(std::string());
}

void VxProgressProxy::subjectCanceled()
{
    notifyCanceled(std::string());
}

void VxProgressProxy::subjectProgressed(const QString& status)
{
    // Encodes back to UTF-8, so a status that was valid UTF-8 arrives with the bytes it left with.
    notifyProgressed(status.toUtf8().toStdString());
}

} // namespace voxira
