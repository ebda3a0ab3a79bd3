#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

#include "gui/editing/VxAction.h"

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
    // Undo and redo do nothing while a step is being recorded.
    void undo();
    void redo();

signals:
    void changed();
    void undoEnabled(bool enabled);
    void redoEnabled(bool enabled);

private:
    using Step = std::vector<std::unique_ptr<VxAction>>;

    static void discard(std::vector<Step>& steps);

    std::vector<Step> undoList_;
    std::vector<Step> redoList_;
    bool stepOpen_ = false;
};

} // namespace voxira
