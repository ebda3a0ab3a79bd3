#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "core/fusion/KDTree.h"
#include "core/geometry/Vertices.h"

using namespace voxira;

namespace {

// n points uniform in the unit cube, the same for every run.
const Vertices<float>& cloud(int n)
{
    static std::map<int, std::unique_ptr<Vertices<float>>> clouds;
    auto& c = clouds[n];
    if (!c) {
        c = std::make_unique<Vertices<float>>(3, n, n, n);
        std::mt19937 random(n);
        std::uniform_real_distribution<float> u(0, 1);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < 3; ++j)
                c->vertex(i)[j] = u(random);
    }
    return *c;
}

// Query points spread over the cloud's cube and a little beyond.
std::vector<Vector<float>> queries(int count)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> u(-0.1f, 1.1f);
    std::vector<Vector<float>> q(count, Vector<float>(3));
    for (auto& p : q)
        for (int j = 0; j < 3; ++j)
            p[j] = u(random);
    return q;
}

void BM_Build(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Vertices<float> points = cloud(n);
    KDTree<float> tree;
    tree.setShape(points);
    for (auto _ : state) {
        tree.build();
        benchmark::DoNotOptimize(tree.getNodes().getData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_Nearest(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Vertices<float> points = cloud(n);
    KDTree<float> tree;
    tree.setShape(points);
    tree.build();
    const std::vector<Vector<float>> q = queries(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.nearestVertex(q[i]));
        i = (i + 1) % q.size();
    }
    state.SetItemsProcessed(state.iterations());
}

// The density estimator's query: the k nearest (k = range 1) of each grid node.
void BM_KNearest(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int k = static_cast<int>(state.range(1));
    Vertices<float> points = cloud(n);
    KDTree<float> tree;
    tree.setShape(points);
    tree.build();
    const std::vector<Vector<float>> q = queries(4096);
    Vertices<float> result;
    std::size_t i = 0;
    for (auto _ : state) {
        tree.kNearestNeighbors(q[i], result, k);
        benchmark::DoNotOptimize(result.index(k - 1));
        i = (i + 1) % q.size();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_Build)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Nearest)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_KNearest)->ArgsProduct({{10000, 100000, 1000000}, {1, 10}});
