#pragma once

#include <map>
#include <string>

namespace voxira {

// Milliseconds of processor time used by the process so far.
int processClockTicks();

// Named stopwatches over the process clock, in millisecond ticks. The report
// goes to the standard output on print() and when the set is destroyed.
class NamedTimers {
public:
    using TickSource = int (*)();

    explicit NamedTimers(TickSource ticks = processClockTicks) : ticks_(ticks) {}
    NamedTimers(const NamedTimers&) = default;
    NamedTimers& operator=(const NamedTimers&) = default;
    ~NamedTimers();

    // (Re)starts the timer; an interval in progress is lost.
    void start(const std::string& name);
    // Adds the ticks since the timer's start (tick 0 without a start).
    void stop(const std::string& name);
    // One line per stopped timer: "name: S sec (P%)", then "Total: S" for two or more.
    void print() const;

private:
    TickSource ticks_;
    std::map<std::string, int> started_;
    std::map<std::string, int> accumulated_;
};

} // namespace voxira
