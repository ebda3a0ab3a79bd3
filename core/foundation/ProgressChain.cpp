#include "core/foundation/ProgressChain.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace voxira {

ProgressChain::~ProgressChain() = default;

void ProgressChain::append(ProgressSubject* subTask)
{
    subTasks_.push_back(subTask);
    subTask->attach(this);
}

void ProgressChain::remove(ProgressSubject* subTask)
{
    const auto it = std::find(subTasks_.begin(), subTasks_.end(), subTask);
    if (it == subTasks_.end()) return;
    subTasks_.erase(it);
    subTask->detach(this);
}

void ProgressChain::clear()
{
    subTasks_.clear();
}

void ProgressChain::cancel()
{
    if (ProgressSubject* reporting = getCurrentSubject()) reporting->cancel();
}

void ProgressChain::subjectStarted(const std::string& message)
{
    if (!subTasks_.empty() && getCurrentSubject() == subTasks_.front()) notifyStarted(message);
}

void ProgressChain::subjectFinished(const std::string& message)
{
    if (!subTasks_.empty() && getCurrentSubject() == subTasks_.back()) notifyFinished(message);
}

void ProgressChain::subjectCanceled(const std::string& message)
{
    notifyCanceled(message);
}

void ProgressChain::subjectProgressed(const std::string& status)
{
    notifyProgressed(status);
}

// Sub-task i of n reporting done of total is at i/n + done/(total n) of the
// whole. The figure is formed in 64 bits so that large step counts do not wrap;
// a report with total 0 counts as no progress of that sub-task. A report from
// a subject that is not in the list is ignored.
void ProgressChain::subjectProgressed(unsigned int done, unsigned int total)
{
    const auto it = std::find(subTasks_.begin(), subTasks_.end(), getCurrentSubject());
    if (it == subTasks_.end()) return;
    const std::uint64_t n = subTasks_.size();
    const std::uint64_t i = static_cast<std::uint64_t>(it - subTasks_.begin());
    std::uint64_t overall = i * 100 / n;
    if (total != 0) overall += std::uint64_t{done} * 100 / (std::uint64_t{total} * n);
    overall = std::min<std::uint64_t>(overall, std::numeric_limits<unsigned int>::max());
    notifyProgressed(static_cast<unsigned int>(overall), 100u);
}

} // namespace voxira
