// The closest pair of two contours of neighbouring sections, where a band of triangles starts.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/geometry/Vertices.h"

namespace {

using namespace voxira;

// A radius of n/2 gives a circumference of about πn, so neighbouring points stay about 3.14 apart
// at every n; the sin(7t) term adds a small wobble.
Vertices<double> ring(int n, double cx, double cy, double radius, double z)
{
    Vertices<double> v(3, 0, n, n);
    Vector<double> p(3);
    for (int k = 0; k < n; ++k) {
        const double t = 2 * M_PI * k / n;
        p[0] = cx + radius * std::cos(t) + 0.2 * std::sin(7 * t);
        p[1] = cy + radius * std::sin(t);
        p[2] = z;
        v.appendVertex(p);
    }
    return v;
}

void BM_ClosestPair(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Vertices<double> lower = ring(n, 1000, 1000, n / 2.0, 0);
    // The upper ring has 5% more points (420 for n = 400), a centre 5 units away and a smaller
    // radius, so the two contours never line up point for point.
    const Vertices<double> upper = ring(n + n / 20, 1004, 997, n / 2.1, 2);
    int i = 0;
    int j = 0;
    for (auto _ : state) {
        lower.closestPair(upper, i, j);
        benchmark::DoNotOptimize(i + j);
    }
}

} // namespace

BENCHMARK(BM_ClosestPair)->Arg(400)->Arg(800)->Arg(1600)->Unit(benchmark::kMicrosecond);
