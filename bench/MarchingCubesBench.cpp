#include <benchmark/benchmark.h>

#include <cmath>

#include "core/fusion/MarchingCubes.h"

using namespace voxira;

namespace {

constexpr int n = 256;

// A density map of n^3 nodes: the sum of five Gaussian blobs of different widths.
const VoxelMatrix<float>& densityMap()
{
    static const VoxelMatrix<float> map = [] {
        struct Blob {
            double x, y, z, sigma, height;
        };
        const Blob blobs[] = {{90, 100, 120, 30, 1.0},
                              {160, 150, 110, 22, 0.8},
                              {128, 60, 180, 18, 0.9},
                              {70, 190, 60, 26, 0.7},
                              {190, 80, 70, 14, 1.1}};
        VoxelMatrix<float> v(n, n, n);
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    double sum = 0;
                    for (const Blob& b : blobs) {
                        const double d2 =
                            (i - b.x) * (i - b.x) + (j - b.y) * (j - b.y) + (k - b.z) * (k - b.z);
                        sum += b.height * std::exp(-d2 / (2 * b.sigma * b.sigma));
                    }
                    v(i, j, k) = static_cast<float>(sum);
                }
        return v;
    }();
    return map;
}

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

// A sphere of radius 100 about the centre with uniform noise of +-0.5 (Arg 0), and the five
// blobs (Arg 1), at the iso values of the peer comparison.
const VoxelMatrix<float>& peerVolume(int which)
{
    static const VoxelMatrix<float> sphere = [] {
        VoxelMatrix<float> v(n, n, n);
        unsigned int state = 12345;
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    state = state * 1664525u + 1013904223u;
                    const double noise = (state >> 8) / double(1 << 24) - 0.5;
                    const double d =
                        std::sqrt((i - 127.5) * (i - 127.5) + (j - 127.5) * (j - 127.5) +
                                  (k - 127.5) * (k - 127.5));
                    v(i, j, k) = static_cast<float>(100 - d + noise);
                }
        return v;
    }();
    return which == 0 ? sphere : densityMap();
}

float peerIso(int which)
{
    return which == 0 ? 0.0f : densityMap().range()[1] / 2;
}

// The extraction node by node through the stage members: volume-sized edge index arrays, the
// edge pass, then every cube with planes innermost (the routine before the row sweep).
TriMesh<float> extractNodeByNode(const VoxelMatrix<float>& volume, float iso)
{
    MarchingCubes<float> mc;
    mc.volume = &volume;
    mc.closed = false;
    const int r = volume.getRows(), c = volume.getCols(), p = volume.getPlanes();
    Vector<int> x((r - 1) * c * p), y(r * (c - 1) * p), z(r * c * (p - 1));
    x.fill(-1);
    y.fill(-1);
    z.fill(-1);
    Vertices<float> edges(3, 0, 0, 0), yv(3, 0, 0, 0), zv(3, 0, 0, 0);
    mc.computeEdgeVertices(iso, edges, yv, zv, x, y, z);
    const int nx = edges.size(), ny = yv.size();
    yv.append(zv);
    edges.append(yv);
    for (int i = 0; i < y.getSize(); ++i)
        if (y[i] >= 0) y[i] += nx;
    for (int i = 0; i < z.getSize(); ++i)
        if (z[i] >= 0) z[i] += nx + ny;
    MarchingCubes<float>::Triangles triangles;
    Vertices<float> centres(3, 0, 0, 4096);
    float samples[8];
    for (mc.row = 0; mc.row <= r - 2; ++mc.row)
        for (mc.column = 0; mc.column <= c - 2; ++mc.column)
            for (mc.plane = 0; mc.plane <= p - 2; ++mc.plane)
                mc.triangulateCube(mc.readCubeSamples(iso, samples), samples, triangles, centres,
                                   edges, x, y, z, edges.size());
    TriMesh<float> mesh(3, 0, 0, 0);
    mesh.append(edges);
    mesh.append(centres);
    mesh.setTriangles(triangles);
    mesh.computeNormals();
    return mesh;
}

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
    for (auto _ : state) {
        TriMesh<float> mesh = extractNodeByNode(v, peerIso(which));
        state.counters["triangles"] = mesh.nTriangles();
    }
}
BENCHMARK(BM_ExtractPeerVolumeNodeByNode)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
