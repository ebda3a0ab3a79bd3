/*
 * Checks the three progress displays (root status bar, plain status bar and progress dialog) as
 * monitors attached to a ProgressSubject. A table of factories lets the percent tests run against
 * all three, reading each display's percent through its own accessor. The remaining tests cover
 * one display each: how the root status bar handles start, progress, cancel and finish texts and
 * when it processes events; how the plain status bar clears on an empty finish text; a worker
 * thread reporting through two VxProgressProxy objects; the root bar's layout; and which subject a
 * cancel click in the dialog reaches.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QToolButton>

#include <functional>
#include <memory>

#include "gui/root/VxRootStatusBar.h"
#include "gui/shell/VxProgressDialog.h"
#include "gui/shell/VxProgressProxy.h"
#include "gui/shell/VxStatusBar.h"
#include "gui/views/VxSliceEditWidgetStatusBar.h"

namespace voxira {
namespace {

// The message line is the first QStatusBar child of each status bar.
QString displayMessage(QWidget& bar)
{
    // Takes the first QStatusBar found among the widget's children; the tests use it on the root
    // and plain status bars only.
    return bar.findChild<QStatusBar*>()->currentMessage();
}

int displayPercent(QWidget& bar)
{
    // Reads the first QProgressBar child; a value of -1 is what the tests read after a reset,
    // meaning no value is shown.
    return bar.findChild<QProgressBar*>()->value();
}

// One of the three displays, reporting from a subject attached to it.
struct ProgressDisplay {
    // Also picks the expected percent in the rounding test: only the "root status bar" entry
    // rounds.
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<int(QWidget&)> percent;
};

// Factories rather than widgets, so each case gets a fresh display whose bar starts with no value.
const ProgressDisplay progressDisplays[] = {
    {"root status bar", [] { return std::make_unique<VxRootStatusBar>(nullptr); }, displayPercent},
    {"status bar", [] { return std::make_unique<VxStatusBar>(nullptr); }, displayPercent},
    {"progress dialog", [] { return std::make_unique<VxProgressDialog>(); },
     [](QWidget& w) { return static_cast<VxProgressDialog&>(w).value(); }},
};

ProgressMonitor& displayMonitor(QWidget& w)
{
    // Each display type must also derive from ProgressMonitor; the cross-cast from QWidget finds
    // that base so the subject can attach to it.
    return *dynamic_cast<ProgressMonitor*>(&w);
}

struct PercentCase {
    unsigned int done;
    unsigned int total;
    // Rounded to nearest: 3/7 is 42.86%, giving 43; 1/200 is 0.5%, giving 1; 999/1000 is 99.9%,
    // giving 100.
    int root;  // rounded
    // Cut toward zero: the same 3/7 gives 42, 1/200 gives 0 and 999/1000 gives 99.
    int other; // truncated
};

TEST(ProgressDisplay, RootRoundsWhileTheOthersTruncate)
{
    const PercentCase cases[] = {{3, 7, 43, 42},    {1, 3, 33, 33}, {2, 3, 67, 66},
                                 {29, 100, 29, 29}, {1, 200, 1, 0}, {999, 1000, 100, 99}};
    for (const auto& display : progressDisplays) {
        for (const auto& c : cases) {
            auto widget = display.make();
            ProgressSubject subject;
            subject.attach(&displayMonitor(*widget));
            subject.notifyProgressed(c.done, c.total);
            const int expected = std::string(display.name) == "root status bar" ? c.root : c.other;
            EXPECT_EQ(display.percent(*widget), expected)
                << display.name << " " << c.done << "/" << c.total;
        }
    }
}

TEST(ProgressDisplay, ATotalOfZeroLeavesEveryBarUnchanged)
{
    for (const auto& display : progressDisplays) {
        auto widget = display.make();
        ProgressSubject subject;
        subject.attach(&displayMonitor(*widget));
        subject.notifyProgressed(1u, 4u);
        const int before = display.percent(*widget);
        // A total of 0 would divide by zero; the displays keep the percent from 1/4 instead.
        subject.notifyProgressed(3u, 0u);
        EXPECT_EQ(display.percent(*widget), before) << display.name;
    }
}

TEST(ProgressDisplay, RootStatusBarShowsStatusAndClearsTheBarAtTheEnd)
{
    VxRootStatusBar bar(nullptr);
    ProgressSubject subject;
    subject.attach(&bar);

    subject.notifyStarted("Reading stack");
    EXPECT_EQ(displayMessage(bar), "Reading stack");
    subject.notifyProgressed(1u, 2u);
    subject.notifyProgressed("Slice 0001");
    EXPECT_EQ(displayMessage(bar), "Slice 0001");
    // A cancel notification leaves the message line and the 50% from 1/2 as they were.
    subject.notifyCanceled("ignored");
    EXPECT_EQ(displayMessage(bar), "Slice 0001");
    EXPECT_EQ(displayPercent(bar), 50);

    // An empty finish text resets the bar but keeps the last message; a non-empty one replaces the
    // message.
    subject.notifyFinished("");
    EXPECT_EQ(displayPercent(bar), -1); // reset: no value shown
    EXPECT_EQ(displayMessage(bar), "Slice 0001");
    subject.notifyFinished("Stack read");
    EXPECT_EQ(displayMessage(bar), "Stack read");
}

TEST(ProgressDisplay, RootStatusBarDropsTheMessageOfWorkThatEnded)
{
    VxRootStatusBar bar(nullptr);
    ProgressSubject subject;
    subject.attach(&bar);
    // The message shown at start belongs to the work, so an empty finish clears it.
    subject.notifyStarted("Building panorama items...");
    subject.notifyProgressed(1u, 2u);
    subject.notifyFinished("");
    EXPECT_EQ(displayMessage(bar), "");
    // A message shown since then is not the work's.
    subject.notifyStarted("Reading stack");
    // This message replaces the one from the start, so the finish that follows leaves it in place.
    bar.showMessage("Cannot open a.sdf");
    subject.notifyFinished("");
    EXPECT_EQ(displayMessage(bar), "Cannot open a.sdf");
}

TEST(ProgressDisplay, RootStatusBarProcessesEventsOnlyWhenThePercentChanges)
{
    VxRootStatusBar bar(nullptr);
    ProgressSubject subject;
    subject.attach(&bar);
    bool delivered = false;
    // Queues a call that sets the flag only when the event loop runs, so the flag shows whether a
    // progress notification processed pending events.
    auto post = [&] {
        delivered = false;
        QMetaObject::invokeMethod(
            &bar, [&] { delivered = true; }, Qt::QueuedConnection);
    };

    post();
    // 1/1000 gives 0%, which differs from the initial no-value state, so events are processed.
    subject.notifyProgressed(1u, 1000u); // no value yet: 0 is a change
    EXPECT_TRUE(delivered);
    for (int i = 0; i < 3; ++i) {
        post();
        // The same 0% again is no change, so the queued call stays pending.
        subject.notifyProgressed(1u, 1000u);
        EXPECT_FALSE(delivered);
    }
    EXPECT_EQ(displayPercent(bar), 0);
    // Runs the calls still queued while the flag they capture by reference is alive.
    QCoreApplication::processEvents();
}

TEST(ProgressDisplay, StatusBarClearsOnAnEmptyEndText)
{
    VxStatusBar bar(nullptr);
    ProgressSubject subject;
    subject.attach(&bar);
    // Unlike the root bar, this bar shows no start text.
    subject.notifyStarted("not shown");
    EXPECT_EQ(displayMessage(bar), "");
    subject.notifyProgressed("Aligning");
    EXPECT_EQ(displayMessage(bar), "Aligning");
    subject.notifyProgressed(1u, 2u);
    subject.notifyFinished("Aligned");
    EXPECT_EQ(displayMessage(bar), "Aligned");
    EXPECT_EQ(displayPercent(bar), -1);
    subject.notifyFinished("");
    EXPECT_EQ(displayMessage(bar), "");
}

TEST(ProgressDisplay, WorkerFinishReachesTheRootStatusBarWithoutItsText)
{
    QThread thread;
    // Created on the heap and moved to the worker thread, so its notifications are sent from that
    // thread.
    auto* workerProxy = new VxProgressProxy;
    workerProxy->moveToThread(&thread);
    // The worker proxy is deleted by its own thread's event loop once the thread stops.
    QObject::connect(&thread, &QThread::finished, workerProxy, &QObject::deleteLater);
    thread.start();

    VxProgressProxy guiProxy;
    VxRootStatusBar bar(nullptr);
    guiProxy.attach(&bar);
    bar.showMessage("before");
    // Forwards the worker proxy's notifications to the GUI proxy, which passes them on to the bar
    // attached to it.
    VxProgressProxy::connectProgressSignals(workerProxy, &guiProxy);

    QMetaObject::invokeMethod(
        workerProxy, [workerProxy] { workerProxy->notifyProgressed(3u, 7u); },
        Qt::QueuedConnection);
    // qWaitFor runs the event loop until the queued progress arrives or 10 seconds pass; 3/7
    // rounds to 43 on the root bar.
    EXPECT_TRUE(QTest::qWaitFor([&] { return displayPercent(bar) == 43; }, 10000));

    QMetaObject::invokeMethod(
        workerProxy, [workerProxy] { workerProxy->notifyFinished("Stack read"); },
        Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&] { return displayPercent(bar) == -1; }, 10000));
    // The end text did not cross the connection: the message line is untouched.
    EXPECT_EQ(displayMessage(bar), "before");

    // The thread is stopped and joined before the QThread object goes out of scope, since
    // destroying a running QThread is not allowed.
    thread.quit();
    thread.wait();
}

TEST(ProgressDisplay, RootStatusBarLaysOutItsFieldsAndButtons)
{
    VxRootStatusBar bar(nullptr);
    QAction stackAction("Stack...");
    QAction sliceAction("Slice...");
    // Each action becomes the default action of one tool button, in the order the fields are laid
    // out.
    bar.setStackAction(&stackAction);
    bar.setSliceAction(&sliceAction);
    bar.setStackName("embryo");
    bar.setSliceName("0003");
    bar.showMessage("hello", 60000);

    const auto fields = bar.findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0]->text(), "embryo");
    EXPECT_EQ(fields[1]->text(), "0003");
    for (const QLineEdit* f : fields) {
        EXPECT_TRUE(f->isReadOnly());
        EXPECT_EQ(f->width(), 100);
    }
    const auto buttons = bar.findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->defaultAction(), &stackAction);
    EXPECT_EQ(buttons[1]->defaultAction(), &sliceAction);
    EXPECT_EQ(displayMessage(bar), "hello");
    ASSERT_NE(bar.getSliceEditWidgetStatusBar(), nullptr);
    EXPECT_EQ(bar.getSliceEditWidgetStatusBar()->parent(), &bar);
    EXPECT_FALSE(bar.getSliceEditWidgetStatusBar()->isSizeGripEnabled());
    const QProgressBar* progress = bar.findChild<QProgressBar*>();
    EXPECT_EQ(progress->width(), 150);
    EXPECT_EQ(progress->maximum(), 100);
}

// Counts the cancel requests that reach a subject.
class DialogReportingSubject : public ProgressSubject {
public:
    // Counts each cancel request, then lets the base subject record it so isCanceled() reports it.
    void cancel() override
    {
        ++cancels;
        ProgressSubject::cancel();
    }
    int cancels = 0;
};

TEST(ProgressDisplay, DialogCancelClickCancelsOnlyTheSubjectThatIsReporting)
{
    VxProgressDialog dialog;
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.parent(), nullptr);
    // A minimum duration of 0 means no delay before the dialog may appear.
    EXPECT_EQ(dialog.minimumDuration(), 0);
    DialogReportingSubject subject;
    subject.attach(&dialog);
    subject.notifyProgressed("Extracting spots");
    EXPECT_EQ(dialog.labelText(), "Extracting spots");
    QPushButton* cancelButton = dialog.findChild<QPushButton*>();
    ASSERT_NE(cancelButton, nullptr);

    // A click handled outside a notification cancels no subject.
    subject.notifyProgressed(1u, 4u);
    // The click is handled right away, outside any notification: the dialog records it but no
    // subject is told.
    QTest::mouseClick(cancelButton, Qt::LeftButton);
    EXPECT_EQ(subject.cancels, 0);
    EXPECT_TRUE(dialog.wasCanceled());

    // A click queued before a notification is handled inside it, while the subject reports.
    dialog.reset();
    dialog.show();
    // The click is queued and only delivered when a notification lets events run, so it is handled
    // while this subject is reporting and reaches its cancel().
    QMetaObject::invokeMethod(
        cancelButton, [cancelButton] { QTest::mouseClick(cancelButton, Qt::LeftButton); },
        Qt::QueuedConnection);
    subject.notifyProgressed(2u, 4u);
    EXPECT_EQ(subject.cancels, 1);
    EXPECT_TRUE(subject.isCanceled());
}

} // namespace
} // namespace voxira
