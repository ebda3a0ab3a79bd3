/*
 * Times KD-tree building, and nearest and k-nearest queries, over clouds of 10^4 to 10^6 points
 * from KDTreeBenchSupport. Each query benchmark builds its tree once before the loop, and each
 * iteration takes the next point of a fixed query list, wrapping back to the start so that long
 * runs reuse the list.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/KDTreeBenchSupport.h"
#include "core/foundation/Parallel.h"
#include "core/fusion/KDTree.h"
#include "core/geometry/Vertices.h"

using namespace voxira;

namespace {

using bench::kdCloud;
using bench::kdQueries;

// Args: points, threads.
void BM_Build(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Vertices<float> points = kdCloud(n);
    KDTree<float> tree;
    tree.setShape(points);
    // The second argument sets the thread count, which then holds for the build loop.
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // The tree is rebuilt on the same points in every iteration.
        tree.build();
        benchmark::DoNotOptimize(tree.getNodes().getData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Nearest(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Vertices<float> points = kdCloud(n);
    KDTree<float> tree;
    tree.setShape(points);
    tree.build();
    const std::vector<Vector<float>> q = kdQueries(bench::kdQueryCount);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.nearestVertex(q[i]));
        // The index wraps at the list size, so the queries repeat in a fixed order.
        i = (i + 1) % q.size();
    }
    // Items are queries, one per iteration.
    state.SetItemsProcessed(state.iterations());
}

// The density estimator's query: the k nearest (k = range 1) of each grid node.
void BM_KNearest(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    Vertices<float> points = kdCloud(n);
    KDTree<float> tree;
    tree.setShape(points);
    tree.build();
    const std::vector<Vector<float>> q = kdQueries(bench::kdQueryCount);
    Vertices<float> result;
    std::size_t i = 0;
    for (auto _ : state) {
        tree.kNearestNeighbors(q[i], result, k);
        // Reading the entry at k - 1 keeps the whole result live.
        benchmark::DoNotOptimize(result.index(k - 1));
        i = (i + 1) % q.size();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Each build run lasts at least two seconds.
BENCHMARK(BM_Build)->ArgsProduct({{10000, 100000, 1000000}, {1, 8}})->MinTime(2)->Unit(
    benchmark::kMillisecond);
BENCHMARK(BM_Nearest)->Arg(10000)->Arg(100000)->Arg(1000000);
// k of 1 and 10 with every cloud size makes six runs.
BENCHMARK(BM_KNearest)->ArgsProduct({{10000, 100000, 1000000}, {1, 10}});
