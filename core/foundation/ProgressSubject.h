#pragma once

#include <atomic>
#include <ostream>
#include <string>
#include <vector>

namespace voxira {

class ProgressMonitor;

// A long operation that can be watched and cancelled. It broadcasts its
// notifications to the attached monitors (not owned) in attach order and
// carries a canceled flag that the operation polls between steps.
class ProgressSubject {
public:
    ProgressSubject() = default;
    // Monitors and the canceled flag never travel with a copy.
    ProgressSubject(const ProgressSubject&) {}
    ProgressSubject& operator=(const ProgressSubject& other)
    {
        if (this != &other) {
            monitors_.clear();
            canceled_.store(false, std::memory_order_relaxed);
        }
        return *this;
    }
    // Neither notifies nor detaches the monitors.
    virtual ~ProgressSubject();

    // Appends the monitor unless it is attached already.
    virtual void attach(ProgressMonitor* monitor);
    // Removes every occurrence of the monitor.
    virtual void detach(ProgressMonitor* monitor);
    // Sets the canceled flag; sends nothing.
    virtual void cancel();

    virtual void notifyStarted(const std::string& message);
    virtual void notifyFinished(const std::string& message);
    virtual void notifyCanceled(const std::string& message);
    virtual void notifyProgressed(unsigned int done, unsigned int total);
    virtual void notifyProgressed(const std::string& status);

    bool isCanceled() const { return canceled_.load(std::memory_order_relaxed); }
    void resetCanceled() { canceled_.store(false, std::memory_order_relaxed); }

    // The title and a line end, then "Monitors: " and the monitor count.
    void print(std::ostream& os, const std::string& title) const;

private:
    std::vector<ProgressMonitor*> monitors_;
    // Set from another thread (a cancel request) while the operation polls it.
    std::atomic<bool> canceled_{false};
};

} // namespace voxira
