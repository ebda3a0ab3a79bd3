/*
 * Keeps a list of monitor pointers it does not own and broadcasts each notification by calling the
 * monitor's receive operation with this subject as sender. That makes the subject the monitor's
 * current subject for the duration of the callback.
 */
#include "core/foundation/ProgressSubject.h"

#include <algorithm>

#include "core/foundation/ProgressMonitor.h"

namespace voxira {

ProgressSubject::~ProgressSubject() = default;

void ProgressSubject::attach(ProgressMonitor* monitor)
{
    // The search makes attach idempotent, so a monitor attached twice still gets one call per
    // broadcast.
    if (std::find(monitors_.begin(), monitors_.end(), monitor) == monitors_.end())
        monitors_.push_back(monitor);
}

void ProgressSubject::detach(ProgressMonitor* monitor)
{
    // Erase-remove drops every match; detaching a monitor that is not in the list changes nothing.
    monitors_.erase(std::remove(monitors_.begin(), monitors_.end(), monitor), monitors_.end());
}

void ProgressSubject::cancel()
{
    canceled_.store(true, std::memory_order_relaxed);
}

// The broadcasts walk the list by index and read its length afresh before every
// step: a callback may attach or detach monitors of this subject.

void ProgressSubject::notifyStarted(const std::string& message)
{
    // If a monitor detaches itself during its callback, the later monitors shift down one place,
    // so the next one is skipped in this broadcast. A monitor attached during a callback is still
    // reached.
    for (std::size_t i = 0; i < monitors_.size(); ++i)
        monitors_[i]->receiveStarted(this, message);
}

void ProgressSubject::notifyFinished(const std::string& message)
{
    for (std::size_t i = 0; i < monitors_.size(); ++i)
        monitors_[i]->receiveFinished(this, message);
}

void ProgressSubject::notifyCanceled(const std::string& message)
{
    for (std::size_t i = 0; i < monitors_.size(); ++i)
        monitors_[i]->receiveCanceled(this, message);
}

void ProgressSubject::notifyProgressed(unsigned int done, unsigned int total)
{
    for (std::size_t i = 0; i < monitors_.size(); ++i)
        monitors_[i]->receiveProgressed(this, done, total);
}

void ProgressSubject::notifyProgressed(const std::string& status)
{
    for (std::size_t i = 0; i < monitors_.size(); ++i)
        monitors_[i]->receiveProgressed(this, status);
}

void ProgressSubject::print(std::ostream& os, const std::string& title) const
{
    os << title << std::endl;
    // The count is cast so that it prints as a plain unsigned number.
    os << "Monitors: " << static_cast<unsigned int>(monitors_.size()) << std::endl;
}

} // namespace voxira
