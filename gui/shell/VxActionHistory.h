#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include "gui/shell/VxAction.h"

namespace voxira {

// The undo and redo lists of one open stack. Actions are grouped in steps, one per user
// gesture: producers open a step, push the actions they applied and close it. The history
// owns every pushed action.
class VxActionHistory : public QObject {
    Q_OBJECT

public:
    VxActionHistory();
    ~VxActionHistory() override;

    // Throws UsageError when a step is already open.
    void openStep();
    // Takes the action into the open step (applying it when asked) and empties the redo
    // list. Throws UsageError, leaving the action to the caller, when no step is open.
    void push(VxAction* action, const bool apply);
    // Throws UsageError when no step is open; an empty step is dropped silently.
    void closeStep();
    // Reverts the open step's actions last to first, deletes them and closes the step
    // without a signal. Throws UsageError when no step is open; a failing revert does not
    // stop the others and is rethrown at the end.
    void abortStep();

    bool canUndo() const { return !undoList_.empty(); }
    bool canRedo() const { return !redoList_.empty(); }
    bool isStepOpen() const { return stepOpen_; }
    QString getUndoText() const;
    QString getRedoText() const;

    void clearUndo();
    void clearRedo();
    void clear();

    // Lists the steps and their actions on the standard error stream.
    void dump(const QString& title) const;

public slots:
    // A step is all or nothing: when an action throws, those of the step already handled
    // are taken back, the step stays in its list and the exception goes to the caller.
    // Both throw UsageError while a step is open.
    void undo();
    void redo();

signals:
    void changed();
    void undoEnabled(bool enabled);
    void redoEnabled(bool enabled);

private:
    using Step = std::vector<std::unique_ptr<VxAction>>;

    static void discard(std::vector<Step>& steps);
    // Runs the step's actions in the given direction; on a failure the handled ones are
    // run the other way, the failing one keeps its former flag, and the error goes on.
    static void replay(Step& step, bool forward);

    std::vector<Step> undoList_;
    std::vector<Step> redoList_;
    bool stepOpen_ = false;
};

} // namespace voxira
