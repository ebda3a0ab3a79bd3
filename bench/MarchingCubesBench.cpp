#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/MarchingCubesBenchSupport.h"
#include "core/fusion/MarchingCubes.h"
#include "tests/support/MarchingCubesReference.h"

using namespace voxira;

namespace {

using bench::densityMap;
using bench::peerIso;
using bench::peerVolume;
constexpr int n = bench::mcSide;

// Extraction at half the maximum, with (1) and without (0) the closing border. The counters
// give the triangles made per second and the bytes of the three edge index arrays.
void BM_Extract(benchmark::State& state)
{
    const VoxelMatrix<float>& map = densityMap();
    const bool closed = state.range(0) != 0;
    const float iso = map.range()[1] / 2;
    MarchingCubes<float> mc;
    long long triangles = 0;
    for (auto _ : state) {
        TriMesh<float> mesh = mc.extract(map, iso, closed);
        triangles += mesh.nTriangles();
        benchmark::DoNotOptimize(mesh.nTriangles());
    }
    const double r = n, c = n, p = n;
    const double entries = closed ? (r + 1) * (c + 2) * (p + 2) + (r + 2) * (c + 1) * (p + 2) +
                                        (r + 2) * (c + 2) * (p + 1)
                                  : (r - 1) * c * p + r * (c - 1) * p + r * c * (p - 1);
    state.counters["triangles/s"] =
        benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsRate);
    state.counters["triangles"] =
        benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kAvgIterations);
    state.counters["index MB"] = entries * sizeof(int) / 1e6;
}
BENCHMARK(BM_Extract)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Without the border, as the peers extract.
void BM_ExtractPeerVolume(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const VoxelMatrix<float>& v = peerVolume(which);
    MarchingCubes<float> mc;
    for (auto _ : state) {
        TriMesh<float> mesh = mc.extract(v, peerIso(which), false);
        state.counters["triangles"] = mesh.nTriangles();
    }
}
BENCHMARK(BM_ExtractPeerVolume)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExtractPeerVolumeNodeByNode(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const VoxelMatrix<float>& v = peerVolume(which);
    MarchingCubes<float> mc;
    for (auto _ : state) {
        TriMesh<float> mesh = mcref::extractNodeByNode(mc, v, peerIso(which), false);
        state.counters["triangles"] = mesh.nTriangles();
    }
}
BENCHMARK(BM_ExtractPeerVolumeNodeByNode)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
