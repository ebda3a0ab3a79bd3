#pragma once

#include <QObject>
#include <QString>

#include <mutex>
#include <string>

#include "core/foundation/ProgressProxy.h"

namespace voxira {

// A progress proxy whose notifications also leave as Qt signals, and whose incoming slots of
// the same family come back in as notifications. With queued connections it carries the
// progress of an object in a worker thread to objects of the GUI thread. The texts of start,
// end and cancellation do not cross a signal connection; status texts do (as UTF-8).
class VxProgressProxy : public QObject, public ProgressProxy {
    Q_OBJECT
public:
    VxProgressProxy();
    ~VxProgressProxy() override;

    // Five queued connections from the source's signals to the target's subject slots.
    static void connectProgressSignals(QObject* source, QObject* target);
    // Removes every connection from the source to the target, not only those above.
    static void disconnectProgressSignals(QObject* source, QObject* target);

    // The monitor side: each relay publishes its reporting subject for cancel().
    using ProgressProxy::subjectCanceled;
    using ProgressProxy::subjectFinished;
    using ProgressProxy::subjectProgressed;
    using ProgressProxy::subjectStarted;
    void subjectStarted(const std::string& message) override;
    void subjectFinished(const std::string& message) override;
    void subjectCanceled(const std::string& message) override;
    void subjectProgressed(const std::string& status) override;

public slots:
    // May be called from another thread than the one that reports.
    void cancel() override;
    void notifyStarted(const std::string& message = std::string()) override;
    void notifyFinished(const std::string& message = std::string()) override;
    void notifyCanceled(const std::string& message = std::string()) override;
    void notifyProgressed(const std::string& status = std::string()) override;
    void notifyProgressed(unsigned int done, unsigned int total) override;
    virtual void subjectStarted();
    virtual void subjectFinished();
    virtual void subjectCanceled();
    virtual void subjectProgressed(const QString& status);
    void subjectProgressed(unsigned int done, unsigned int total) override;

signals:
    void started();
    void finished();
    void canceled();
    void progressed(const QString& status);
    void progressed(unsigned int done, unsigned int total);

private:
    // Publishes the reporting subject for the duration of one relay.
    class Relay;

    std::mutex reportingMutex_;
    ProgressSubject* reporting_ = nullptr;
};

} // namespace voxira
