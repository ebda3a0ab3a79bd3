#pragma once

// Shared by the peer comparisons, which run ours and the peer at 1 and 8 threads (the last
// argument, "threads").

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace voxira::bench {

// Process CPU time over wall time from construction to report(): roughly the number of cores
// the timing loop kept busy (paused parts and idle spinning included), to see that a thread
// setting took effect.
class CoreUse {
public:
    CoreUse() : cpu_(std::clock()), wall_(std::chrono::steady_clock::now()) {}

    void report(benchmark::State& state) const
    {
        const double cpu = double(std::clock() - cpu_) / CLOCKS_PER_SEC;
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
        state.counters["cores"] = wall > 0 ? cpu / wall : 0;
    }

private:
    std::clock_t cpu_;
    std::chrono::steady_clock::time_point wall_;
};

} // namespace voxira::bench
