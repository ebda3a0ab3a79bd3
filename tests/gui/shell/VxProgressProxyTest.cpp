/*
 * Tests VxProgressProxy, which monitors a ProgressSubject and also acts as a subject that both
 * notifies its own monitors and emits Qt signals. The single-thread tests check three things: each
 * notification reaches the monitors before its signal is emitted, connectProgressSignals relays
 * queued calls between two proxies, and disconnectProgressSignals cuts every link between a pair.
 * ProxyWorkerThread puts a proxy into a worker thread so the later tests can report from that
 * thread to a proxy in the GUI thread. They also show that a cancel from the GUI thread stops a
 * worker loop only while a subject is reporting.
 */
#include <gtest/gtest.h>

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

#include "gui/shell/VxProgressProxy.h"
#include "tests/support/ProgressRecorder.h"

namespace voxira {
namespace {

using testing::ProgressRecorder;

// Records status texts as well, as "status:" and the text.
class ProxyTextRecorder : public ProgressRecorder {
public:
    // Overriding this one overload hides the count overload of the same name; the
    // using-declaration below brings it back, so "2/5"-style events are still recorded by
    // ProgressRecorder.
    void subjectProgressed(const std::string& s) override { events.push_back("status:" + s); }
    using ProgressRecorder::subjectProgressed;
};

// A proxy living in a worker thread, with the code under test run in that thread.
class ProxyWorkerThread {
public:
    // The proxy is moved before the thread starts, so every queued call made through run()
    // executes in the worker's event loop. Connecting finished to deleteLater makes the worker
    // thread, not the test, release the proxy.
    ProxyWorkerThread()
    {
        proxy = new VxProgressProxy;
        proxy->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, proxy, &QObject::deleteLater);
        thread.start();
    }
    // quit ends the worker's event loop and wait blocks until the thread has stopped; the QThread
    // member must not be destroyed while still running.
    ~ProxyWorkerThread()
    {
        thread.quit();
        thread.wait();
    }
    ProxyWorkerThread(const ProxyWorkerThread&) = delete;
    ProxyWorkerThread& operator=(const ProxyWorkerThread&) = delete;

    // Queues the callable onto the proxy's thread and returns at once, so the caller must wait
    // (proxyWaitFor) for its effects. Lambdas passed here capture test locals by reference, so
    // those locals must outlive the worker's run.
    template <class F> void run(F f) { QMetaObject::invokeMethod(proxy, f, Qt::QueuedConnection); }

    QThread thread;
    VxProgressProxy* proxy;
};

// qWaitFor keeps processing events in the calling thread while it polls. That lets queued signals
// from a worker arrive. It gives up after 10000 ms and returns false, so an ASSERT fails instead
// of hanging.
bool proxyWaitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, 10000);
}

TEST(VxProgressProxy, NotifiesItsMonitorsThenEmits)
{
    VxProgressProxy proxy;
    ProxyTextRecorder recorder;
    proxy.attach(&recorder);
    std::vector<std::string> atEmission;
    // Reads the most recent monitor event at the moment a signal fires. If a signal were emitted
    // before the monitors were told, this would capture the previous event instead.
    auto snapshot = [&] { atEmission.push_back(recorder.events.back()); };
    QObject::connect(&proxy, &VxProgressProxy::started, snapshot);
    QObject::connect(&proxy, &VxProgressProxy::finished, snapshot);
    QObject::connect(&proxy, &VxProgressProxy::canceled, snapshot);
    // qOverload picks between the two progressed signals, one carrying a text and one carrying a
    // count pair.
    QSignalSpy texts(&proxy, qOverload<const QString&>(&VxProgressProxy::progressed));
    QSignalSpy counts(&proxy, qOverload<unsigned int, unsigned int>(&VxProgressProxy::progressed));

    proxy.notifyStarted("go");
    proxy.notifyProgressed("Zürich");
    proxy.notifyProgressed(2u, 5u);
    proxy.notifyCanceled("stop");
    proxy.notifyFinished("end");

    EXPECT_EQ(recorder.events, (std::vector<std::string>{"startedgo", "status:Zürich", "2/5",
                                                         "canceledstop", "finishedend"}));
    // Only started, canceled and finished are hooked to snapshot, so three entries are expected,
    // each equal to the event just recorded.
    EXPECT_EQ(atEmission, (std::vector<std::string>{"startedgo", "canceledstop", "finishedend"}));
    ASSERT_EQ(texts.count(), 1);
    EXPECT_EQ(texts.at(0).at(0).toString(), QString::fromUtf8("Zürich"));
    ASSERT_EQ(counts.count(), 1);
    EXPECT_EQ(counts.at(0).at(0).toUInt(), 2u);
    EXPECT_EQ(counts.at(0).at(1).toUInt(), 5u);
}

