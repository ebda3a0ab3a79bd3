/*
 * Times density estimation on a cubic grid and the clearing of a density by a closed tube mask.
 * Poisson and histogram estimators fill an n^3 VoxelMatrix from the shared random clouds over the
 * box from -5 to 5. The mask benchmarks compare the estimator's applyMasks with a literal per-node
 * inside test and with the row classifier alone, whose counters show how many nodes still fall to
 * a per-node test and how many facets are judged exactly. The thread count comes from an argument
 * through ThreadCountScope, and the slowest cases run a single iteration.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "bench/DensityBenchSupport.h"
#include "core/foundation/Parallel.h"
#include "core/fusion/HistogramDensityEstimator.h"
#include "core/fusion/PoissonDensityEstimator.h"
#include "core/geometry/BoundingBox.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/TriMeshInsideRows.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/VoxelMatrix.h"

using namespace voxira;

namespace {

using bench::densityBox;
using bench::QuietConsole;

// Four shapes of 10^4 vertices, k = 5, on a grid of n^3 nodes (Args n, threads).
void BM_PoissonEstimate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // The second argument sets the thread count, 1 or 8 in the registered runs.
    const ThreadCountScope scope(static_cast<int>(state.range(1)));
    std::vector<std::unique_ptr<Vertices<float>>> shapes;
    PoissonDensityEstimator<float> estimator;
    // Four clouds of 10^4 points with seeds 1 to 4; the estimator is given raw pointers, so shapes
    // must own the clouds for as long as the estimator uses them.
    bench::addClouds(estimator, shapes, 4, 10000, 1);
    estimator.setK(5);
    VoxelMatrix<float> density(n, n, n);
    // QuietConsole redirects std::cout into a string buffer until it goes out of scope.
    QuietConsole quiet;
    for (auto _ : state)
        estimator.estimate(density, densityBox());
    // Items are grid nodes, n^3 per estimate.
    state.SetItemsProcessed(state.iterations() * n * n * n);
}

void BM_HistogramEstimate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Vertices<float>>> shapes;
    HistogramDensityEstimator<float> estimator;
    bench::addClouds(estimator, shapes, 4, 10000, 1);
    VoxelMatrix<float> density(n, n, n);
    // No item count is set here, so only the time is reported.
    for (auto _ : state)
        estimator.estimate(density, densityBox());
}

// One capped 100 x 100 tube mask.
void addTubeMask(HistogramDensityEstimator<float>& estimator)
{
    // The stack holds 100 rings of 100 points each, every ring an ellipse with semi-axes 3 and
    // 2.5.
    CurveStack<float> stack;
    for (int j = 0; j < 100; ++j) {
        Vertices<float> ring(3, 0, 100, 100);
        Vector<float> v(3);
        for (int k = 0; k < 100; ++k) {
            const double a = 2 * M_PI * k / 100;
            v[0] = static_cast<float>(3 * std::cos(a));
            v[1] = static_cast<float>(2.5 * std::sin(a));
            // Rings step by 0.08 along z, from -4 up to 3.92 for the last ring.
            v[2] = static_cast<float>(-4 + 0.08 * j);
            ring.appendVertex(v);
        }
        stack.appendLayer(Curve<float>(ring, false));
    }
    QuadMesh<float> mesh(stack);
    // buildCaps closes the tube before it is added as a mask.
    mesh.buildCaps();
    estimator.addMasks({&mesh});
}

// The tube mask on an n^3 grid (Args n, threads).
void BM_ApplyMasks(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const ThreadCountScope scope(static_cast<int>(state.range(1)));
    HistogramDensityEstimator<float> estimator;
    addTubeMask(estimator);
    VoxelMatrix<float> density(n, n, n);
    for (auto _ : state) {
        // The refill restores the nodes that the previous pass set to zero, so every iteration
        // masks the same input.
        density.fill(1);
        estimator.applyMasks(density, densityBox());
    }
    state.SetItemsProcessed(state.iterations() * n * n * n);
}

// The same by the per-node inside test, the step's literal form.
void BM_ApplyMasksPerNode(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    HistogramDensityEstimator<float> estimator;
    addTubeMask(estimator);
    VoxelMatrix<float> density(n, n, n);
    const TriMesh<float>& mesh = *estimator.getMask(0)->getMesh();
    Vector<float> xs, ys, zs, p(3);
    // gridCoordinates fills xs, ys and zs with the node positions along each axis for this grid
    // over the box.
    DensityEstimator<float>::gridCoordinates(xs, ys, zs, density, densityBox());
    for (auto _ : state) {
        density.fill(1);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k) {
                    p[0] = xs[i];
                    p[1] = ys[j];
                    p[2] = zs[k];
                    // Nodes outside the tube become 0 and nodes inside keep 1; this costs one
                    // contains call per node, 262144 calls for n = 64.
                    if (!mesh.contains(p)) density(i, j, k) = 0;
                }
    }
    state.SetItemsProcessed(state.iterations() * n * n * n);
}

// The tube mask's lines alone, counting the nodes left to the per-node test and the facets
// judged by its steps.
void BM_MaskLines(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    HistogramDensityEstimator<float> estimator;
    addTubeMask(estimator);
    VoxelMatrix<float> density(n, n, n);
    const TriMesh<float>& mesh = *estimator.getMask(0)->getMesh();
    Vector<float> xs, ys, zs;
    DensityEstimator<float>::gridCoordinates(xs, ys, zs, density, densityBox());
    std::vector<char> inside;
    for (auto _ : state) {
        // The row classifier is built inside the timed loop, so its setup from the mesh and the
        // coordinates is part of the time.
        const TriMeshInsideRows<float> lines(mesh, xs, ys, zs);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                lines.classify(i, j, inside);
        // The counters take their values from the last iteration's classifier.
        state.counters["contains calls"] = static_cast<double>(lines.containsCalls());
        state.counters["exact facets"] = static_cast<double>(lines.exactCalls());
    }
}

} // namespace

// ArgsProduct forms every combination, three grid sizes by two thread counts, which makes six
// single-iteration runs.
BENCHMARK(BM_PoissonEstimate)
    ->ArgsProduct({{32, 128, 256}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_HistogramEstimate)->Arg(128)->Unit(benchmark::kMillisecond);
// Four grid sizes by two thread counts make eight runs.
BENCHMARK(BM_ApplyMasks)
    ->ArgsProduct({{16, 64, 128, 256}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_MaskLines)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(1);
// The per-node form stops at 64, because its cost grows with every node of the grid.
BENCHMARK(BM_ApplyMasksPerNode)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(1);
