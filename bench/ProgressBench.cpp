/*
 * Measures the cost of one progress report from an operation to a monitor: directly, through a
 * proxy, and through a chain of four subjects. Sink only records the last done count, so the time
 * is dominated by the delivery path.
 */
#include "core/foundation/ProgressChain.h"
#include "core/foundation/ProgressMonitor.h"
#include "core/foundation/ProgressProxy.h"
#include "core/foundation/ProgressSubject.h"

#include <benchmark/benchmark.h>

using namespace voxira;

namespace {

struct Sink : ProgressMonitor {
    unsigned int last = 0;
    using ProgressMonitor::subjectProgressed;
    // Only the done count is kept; the total is ignored.
    void subjectProgressed(unsigned int done, unsigned int) override { last = done; }
};

// One step report of an operation, as a filter sends it per row.
void stepDirect(benchmark::State& state)
{
    ProgressSubject op;
    Sink sink;
    op.attach(&sink);
    unsigned int i = 0;
    for (auto _ : state) {
        op.notifyProgressed(++i, 1000000u);
        benchmark::DoNotOptimize(op.isCanceled());
    }
    benchmark::DoNotOptimize(sink.last);
}
BENCHMARK(stepDirect);

void stepThroughProxy(benchmark::State& state)
{
    ProgressSubject op;
    ProgressProxy proxy;
    Sink sink;
    op.attach(&proxy);
    proxy.attach(&sink);
    unsigned int i = 0;
    for (auto _ : state) {
        op.notifyProgressed(++i, 1000000u);
        benchmark::DoNotOptimize(op.isCanceled());
    }
    benchmark::DoNotOptimize(sink.last);
}
BENCHMARK(stepThroughProxy);

void stepThroughChain(benchmark::State& state)
{
    ProgressSubject tasks[4];
    ProgressChain chain;
    Sink sink;
    for (auto& t : tasks)
        chain.append(&t);
    chain.attach(&sink);
    unsigned int i = 0;
    for (auto _ : state) {
        // The modulo keeps done below the total of 1000, and the report comes from the chain's
        // last task.
        tasks[3].notifyProgressed(++i % 1000u, 1000u);
        benchmark::DoNotOptimize(tasks[3].isCanceled());
    }
    benchmark::DoNotOptimize(sink.last);
}
BENCHMARK(stepThroughChain);

} // namespace
