#pragma once

#include <vector>

#include "core/foundation/ProgressMonitor.h"
#include "core/foundation/ProgressSubject.h"

namespace voxira {

// Sub-tasks that run one after the other, reported to the chain's monitors as
// one operation: one start (the first sub-task's), one finish (the last one's)
// and one progress figure from 0 to 100. The chain monitors its sub-tasks (not
// owned); to the outside it is only a subject.
class ProgressChain : public virtual ProgressSubject, private ProgressMonitor {
public:
    ProgressChain() = default;
    ~ProgressChain() override;

    // Adds the sub-task at the end (duplicates allowed) and attaches the chain to it.
    void append(ProgressSubject* subTask);
    // Erases the first occurrence and detaches the chain from the sub-task;
    // a sub-task that is not in the chain is left alone.
    void remove(ProgressSubject* subTask);
    // Empties the list; the chain stays attached to the former sub-tasks.
    void clear();

    // Cancels the sub-task reporting to the chain at this moment, if any; the
    // chain's own flag is not set.
    void cancel() override;

private:
    void subjectStarted(const std::string& message) override;
    void subjectFinished(const std::string& message) override;
    void subjectCanceled(const std::string& message) override;
    void subjectProgressed(const std::string& status) override;
    void subjectProgressed(unsigned int done, unsigned int total) override;

    std::vector<ProgressSubject*> subTasks_;
};

} // namespace voxira
