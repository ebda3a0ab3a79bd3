#pragma once

namespace voxira {

class VxAction;
class VxActionHistory;

// One step of a history as a scope: opens the step when built, closes it on commit() and
// aborts it (every pushed action reverted and dropped) when destroyed uncommitted, so that a
// command that fails half-way records nothing and changes nothing.
class VxHistoryStep {
public:
    explicit VxHistoryStep(VxActionHistory& history);
    ~VxHistoryStep();
    VxHistoryStep(const VxHistoryStep&) = delete;
    VxHistoryStep& operator=(const VxHistoryStep&) = delete;

    // Hands the action to the history, applying it when asked.
    void push(VxAction* action, bool apply = false);
    void commit();

private:
    VxActionHistory& history_;
    bool done_ = false;
};

} // namespace voxira