// The proxy, attached as a monitor of an operation, passes each call on to its own monitors and
// emits its signal, so one start gives one started emission.
TEST(VxProgressProxy, RelaysWhatItMonitorsAsNotifications)
{
    ProgressSubject operation;
    VxProgressProxy proxy;
    ProxyTextRecorder recorder;
    operation.attach(&proxy);
    proxy.attach(&recorder);
    QSignalSpy started(&proxy, &VxProgressProxy::started);

    operation.notifyStarted("a");
    operation.notifyProgressed("b");
    operation.notifyProgressed(1u, 2u);
    operation.notifyFinished("c");

    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"starteda", "status:b", "1/2", "finishedc"}));
    EXPECT_EQ(started.count(), 1);
}

// Across a connectProgressSignals link, status texts and counts arrive intact. The texts given to
// start, cancel and finish do not: the target records "started", not "startedopening".
TEST(VxProgressProxy, QueuedRelayLosesOnlyTheStartEndAndCancelTexts)
{
    VxProgressProxy source;
    VxProgressProxy target;
    ProxyTextRecorder recorder;
    target.attach(&recorder);
    VxProgressProxy::connectProgressSignals(&source, &target);

    source.notifyStarted("opening");
    source.notifyProgressed("Zürich ok");
    source.notifyProgressed(3u, 7u);
    source.notifyCanceled("user");
    source.notifyFinished("done");
    // Queued even within one thread: nothing has arrived yet.
    EXPECT_TRUE(recorder.events.empty());

    // Delivers the five posted calls, in the order they were posted.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "status:Zürich ok", "3/7",
                                                         "canceled", "finished"}));
}

// Two targets share one source; disconnecting one pair must leave the other's relay working
// ("started", "1/4").
TEST(VxProgressProxy, DisconnectRemovesEveryConnectionBetweenThePair)
{
    VxProgressProxy source;
    VxProgressProxy target;
    VxProgressProxy other;
    ProgressRecorder recorder;
    ProgressRecorder otherRecorder;
    target.attach(&recorder);
    other.attach(&otherRecorder);
    VxProgressProxy::connectProgressSignals(&source, &target);
    VxProgressProxy::connectProgressSignals(&source, &other);
    // A connection of another kind between the same pair goes as well.
    QObject::connect(&source, SIGNAL(started()), &target, SLOT(subjectCanceled()));

    // This also has to remove the string-based connection made above, otherwise a later started()
    // would reach target's subjectCanceled slot.
    VxProgressProxy::disconnectProgressSignals(&source, &target);
    source.notifyStarted("x");
    source.notifyProgressed(1u, 4u);
    QCoreApplication::processEvents();

    EXPECT_TRUE(recorder.events.empty());
    EXPECT_EQ(otherRecorder.events, (std::vector<std::string>{"started", "1/4"}));
}

// A cancel outside any notification only sets the proxy's own flag. A cancel made while a subject
// is inside its notification is passed on to that subject.
TEST(VxProgressProxy, CancelReachesOnlyTheSubjectReportingAtThatMoment)
{
    ProgressSubject operation;
    VxProgressProxy proxy;
    operation.attach(&proxy);

    proxy.cancel();
    EXPECT_TRUE(proxy.isCanceled());
    EXPECT_FALSE(operation.isCanceled());

    // Clears the flag from the first part, so the second check shows a fresh cancel.
    proxy.resetCanceled();
    // Cancels the proxy from within the progress callback, that is, while the operation is
    // reporting through the proxy.
    struct CancelOnProgress : ProgressMonitor {
        VxProgressProxy* proxy = nullptr;
        void subjectProgressed(unsigned int, unsigned int) override { proxy->cancel(); }
    } cancelOnProgress;
    cancelOnProgress.proxy = &proxy;
    proxy.attach(&cancelOnProgress);
    operation.notifyProgressed(1u, 3u);
    EXPECT_TRUE(operation.isCanceled());
    EXPECT_TRUE(proxy.isCanceled());
}

