/*
 * Keeps per-name sums of millisecond ticks between start and stop, read from a replaceable tick
 * source, and prints them with each name's share, also on destruction.
 */
#include "core/foundation/NamedTimers.h"

#include <ctime>
#include <iostream>
#include <sstream>

namespace voxira {

int processClockTicks()
{
    // Widened before scaling so clock values times 1000 do not overflow; with CLOCKS_PER_SEC
    // 1000000, 2500000 clock units give 2500.
    const long long ticks = static_cast<long long>(std::clock()) * 1000 / CLOCKS_PER_SEC;
    return static_cast<int>(ticks);
}

NamedTimers::~NamedTimers()
{
    print();
}

void NamedTimers::start(const std::string& name)
{
    started_[name] = ticks_();
}

void NamedTimers::stop(const std::string& name)
{
    int& accumulated = accumulated_[name];
    const int now = ticks_();
    // Reading started_ through operator[] inserts 0 for a name never started.
    const int startedAt = started_[name];
    accumulated = accumulated + now - startedAt;
}

void NamedTimers::print() const
{
    int total = 0;
    for (const auto& entry : accumulated_)
        total += entry.second;

    // Formatted apart from std::cout so that flags set on it elsewhere do not apply.
    for (const auto& [name, ticks] : accumulated_) {
        const double share = total != 0 ? ticks * 100.0 / total : 0.0;
        std::ostringstream line;
        line << name << ": " << ticks / 1000.0 << " sec (" << share << "%)";
        std::cout << line.str() << std::endl;
    }
    if (accumulated_.size() >= 2) {
        std::ostringstream line;
        line << "Total: " << total / 1000.0;
        std::cout << line.str() << std::endl;
    }
}

} // namespace voxira
