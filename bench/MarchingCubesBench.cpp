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

} // namespace
