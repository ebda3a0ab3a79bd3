/*
 * Checks VxActionHistory, which groups actions into steps between openStep and closeStep, keeps
 * undo and redo lists of steps, and owns every action pushed into it. LoggingAction writes each
 * apply, revert and delete into a shared trail and can be made to fail either call.
 * HistorySignalLog records the history's signals so each operation's emissions can be compared in
 * order. Misuse such as pushing with no open step raises UsageError, while action failures surface
 * as ValueError with the history left as it was before the call.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <sstream>

#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxHistoryStep.h"
#include "tests/support/ExpectError.h"
#include "tests/support/LoggingAction.h"

using namespace voxira;
using voxira::testing::HistorySignalLog;
using voxira::testing::LoggingAction;

namespace {

using HistoryTrail = std::vector<std::string>;

// A history with one step per list of names, all closed; the log holds what the actions did.
struct HistoryFixture {
    // The log is declared before the history, so it is destroyed after it. Actions deleted by the
    // history's destructor can then still write their "delete" entries.
    HistoryTrail log;
    VxActionHistory history;

    // Returns the step's first action. apply is passed to every push, and false means the actions
    // count as already done.
    LoggingAction* step(std::initializer_list<const char*> names, bool apply = true)
    {
        history.openStep();
        LoggingAction* first = nullptr;
        for (const char* n : names) {
            // The third argument is the description that undo and redo texts show, such as "do a".
            auto* a = new LoggingAction(n, log, QString("do ") + n);
            if (!first) first = a;
            history.push(a, apply);
        }
        history.closeStep();
        return first;
    }
};

} // namespace

TEST(VxActionHistory, MisusedStepsThrowAndLeaveTheActionToTheCaller)
{
    HistoryFixture f;
    auto* orphan = new LoggingAction("x", f.log);
    // The action is not taken over when the push fails, so the caller must still delete it.
    voxira::testing::expectError<UsageError>([&] { f.history.push(orphan, true); },
                                             "void VxActionHistory::push(VxAction*, const bool)",
                                             "No step was open prior to action insertion");
    EXPECT_TRUE(f.log.empty()); // neither applied nor deleted
    delete orphan;

    voxira::testing::expectError<UsageError>([&] { f.history.closeStep(); },
                                             "void VxActionHistory::closeStep()",
                                             "No open step to close");
    // Only one step can be open at a time.
    f.history.openStep();
    voxira::testing::expectError<UsageError>([&] { f.history.openStep(); },
                                             "void VxActionHistory::openStep()",
                                             "A step is already open");
    f.history.closeStep();
    voxira::testing::expectError<UsageError>([&] { f.history.closeStep(); },
                                             "void VxActionHistory::closeStep()",
                                             "No open step to close");
}

TEST(VxActionHistory, EmptyStepRecordsNothingAndKeepsTheRedoList)
{
    HistoryFixture f;
    f.step({"a"});
    f.history.undo();
    HistorySignalLog emitted(f.history);
    // An empty step is not recorded, emits nothing and does not clear the redo list left by the
    // undo above.
    f.history.openStep();
    f.history.closeStep();
    EXPECT_TRUE(emitted.take().empty());
    EXPECT_FALSE(f.history.canUndo());
    EXPECT_TRUE(f.history.canRedo());
}

TEST(VxActionHistory, EachOperationEmitsItsSignalsInOrder)
{
    HistoryFixture f;
    HistorySignalLog emitted(f.history);
    struct Row {
        const char* name;
        std::function<void()> run;
        HistoryTrail expected;
    };
    // Each entry names a signal with the flag it carried. A push always emits "redo 0" because it
    // discards the redo list, and closing emits "changed" then "undo 1".
    const Row rows[] = {
        {"undo on empty list", [&] { f.history.undo(); }, {}},
        {"redo on empty list", [&] { f.history.redo(); }, {}},
        {"open", [&] { f.history.openStep(); }, {}},
        {"push", [&] { f.history.push(new LoggingAction("a", f.log), false); }, {"redo 0"}},
        {"push again", [&] { f.history.push(new LoggingAction("b", f.log), false); }, {"redo 0"}},
        {"close", [&] { f.history.closeStep(); }, {"changed", "undo 1"}},
        {"undo last step", [&] { f.history.undo(); }, {"changed", "redo 1", "undo 0"}},
        {"redo last step", [&] { f.history.redo(); }, {"changed", "undo 1", "redo 0"}},
        {"second step", [&] { f.step({"c"}, false); }, {"redo 0", "changed", "undo 1"}},
        {"undo with one left", [&] { f.history.undo(); }, {"changed", "redo 1", "undo 1"}},
        {"undo again", [&] { f.history.undo(); }, {"changed", "redo 1", "undo 0"}},
        {"redo with one left", [&] { f.history.redo(); }, {"changed", "undo 1", "redo 1"}},
        {"clear", [&] { f.history.clear(); }, {"undo 0", "redo 0", "changed"}},
    };
    // Every row acts on the same history, so each expectation depends on the rows before it.
    // take() empties the signal log between rows.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.run();
        EXPECT_EQ(emitted.take(), row.expected);
    }
}

TEST(VxActionHistory, StepsRevertLastToFirstAndReapplyFirstToLast)
{
    HistoryFixture f;
    // With apply false, the push assumes the actions were already done and calls nothing on them.
    f.step({"a", "b", "c"}, false);
    EXPECT_TRUE(f.log.empty()); // pushed with false: not applied again
    // Two full rounds show that a step survives undo and redo unchanged, with its action order
    // kept.
    for (int round = 0; round < 2; ++round) {
        f.history.undo();
        EXPECT_EQ(f.log, HistoryTrail({"revert c", "revert b", "revert a"}));
        EXPECT_FALSE(f.history.canUndo());
        EXPECT_TRUE(f.history.canRedo());
        f.log.clear();
        f.history.redo();
        EXPECT_EQ(f.log, HistoryTrail({"apply a", "apply b", "apply c"}));
        EXPECT_TRUE(f.history.canUndo());
        EXPECT_FALSE(f.history.canRedo());
        f.log.clear();
    }
}

TEST(VxActionHistory, TextsNameTheFirstActionOfTheNextStep)
{
    HistoryFixture f;
    // Both texts fall back to placeholders while their list is empty.
    EXPECT_EQ(f.history.getUndoText(), "(Nothing to undo)");
    EXPECT_EQ(f.history.getRedoText(), "(Nothing to redo)");
    f.step({"a", "b"});
    // The text comes from the first action of the top step ("do a"), not the last one.
    EXPECT_EQ(f.history.getUndoText(), "do a");
    f.history.openStep();
    // This action is built without a description, so the placeholder text is shown for its step.
    f.history.push(new LoggingAction("plain", f.log), false);
    f.history.closeStep();
    EXPECT_EQ(f.history.getUndoText(), "(No description available for this action)");
    f.history.undo();
    // Undoing moves the undescribed step to the redo list, so the undo text goes back to the first
    // step's "do a".
    EXPECT_EQ(f.history.getUndoText(), "do a");
    EXPECT_EQ(f.history.getRedoText(), "(No description available for this action)");
}

TEST(VxActionHistory, PushAfterUndoDestroysTheRedoSteps)
{
    HistoryFixture f;
    f.step({"a"});
    f.step({"b", "c"});
    f.history.undo();
    f.log.clear();
    // Pushing a new step discards the redo step, deleting b and c in their pushed order.
    f.step({"d"}, false);
    EXPECT_FALSE(f.history.canRedo());
    EXPECT_EQ(f.log, HistoryTrail({"delete b", "delete c"}));
    EXPECT_EQ(f.history.getUndoText(), "do d");
}

TEST(VxActionHistory, PushWithApplyAppliesAndAFailureKeepsTheActionInTheOpenStep)
{
    HistoryFixture f;
    f.step({"a"});
    f.history.undo(); // one redo step
    f.log.clear();
    f.history.openStep();
    auto* failing = new LoggingAction("bad", f.log);
    failing->failApply = true;
    // The failing apply is logged and the error propagates. The step stays open and keeps the
    // action, and the redo list remains.
    voxira::testing::expectError<ValueError>([&] { f.history.push(failing, true); }, "apply",
                                             "bad");
    EXPECT_EQ(f.log, HistoryTrail({"apply bad"}));
    EXPECT_TRUE(f.history.isStepOpen());
    EXPECT_TRUE(f.history.canRedo());
    f.history.closeStep();
    f.log.clear();
    f.history.clear();
    // clear deletes the undo list before the redo list, so the closed "bad" step goes before "a".
    EXPECT_EQ(f.log, HistoryTrail({"delete bad", "delete a"})); // owned all along
}

TEST(VxActionHistory, FailedUndoOrRedoTakesBackTheHandledActionsAndKeepsTheStep)
{
    struct Row {
        const char* name;
        bool redo;
        const char* failing;
        HistoryTrail trail;
    };
    // Actions already handled are taken back in reverse order. When undo fails at a, c and b are
    // applied again. When redo fails at b, a is reverted. A failing action writes its entry before
    // throwing.
    const Row rows[] = {
        {"undo, first action fails",
         false,
         "a",
         {"revert c", "revert b", "revert a", "apply b", "apply c"}},
        {"undo, last action fails", false, "c", {"revert c"}},
        {"redo, middle action fails", true, "b", {"apply a", "apply b", "revert a"}},
        {"redo, last action fails",
         true,
         "c",
         {"apply a", "apply b", "apply c", "revert b", "revert a"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HistoryFixture f;
        f.history.openStep();
        std::map<std::string, LoggingAction*> actions;
        for (const char* n : {"a", "b", "c"}) {
            actions[n] = new LoggingAction(n, f.log);
            f.history.push(actions[n], false);
        }
        f.history.closeStep();
        // Undoing first puts the step in the redo list, ready for the redo cases.
        if (row.redo) f.history.undo();
        LoggingAction* failing = actions[row.failing];
        (row.redo ? failing->failApply : failing->failRevert) = true;
        HistorySignalLog emitted(f.history);
        f.log.clear();
        EXPECT_THROW(row.redo ? f.history.redo() : f.history.undo(), ValueError);
        EXPECT_EQ(f.log, row.trail);
        // A failed operation emits no signals.
        EXPECT_TRUE(emitted.take().empty());
        EXPECT_EQ(f.history.canUndo(), !row.redo);
        EXPECT_EQ(f.history.canRedo(), row.redo);
        // Every action ends back in its state before the call, so the step is either fully done or
        // fully undone.
        for (const auto& [name, action] : actions)
            EXPECT_EQ(action->isReverted(), row.redo) << name;

        // Once the action works again the step goes through as a whole.
        failing->failApply = failing->failRevert = false;
        // Once the failure is cleared, the same operation succeeds and moves the step to the other
        // list.
        row.redo ? f.history.redo() : f.history.undo();
        EXPECT_EQ(f.history.canUndo(), row.redo);
    }
}

TEST(VxActionHistory, AbortStepRevertsTheOpenStepAndDropsItSilently)
{
    HistoryFixture f;
    f.step({"a"});
    f.history.undo(); // one redo step, kept until something is pushed
    f.history.openStep();
    f.history.push(new LoggingAction("b", f.log), true);
    auto* c = new LoggingAction("c", f.log);
    c->failRevert = true;
    // c throws when reverted. The abort reverts d, c and b anyway, from last to first.
    f.history.push(c, true);
    f.history.push(new LoggingAction("d", f.log), true);
    HistorySignalLog emitted(f.history);
    f.log.clear();
    // The trail shows every open action reverted from last to first, then deleted in pushed order.
    // The ValueError still reaches the caller afterwards.
    EXPECT_THROW(f.history.abortStep(), ValueError); // the others are reverted all the same
    EXPECT_EQ(f.log, HistoryTrail(
                         {"revert d", "revert c", "revert b", "delete b", "delete c", "delete d"}));
    EXPECT_TRUE(emitted.take().empty());
    EXPECT_FALSE(f.history.isStepOpen());
    EXPECT_FALSE(f.history.canUndo());
    // Aborting again fails, because the abort above closed the step.
    voxira::testing::expectError<UsageError>([&] { f.history.abortStep(); },
                                             "void VxActionHistory::abortStep()",
                                             "No open step to abort");
}

TEST(VxActionHistory, HistoryStepCommitsOrAbortsItsStep)
{
    HistoryFixture f;
    {
        // VxHistoryStep opens a step on the given history, and commit closes it as one undo step.
        VxHistoryStep step(f.history);
        step.push(new LoggingAction("a", f.log), true);
        step.commit();
    }
    EXPECT_TRUE(f.history.canUndo());
    EXPECT_FALSE(f.history.isStepOpen());

    f.log.clear();
    // c's apply throws inside push, so commit is never reached. The step object then aborts on
    // unwinding, reverting c and b and deleting both.
    auto failingCommand = [&] {
        VxHistoryStep step(f.history);
        step.push(new LoggingAction("b", f.log), true);
        auto* c = new LoggingAction("c", f.log);
        c->failApply = true;
        step.push(c, true);
        step.commit();
    };
    EXPECT_THROW(failingCommand(), ValueError);
    EXPECT_EQ(f.log,
              HistoryTrail({"apply b", "apply c", "revert c", "revert b", "delete b", "delete c"}));
    EXPECT_FALSE(f.history.isStepOpen());
    // The aborted step left no record, so the top step is still the earlier one with its
    // undescribed action.
    EXPECT_EQ(f.history.getUndoText(), "(No description available for this action)");
    f.history.undo();
    EXPECT_FALSE(f.history.canUndo()); // only the committed step was recorded
}

TEST(VxActionHistory, ClearDeletesOldestStepFirstAndActionsInOrder)
{
    HistoryTrail log;
    {
        VxActionHistory history;
        // Three steps are built: {a, b}, {c} and {d, e}.
        for (auto names : {std::vector<const char*>{"a", "b"}, {"c"}, {"d", "e"}}) {
            history.openStep();
            for (const char* n : names)
                history.push(new LoggingAction(n, log), false);
            history.closeStep();
        }
        history.undo(); // d, e go to the redo list
        log.clear();
        HistorySignalLog emitted(history);
        history.clear();
        // Steps are deleted oldest first from the undo list, then from the redo list, and each
        // step's actions in pushed order.
        EXPECT_EQ(log, HistoryTrail({"delete a", "delete b", "delete c", "delete d", "delete e"}));
        EXPECT_EQ(emitted.take(), HistoryTrail({"undo 0", "redo 0", "changed"}));
        history.openStep();
        history.push(new LoggingAction("f", log), false);
        history.closeStep();
        log.clear();
    }
    // Destroying the history clears it, which deletes f.
    EXPECT_EQ(log, HistoryTrail({"delete f"})); // the destructor clears
}

TEST(VxActionHistory, UndoAndRedoRefuseAnOpenStepAndClearDropsIt)
{
    HistoryFixture f;
    f.step({"a"});
    f.history.openStep();
    // While a step is open, the undo text reports nothing to undo, even though a closed step
    // exists.
    EXPECT_EQ(f.history.getUndoText(), "(Nothing to undo)");
    f.history.push(new LoggingAction("b", f.log), false);
    f.log.clear();
    voxira::testing::expectError<UsageError>([&] { f.history.undo(); },
                                             "void VxActionHistory::undo()", "A step is open");
    voxira::testing::expectError<UsageError>([&] { f.history.redo(); },
                                             "void VxActionHistory::redo()", "A step is open");
    EXPECT_TRUE(f.log.empty());
    EXPECT_TRUE(f.history.isStepOpen());

    // clear also drops the open step, so a later push finds no step and throws.
    f.history.clear();
    EXPECT_FALSE(f.history.isStepOpen());
    auto* late = new LoggingAction("late", f.log);
    EXPECT_THROW(f.history.push(late, false), UsageError);
    // The refused push left ownership with the caller.
    delete late;
}

TEST(VxActionHistory, DumpListsBothListsStepByStep)
{
    HistoryFixture f;
    f.step({"a", "b"});
    f.step({"c"});
    f.history.undo();
    std::ostringstream captured;
    // dump writes to std::cerr. The stream is redirected into a buffer and restored before any
    // assertion, so failure output appears normally.
    std::streambuf* saved = std::cerr.rdbuf(captured.rdbuf());
    f.history.dump("after undo");
    std::cerr.rdbuf(saved);
    std::ostringstream address;
    // The header includes the history's address, printed the same way as a void pointer.
    address << static_cast<const void*>(&f.history);
    EXPECT_EQ(captured.str(), "*** Action history (" + address.str() +
                                  "): after undo\n"
                                  "  [ Undo list size = 1 ]\n"
                                  "    0.\n"
                                  "     do a\n"
                                  "     do b\n"
                                  "  [ Redo list size = 1 ]\n"
                                  "    0.\n"
                                  "     do c\n");
}
