/*
 * Times point sampling on density estimators: Poisson densities at 10^5 points for k of 1 and 10,
 * and percentiles of a fixed 128^3 map sampled at the vertices of ten histogram shapes. All inputs
 * are built before the timed loop, and items are counted as points sampled.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/DensityBenchSupport.h"
#include "core/fusion/HistogramDensityEstimator.h"
#include "core/fusion/PoissonDensityEstimator.h"
#include "core/geometry/Grid.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/VoxelMatrix.h"

using namespace voxira;

namespace {

using bench::densityBox;
using bench::densityCloud;

// Poisson estimates at 10^5 points against 3 shapes of 10^4 vertices (Arg k).
void BM_PoissonDensities(benchmark::State& state)
{
    const int k = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Vertices<float>>> shapes;
    PoissonDensityEstimator<float> estimator;
    // The three shape clouds use seeds 1 to 3, and the query cloud uses seed 9, so the queries are
    // not copies of shape points.
    bench::addClouds(estimator, shapes, 3, 10000, 1);
    estimator.setK(k);
    const std::unique_ptr<Vertices<float>> points = densityCloud(100000, 9);
    for (auto _ : state)
        benchmark::DoNotOptimize(estimator.densities(*points));
    // Items are query points, 10^5 per call.
    state.SetItemsProcessed(state.iterations() * points->size());
}

// Percentiles of the map sampled at 10^6 vertices (ten shapes of 10^5) over a 128^3 map.
void BM_Percentiles(benchmark::State& state)
{
    const int n = 128;
    std::vector<std::unique_ptr<Vertices<float>>> shapes;
    HistogramDensityEstimator<float> estimator;
    // Ten clouds of 10^5 points with seeds 20 to 29 give the 10^6 vertices.
    bench::addClouds(estimator, shapes, 10, 100000, 20);
    VoxelMatrix<float> map(n, n, n);
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                map(i, j, k) =
                    static_cast<float>(std::sin(0.1 * i) + std::cos(0.07 * j) + 0.01 * k);
    // The grid places the 128 nodes per axis in the same box the clouds are drawn in.
    Grid<float> grid;
    grid.setBoundingBox(densityBox());
    Vector<int> counts(3);
    counts.fill(n);
    grid.setCounts(counts);
    Vector<float> requested(5);
    for (int q = 0; q < 5; ++q)
        requested[q] = 25.0f * q;
    for (auto _ : state)
        benchmark::DoNotOptimize(estimator.percentiles(map, grid, requested));
    // Items count the 10 x 10^5 sampled vertices per call.
    state.SetItemsProcessed(state.iterations() * 1000000);
}

} // namespace

BENCHMARK(BM_PoissonDensities)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Percentiles)->Unit(benchmark::kMillisecond);
