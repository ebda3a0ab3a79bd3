#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nanoflann.hpp>

#include "bench/KDTreeBenchSupport.h"
#include "bench/peer/PeerBenchSupport.h"
#include "core/foundation/Parallel.h"
#include "core/fusion/KDTree.h"
#include "core/geometry/Vertices.h"

using namespace voxira;

// The k-d tree against nanoflann (leaf size 10), on the clouds and query points of
// KDTreeBench, at 1 and 8 threads: ours in a ThreadCountScope; nanoflann (1.4) builds and
// answers on one thread whatever the setting, so its two rows time the same work. A query
// benchmark answers one query point per iteration. nanoflann reads a flat copy of the
// coordinates, its usual input. Before a query case is timed, both trees answer every query
// point and must give the same squared distances and the same vertices (up to the order of
// equally near ones).

namespace {

using bench::kdCloud;
using bench::kdQueries;

struct FlatCloud {
    std::vector<float> xyz;
    std::size_t kdtree_get_point_count() const { return xyz.size() / 3; }
    float kdtree_get_pt(std::uint32_t i, std::size_t d) const { return xyz[3 * i + d]; }
    template <class Box> bool kdtree_get_bbox(Box&) const { return false; }
};

using Nanoflann =
    nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<float, FlatCloud>, FlatCloud,
                                        3, std::uint32_t>;
const nanoflann::KDTreeSingleIndexAdaptorParams leafSize10(10);

FlatCloud flatCloud(const Vertices<float>& points)
{
    FlatCloud flat;
    flat.xyz.reserve(static_cast<std::size_t>(points.size()) * 3);
    for (int i = 0; i < points.size(); ++i)
        for (int j = 0; j < 3; ++j)
            flat.xyz.push_back(points.vertex(i)[j]);
    return flat;
}

// Why the two trees' k nearest of the query points differ, empty when they agree.
std::string disagreement(const KDTree<float>& ours, const Nanoflann& theirs,
                         const Vertices<float>& points, int k)
{
    std::vector<std::uint32_t> indices(k);
    std::vector<float> distances(k);
    Vertices<float> result;
    for (const Vector<float>& q : kdQueries(bench::kdQueryCount)) {
        theirs.knnSearch(q.getData(), k, indices.data(), distances.data());
        if (k == 1) {
            const Vector<float>* nearest = ours.nearestVertex(q);
            if (nearest->sdistance(q) != distances[0]) return "nearest distance";
            if (nearest != &points.vertex(static_cast<int>(indices[0])) &&
                points.vertex(static_cast<int>(indices[0])).sdistance(q) != distances[0])
                return "nearest vertex";
        }
        ours.kNearestNeighbors(q, result, k);
        for (int i = 0; i < k; ++i) {
            if (result.vertex(i).sdistance(q) != distances[i]) return "distance";
            const bool tied = (i > 0 && distances[i - 1] == distances[i]) ||
                              (i + 1 < k && distances[i + 1] == distances[i]);
            if (!tied && result.index(i) != static_cast<int>(indices[i])) return "vertex";
        }
    }
    return {};
}

bool agree(benchmark::State& state, const KDTree<float>& ours, const Nanoflann& theirs,
           const Vertices<float>& points, int k)
{
    const std::string why = disagreement(ours, theirs, points, k);
    if (why.empty()) return true;
    state.SkipWithError(("the trees differ: " + why).c_str());
    return false;
}

void BM_Build(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Vertices<float> points = kdCloud(n);
    KDTree<float> tree;
    tree.setShape(points);
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    bench::CoreUse cores;
    for (auto _ : state) {
        tree.build();
        benchmark::DoNotOptimize(tree.getNodes().getData());
    }
    cores.report(state);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_BuildNanoflann(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const FlatCloud flat = flatCloud(kdCloud(n));
    Nanoflann tree(3, flat, leafSize10);
    bench::CoreUse cores;
    for (auto _ : state) {
        tree.buildIndex();
        benchmark::ClobberMemory();
    }
    cores.report(state);
    state.SetItemsProcessed(state.iterations() * n);
}

// The k nearest (k = range 1) of the query points in turn; k = 1 by the nearest-vertex query.
void BM_Query(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    Vertices<float> points = kdCloud(n);
    KDTree<float> tree;
    tree.setShape(points);
    tree.build();
    const FlatCloud flat = flatCloud(points);
    const Nanoflann peer(3, flat, leafSize10);
    if (!agree(state, tree, peer, points, k)) return;
    const std::vector<Vector<float>> q = kdQueries(bench::kdQueryCount);
    Vertices<float> result;
    std::size_t i = 0;
    ThreadCountScope scope(static_cast<int>(state.range(2)));
    for (auto _ : state) {
        if (k == 1) {
            benchmark::DoNotOptimize(tree.nearestVertex(q[i]));
        } else {
            tree.kNearestNeighbors(q[i], result, k);
            benchmark::DoNotOptimize(result.index(k - 1));
        }
        i = (i + 1) % q.size();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_QueryNanoflann(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    const FlatCloud flat = flatCloud(kdCloud(n));
    const Nanoflann tree(3, flat, leafSize10);
    const std::vector<Vector<float>> q = kdQueries(bench::kdQueryCount);
    std::vector<std::uint32_t> indices(k);
    std::vector<float> distances(k);
    std::size_t i = 0;
    for (auto _ : state) {
        tree.knnSearch(q[i].getData(), k, indices.data(), distances.data());
        benchmark::DoNotOptimize(indices[k - 1]);
        i = (i + 1) % q.size();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_Build)
    ->ArgNames({"n", "threads"})
    ->ArgsProduct({{100000, 1000000}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_BuildNanoflann)
    ->ArgNames({"n", "threads"})
    ->ArgsProduct({{100000, 1000000}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Query)
    ->ArgNames({"n", "k", "threads"})
    ->ArgsProduct({{100000, 1000000}, {1, 10}, {1, 8}})
    ->UseRealTime();
BENCHMARK(BM_QueryNanoflann)
    ->ArgNames({"n", "k", "threads"})
    ->ArgsProduct({{100000, 1000000}, {1, 10}, {1, 8}})
    ->UseRealTime();
