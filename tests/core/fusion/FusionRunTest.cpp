/*
 * Tests FusionRun, which keeps named steps added with addStep and runs them in order through
 * run(). A monitor attached with attach gets each step's status text just before that step runs.
 * Steps flagged by addStep's third argument have their reports chained into one scale, seen
 * through progress(). run() returns true when every step has run and false once cancel() has been
 * called; an error thrown by a step passes straight out of run().
 */
#include "core/fusion/FusionRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/foundation/Exception.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using voxira::testing::expectError;

namespace {

// What reaches a monitor, as "status <text>", "done/total", "started", "finished".
class RunLog : public ProgressMonitor {
public:
    // Holds only a reference, so the vector must outlive the monitor.
    explicit RunLog(std::vector<std::string>& log) : log_(log) {}
    void subjectStarted(const std::string&) override { log_.push_back("started"); }
    void subjectFinished(const std::string&) override { log_.push_back("finished"); }
    void subjectProgressed(const std::string& status) override
    {
        log_.push_back("status " + status);
    }
    void subjectProgressed(unsigned int done, unsigned int total) override
    {
        log_.push_back(std::to_string(done) + "/" + std::to_string(total));
    }

private:
    std::vector<std::string>& log_;
};

// A step that notes its name in the log when it runs.
FusionRun::Action noting(std::vector<std::string>& log, const std::string& name)
{
    // name is copied into the closure but log is captured by reference, so the log must outlive
    // the run.
    return [&log, name](ProgressProxy&) { log.push_back("run " + name); };
}

TEST(FusionRunSequence, RunsTheStepsInTheirOrderEachAfterItsStatus)
{
    std::vector<std::string> log;
    RunLog monitor(log);
    FusionRun run;
    run.addStep("Initializing shape sets...", noting(log, "init"));
    run.addStep("Registering shapes...", noting(log, "register"), true);
    run.addStep("Averaging shapes...", noting(log, "average"));
    run.attach(&monitor);
    ASSERT_EQ(run.getNumSteps(), 3);
    EXPECT_EQ(run.getStatus(1), "Registering shapes...");
    EXPECT_TRUE(run.run());
    EXPECT_EQ(log, (std::vector<std::string>{"status Initializing shape sets...", "run init",
                                             "status Registering shapes...", "run register",
                                             "status Averaging shapes...", "run average"}));
}

TEST(FusionRunSequence, ChainsTheProgressOfTheChainedStepsOnly)
{
    std::vector<std::string> log;
    RunLog figure(log);
    FusionRun run;
    std::vector<ProgressProxy*> received;
    // Each step reports half its work, then the whole.
    auto reporting = [&received](ProgressProxy& progress) {
        received.push_back(&progress);
        progress.notifyStarted("");
        progress.notifyProgressed(1u, 2u);
        progress.notifyProgressed(2u, 2u);
        progress.notifyFinished("");
    };
    run.addStep("Initializing shape sets...", reporting);
    run.addStep("Aligning shapes...", reporting, true);
    run.addStep("Averaging shapes...", reporting);
    run.addStep("Warping shapes...", reporting, true);
    // The monitor is attached to the chained progress, not the run itself, so no status text
    // enters this log and only the two chained steps' reports reach it.
    run.progress().attach(&figure);
    EXPECT_TRUE(run.run());
    ASSERT_EQ(received.size(), 4u);
    for (std::size_t i = 0; i < received.size(); ++i)
        for (std::size_t j = i + 1; j < received.size(); ++j)
            EXPECT_NE(received[i], received[j]) << "every step has a proxy of its own";
    // Two chained steps of 100 each: 0..50 for the first, 50..100 for the second; one start and
    // one end for the whole.
    EXPECT_EQ(log, (std::vector<std::string>{"started", "25/100", "50/100", "75/100", "100/100",
                                             "finished"}));
}

TEST(FusionRunSequence, StopsBeforeTheNextStepOnceCanceled)
{
    std::vector<std::string> log;
    RunLog monitor(log);
    FusionRun run;
    run.addStep("Initializing shape sets...", noting(log, "init"));
    run.addStep("Registering shapes...", [&](ProgressProxy&) {
        log.push_back("run register");
        // cancel() does not stop the step that calls it; the run stops before the next step's
        // status and returns false.
        run.cancel();
        log.push_back("register goes on to its end");
    });
    run.addStep("Averaging shapes...", noting(log, "average"));
    run.attach(&monitor);
    EXPECT_FALSE(run.run());
    EXPECT_EQ(log, (std::vector<std::string>{"status Initializing shape sets...", "run init",
                                             "status Registering shapes...", "run register",
                                             "register goes on to its end"}));

    std::vector<std::string> none;
    RunLog quiet(none);
    FusionRun canceled;
    canceled.addStep("Initializing shape sets...", noting(none, "init"));
    canceled.attach(&quiet);
    // Cancelled before run(), so not even the first status is sent.
    canceled.cancel();
    EXPECT_FALSE(canceled.run());
    EXPECT_TRUE(none.empty()) << "a run canceled before it starts sends nothing";
}

TEST(FusionRunSequence, PassesAStepsErrorOnWithItsMessageAndRunsNothingAfter)
{
    std::vector<std::string> log;
    FusionRun run;
    run.addStep("Initializing shape sets...", [](ProgressProxy&) {
        throwError<UsageError>("void VxFusion::initializeShapeSets()", "Model a has no contours");
    });
    run.addStep("Averaging shapes...", noting(log, "average"));
    // The error keeps its origin and message, and the averaging step after it never runs, so the
    // log stays empty.
    expectError<UsageError>([&] { run.run(); }, "void VxFusion::initializeShapeSets()",
                            "Model a has no contours");
    EXPECT_TRUE(log.empty());
}

TEST(FusionRunSequence, RunsNothingWithoutSteps)
{
    std::vector<std::string> log;
    RunLog monitor(log);
    FusionRun run;
    run.attach(&monitor);
    // With no steps, the run counts as complete and sends nothing.
    EXPECT_TRUE(run.run());
    EXPECT_TRUE(log.empty());
}

} // namespace
