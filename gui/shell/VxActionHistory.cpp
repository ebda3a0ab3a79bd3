/*
 * Holds undo and redo lists of steps, each a vector of owned actions. openStep appends an empty
 * step to the undo list, push fills it and empties the redo list, and closeStep drops it when
 * empty or signals. undo and redo refuse while a step is open, replay the newest step backward or
 * forward and move it whole to the other list.
 */
#include "gui/shell/VxActionHistory.h"

#include <exception>
#include <iostream>

#include "core/foundation/Exception.h"

namespace voxira {

namespace {

// Method signatures given as the location of each UsageError.
const char* const OpenStepWhere = "void VxActionHistory::openStep()";
const char* const CloseStepWhere = "void VxActionHistory::closeStep()";
const char* const PushWhere = "void VxActionHistory::push(VxAction*, const bool)";
const char* const AbortStepWhere = "void VxActionHistory::abortStep()";
const char* const UndoWhere = "void VxActionHistory::undo()";
const char* const RedoWhere = "void VxActionHistory::redo()";

} // namespace

VxActionHistory::VxActionHistory() = default;

VxActionHistory::~VxActionHistory()
{
    clear();
}

void VxActionHistory::openStep()
{
    if (stepOpen_) throwError<UsageError>(OpenStepWhere, "A step is already open");
    // Until closeStep, abortStep or clearUndo, the open step is undoList_.back().
    undoList_.emplace_back();
    stepOpen_ = true;
}

void VxActionHistory::push(VxAction* action, const bool apply)
{
    if (!stepOpen_) throwError<UsageError>(PushWhere, "No step was open prior to action insertion");
    // Owned before it is applied, so a throwing application loses nothing.
    undoList_.back().emplace_back(action);
    if (apply) action->apply();
    // A new edit empties the redo list at every push, emitting redoEnabled(false) each time.
    clearRedo();
}

void VxActionHistory::closeStep()
{
    if (!stepOpen_) throwError<UsageError>(CloseStepWhere, "No open step to close");
    stepOpen_ = false;
    // A gesture that pushed nothing leaves no step and no signal.
    if (undoList_.back().empty()) {
        undoList_.pop_back();
        return;
    }
    emit changed();
    emit undoEnabled(true);
}

void VxActionHistory::abortStep()
{
    if (!stepOpen_) throwError<UsageError>(AbortStepWhere, "No open step to abort");
    // The step leaves the list and the history is closed before any revert, so a throwing revert
    // cannot leave a half-open step behind.
    Step step = std::move(undoList_.back());
    undoList_.pop_back();
    stepOpen_ = false;
    std::exception_ptr failure;
    for (auto it = step.rbegin(); it != step.rend(); ++it) {
        try {
            (*it)->revert();
        } catch (...) {
            // Only the first failure is kept; each later one is dropped once its revert has been
            // tried.
            if (!failure) failure = std::current_exception();
        }
    }
    // The actions are deleted before any rethrow.
    step.clear();
    if (failure) std::rethrow_exception(failure);
}

QString VxActionHistory::getUndoText() const
{
    if (undoList_.empty() || undoList_.back().empty()) return QStringLiteral("(Nothing to undo)");
    // The step's first action describes the whole step.
    return undoList_.back().front()->getDescription();
}

QString VxActionHistory::getRedoText() const
{
    if (redoList_.empty()) return QStringLiteral("(Nothing to redo)");
    return redoList_.back().front()->getDescription();
}

void VxActionHistory::replay(Step& step, bool forward)
{
    const int n = static_cast<int>(step.size());
    // Undo goes last to first: later actions may depend on the state earlier ones left.
    auto at = [&](int k) -> VxAction& { return *step[forward ? k : n - 1 - k]; };
    int k = 0;
    try {
        for (; k < n; ++k) {
            if (forward)
                at(k).apply();
            else
                at(k).revert();
        }
    } catch (...) {
        // The failing action gets back its flag from before the call: a failing apply leaves it
        // reverted, a failing revert leaves it applied.
        at(k).reverted_ = forward;
        // The actions already handled are run the other way, newest handled first, returning the
        // step to its state before the call.
        for (int j = k - 1; j >= 0; --j) {
            if (forward)
                at(j).revert();
            else
                at(j).apply();
        }
        // The lists move only after replay returns, so a failed undo or redo leaves the step where
        // it was.
        throw;
    }
}

void VxActionHistory::undo()
{
    if (stepOpen_) throwError<UsageError>(UndoWhere, "A step is open");
    if (undoList_.empty()) return;
    replay(undoList_.back(), false);
    // The replayed step moves whole to the top of the redo list.
    redoList_.push_back(std::move(undoList_.back()));
    undoList_.pop_back();
    emit changed();
    emit redoEnabled(true);
    // Undo stays enabled only while steps remain.
    emit undoEnabled(!undoList_.empty());
}

void VxActionHistory::redo()
{
    if (stepOpen_) throwError<UsageError>(RedoWhere, "A step is open");
    if (redoList_.empty()) return;
    replay(redoList_.back(), true);
    undoList_.push_back(std::move(redoList_.back()));
    redoList_.pop_back();
    emit changed();
    emit undoEnabled(true);
    emit redoEnabled(!redoList_.empty());
}

void VxActionHistory::discard(std::vector<Step>& steps)
{
    // Oldest step first, and within a step first to last.
    for (Step& step : steps)
        for (auto& action : step)
            action.reset();
    // Resetting each unique pointer deletes the actions in list order before the vector is
    // emptied.
    steps.clear();
}

void VxActionHistory::clearUndo()
{
    // The open step goes with the list; a later push then fails cleanly.
    stepOpen_ = false;
    discard(undoList_);
    emit undoEnabled(false);
}

void VxActionHistory::clearRedo()
{
    discard(redoList_);
    emit redoEnabled(false);
}

void VxActionHistory::clear()
{
    clearUndo();
    clearRedo();
    // One changed signal follows both lists, each of which already emitted its own enabled signal.
    emit changed();
}

void VxActionHistory::dump(const QString& title) const
{
    // Each step prints its index, then one line per action description.
    auto listSteps = [](const std::vector<Step>& steps) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            std::cerr << "    " << i << "." << std::endl;
            for (const auto& action : steps[i])
                std::cerr << "     " << action->getDescription().toStdString() << std::endl;
        }
    };
    std::cerr << "*** Action history (" << static_cast<const void*>(this)
              << "): " << title.toStdString() << std::endl;
    std::cerr << "  [ Undo list size = " << undoList_.size() << " ]" << std::endl;
    listSteps(undoList_);
    std::cerr << "  [ Redo list size = " << redoList_.size() << " ]" << std::endl;
    listSteps(redoList_);
}

} // namespace voxira
