#include "core/foundation/Vector.h"
#include "core/geometry/Vertices.h"

#include <benchmark/benchmark.h>

using namespace voxira;

namespace {

// n points appended one by one to an empty list, as a reader or a tracer builds a shape. A
// growth step of 0 grows the server one slot at a time, the costliest case.
void appendVertices(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int growth = static_cast<int>(state.range(1));
    Vector<double> point(3);
    for (auto _ : state) {
        Vertices<double> list(3, 0, 0, growth);
        for (int i = 0; i < n; ++i) {
            point[0] = i;
            list.appendVertex(point);
        }
        benchmark::DoNotOptimize(list.size());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(appendVertices)
    ->ArgsProduct({{100000, 1000000}, {0, 1024}})
    ->ArgNames({"n", "growth"})
    ->Unit(benchmark::kMillisecond);

// n lists of two points appended to one list on another server.
void appendLists(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Vertices<double> pair(3, 2, 0, 0);
    for (auto _ : state) {
        Vertices<double> list(3, 0, 0, 0);
        for (int i = 0; i < n; ++i)
            list.append(pair);
        benchmark::DoNotOptimize(list.size());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(appendLists)->Arg(100000)->Arg(1000000)->ArgName("n")->Unit(benchmark::kMillisecond);

} // namespace