// The worker's subject reports through the worker proxy, and connectProgressSignals carries each
// event to guiProxy in the GUI thread. That gives 8 events in all: start, five counts, one status
// and finish.
TEST(VxProgressProxy, WorkerProgressReachesTheGuiThreadInOrder)
{
    ProxyWorkerThread worker;
    VxProgressProxy guiProxy;
    ProxyTextRecorder recorder;
    guiProxy.attach(&recorder);
    VxProgressProxy::connectProgressSignals(worker.proxy, &guiProxy);

    std::atomic<bool> workerDone{false};
    worker.run([&] {
        ProgressSubject operation;
        operation.attach(worker.proxy);
        operation.notifyStarted("begin");
        for (unsigned int i = 1; i <= 5; ++i)
            operation.notifyProgressed(i, 5u);
        operation.notifyProgressed("reading");
        operation.notifyFinished("all read");
        workerDone = true;
    });

    // Eight is the full count traced above; waiting on it keeps the GUI thread processing events
    // until the last queued call lands.
    ASSERT_TRUE(proxyWaitFor([&] { return recorder.events.size() == 8; }));
    EXPECT_TRUE(workerDone);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started", "1/5", "2/5", "3/5", "4/5",
                                                         "5/5", "status:reading", "finished"}));
}

// The worker loops on notifyProgressed until its subject is canceled. A cancel while the worker is
// blocked inside the first notification must reach the subject, so exactly one step runs.
TEST(VxProgressProxy, CancelFromTheGuiThreadStopsAWorkerLoop)
{
    ProxyWorkerThread worker;
    // Holds the worker inside its first notification until the GUI thread has cancelled.
    QSemaphore inside;
    QSemaphore resume;
    struct HoldOnce : ProgressMonitor {
        QSemaphore* inside = nullptr;
        QSemaphore* resume = nullptr;
        bool held = false;
        // Only the first call blocks: it signals "inside" and then waits for "resume". Later calls
        // return at once.
        void subjectProgressed(unsigned int, unsigned int) override
        {
            if (held) return;
            held = true;
            inside->release();
            resume->acquire();
        }
    } hold;
    hold.inside = &inside;
    hold.resume = &resume;

    std::atomic<unsigned int> steps{0};
    std::atomic<bool> stopped{false};
    worker.run([&] {
        ProgressSubject operation;
        operation.attach(worker.proxy);
        // Attached from within the worker thread, where the proxy lives.
        worker.proxy->attach(&hold);
        // The 1000000 bound ends the loop even if the cancel never reaches the subject; the
        // expectation on steps then fails.
        while (!operation.isCanceled() && steps < 1000000)
            operation.notifyProgressed(++steps, 0u);
        stopped = true;
    });

    // Waits up to 10000 ms for the worker to be held inside its first notification before
    // cancelling.
    ASSERT_TRUE(inside.tryAcquire(1, 10000));
    worker.proxy->cancel();
    resume.release();
    ASSERT_TRUE(proxyWaitFor([&] { return stopped.load(); }));
    EXPECT_EQ(steps, 1u);
    EXPECT_TRUE(worker.proxy->isCanceled());
}

// Races repeated cancel and reset calls from the GUI thread against a worker that keeps creating
// and destroying subjects; passing means the worker stops without a crash.
TEST(VxProgressProxy, CancelWhileTheWorkerReportsInALoopIsSafe)
{
    ProxyWorkerThread worker;
    VxProgressProxy guiProxy;
    VxProgressProxy::connectProgressSignals(worker.proxy, &guiProxy);
    std::atomic<bool> running{false};
    std::atomic<bool> stopped{false};
    worker.run([&] {
        // Each step builds and destroys its own subject, so a cancel that called a subject
        // after its notification ended would touch a destroyed object.
        while (!worker.proxy->isCanceled()) {
            auto step = std::make_unique<ProgressSubject>();
            step->attach(worker.proxy);
            step->notifyProgressed(1u, 2u);
            running = true;
        }
        stopped = true;
    });
    ASSERT_TRUE(proxyWaitFor([&] { return running.load(); }));
    // At most 200 cancel/reset pairs, ending early once the worker has stopped.
    for (int i = 0; i < 200 && !stopped; ++i) {
        worker.proxy->cancel();
        worker.proxy->resetCanceled();
    }
    // This last cancel is left set, so the worker's loop condition sees it and ends.
    worker.proxy->cancel();
    ASSERT_TRUE(proxyWaitFor([&] { return stopped.load(); }));
}

} // namespace
} // namespace voxira
