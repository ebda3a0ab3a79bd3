/*
 * Tests that a PixelMatrixProcessing<int> operation works on the matrix in place when called
 * through the base, and that its progress subject is the same virtual base object that another
 * view of the operation uses. Recorder logs each start and finish notification, OtherView notifies
 * on its own, and Negate derives from both, so attaching, notifying and cancelling through one
 * view are seen through the other.
 */
#include "core/imaging/PixelMatrixProcessing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/ProgressMonitor.h"

using namespace voxira;

namespace {

struct Recorder : ProgressMonitor {
    std::vector<std::string> events;
    void subjectStarted(const std::string&) override { events.push_back("started"); }
    void subjectFinished(const std::string&) override { events.push_back("finished"); }
};

// A second operation view over the same virtual progress subject, as a volume form would be.
struct OtherView : public virtual ProgressSubject {
    void run()
    {
        notifyStarted("");
        notifyFinished("");
    }
};

// Negate combines both views, and both notify the same subject.
struct Negate : public PixelMatrixProcessing<int>, public OtherView {
    void apply(PixelMatrix<int>& m) override
    {
        notifyStarted("");
        for (int i = 0; i < m.getRows(); ++i)
            for (int j = 0; j < m.getCols(); ++j)
                m(i, j) = -m(i, j);
        notifyFinished("");
    }
};

} // namespace

TEST(PixelMatrixProcessing, AppliesInPlaceThroughTheBase)
{
    Negate negate;
    PixelMatrixProcessing<int>& op = negate;
    PixelMatrix<int> m(2, 2);
    m(0, 0) = 1;
    m(0, 1) = -2;
    m(1, 0) = 3;
    m(1, 1) = 0;
    op.apply(m);
    EXPECT_EQ(m(0, 0), -1);
    EXPECT_EQ(m(0, 1), 2);
    EXPECT_EQ(m(1, 0), -3);
    EXPECT_EQ(m(1, 1), 0);
}

TEST(PixelMatrixProcessing, OneProgressSubjectServesEveryView)
{
    Negate negate;
    Recorder recorder;
    PixelMatrixProcessing<int>& pixelView = negate;
    OtherView& otherView = negate;
    // Both views are expected to convert to one ProgressSubject address, so there is a single
    // shared subject.
    EXPECT_EQ(static_cast<ProgressSubject*>(&pixelView), static_cast<ProgressSubject*>(&otherView));

    // Attaching once through the pixel view is enough to receive the notifications that OtherView
    // sends.
    pixelView.attach(&recorder);
    otherView.run();
    PixelMatrix<int> m(1, 1);
    m(0, 0) = 4;
    pixelView.apply(m);
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"started", "finished", "started", "finished"}));

    // Cancelling through one view sets the flag that the other view reads.
    otherView.cancel();
    EXPECT_TRUE(pixelView.isCanceled());
}
