#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <vector>

#include "bench/MarchingCubesBenchSupport.h"
#include "core/foundation/Parallel.h"
#include "core/fusion/MarchingCubes.h"
#include "tests/support/MarchingCubesReference.h"

using namespace voxira;

namespace {

using bench::densityMap;
using bench::peerIso;
using bench::peerVolume;
constexpr int n = bench::mcSide;

// Extraction at half the maximum, with (1) and without (0) the closing border, at 1 and 8
// threads. The counters give the triangles made per second and the bytes of the three edge
// index arrays.
void BM_Extract(benchmark::State& state)
{
    const VoxelMatrix<float>& map = densityMap();
    const bool closed = state.range(0) != 0;
    const float iso = map.range()[1] / 2;
    MarchingCubes<float> mc;
    long long triangles = 0;
    ThreadCountScope scope(static_cast<int>(state.range(1)));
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
BENCHMARK(BM_Extract)
    ->ArgsProduct({{1, 0}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peer volumes (0 the noisy sphere, 1 the five blobs) of mcSide^3 nodes, or the same
// shapes scaled to a smaller side.
const VoxelMatrix<float>& peerVolumeOfSide(int which, int side)
{
    if (side == n) return peerVolume(which);
    static std::map<std::pair<int, int>, VoxelMatrix<float>> volumes;
    auto found = volumes.find({which, side});
    if (found == volumes.end())
        found = volumes
                    .emplace(std::make_pair(which, side),
                             which == 0 ? bench::noisySphere(side) : bench::fiveBlobs(side))
                    .first;
    return found->second;
}

// Without the border, as the peers extract: volume (0 sphere, 1 blobs), side, threads.
void BM_ExtractPeerVolume(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    const VoxelMatrix<float>& v = peerVolumeOfSide(which, static_cast<int>(state.range(1)));
    const float iso = which == 0 ? 0.0f : v.range()[1] / 2;
    MarchingCubes<float> mc;
    ThreadCountScope scope(static_cast<int>(state.range(2)));
    for (auto _ : state) {
        TriMesh<float> mesh = mc.extract(v, iso, false);
        state.counters["triangles"] = mesh.nTriangles();
    }
}
BENCHMARK(BM_ExtractPeerVolume)
    ->ArgsProduct({{0, 1}, {n, n / 2}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The mesh stages after the slabs on the mesh of a peer volume (0 sphere, 1 blobs): the
// triangles set again, with their incidence lists (0), or the vertex normals (1); threads.
void BM_MeshStages(benchmark::State& state)
{
    const int which = static_cast<int>(state.range(0));
    MarchingCubes<float> mc;
    TriMesh<float> mesh = mc.extract(peerVolume(which), peerIso(which), false);
    std::vector<unsigned int> corners;
    for (int t = 0; t < mesh.nTriangles(); ++t)
        for (int q = 0; q < 3; ++q)
            corners.push_back(mesh.triangleIndices(t)[q]);
    mesh.setTriangles(std::vector<unsigned int>(corners));
    ThreadCountScope scope(static_cast<int>(state.range(2)));
    for (auto _ : state) {
        if (state.range(1) == 0)
            mesh.setTriangles(std::vector<unsigned int>(corners));
        else
            mesh.computeNormals();
        benchmark::DoNotOptimize(mesh.nTriangles());
    }
    state.counters["triangles"] = mesh.nTriangles();
}
BENCHMARK(BM_MeshStages)
    ->ArgsProduct({{0, 1}, {0, 1}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
