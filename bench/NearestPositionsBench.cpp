// Nearest-vertex queries of whole point lists: the positions registration and fusion match
// vertices by, and the distances of the curve-stack resampling errors.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/foundation/Parallel.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/VertexStack.h"
#include "core/geometry/Vertices.h"

namespace {

using namespace voxira;

// n points spread over a box of serial sections: x and y uniform, z on 40 levels.
Vertices<double> sectionPoints(int n, std::uint64_t seed)
{
    Vertices<double> v(3, n, 0, 0);
    double* out = v.server()->freshCoordinates();
    // Each call advances the 64-bit seed and maps it to a fraction, so a given seed always yields
    // the same points. Seeds 1 and 2 give the point set and the candidate set.
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(seed >> 11) / 9007199254740992.0;
    };
    // Each point writes x, y and z in turn into the buffer from freshCoordinates. x and y are
    // scaled by 100, and the floor snaps z to a multiple of 2.5.
    for (int p = 0; p < n; ++p) {
        *out++ = 100 * next();
        *out++ = 100 * next();
        *out++ = 2.5 * std::floor(40 * next());
    }
    return v;
}

// Arguments: points (and candidates), threads.
void BM_NearestPositions(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Vertices<double> points = sectionPoints(n, 1);
    const Vertices<double> candidates = sectionPoints(n, 2);
    // The thread count holds until the scope ends, so it covers the timed loop but not the set-up
    // above.
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(points.nearestPositions(candidates));
}

// The same with a NaN among the candidates, which leaves only the scan of every pair.
void BM_NearestPositionsScan(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Vertices<double> points = sectionPoints(n, 1);
    Vertices<double> candidates = sectionPoints(n, 2);
    // Only the y coordinate of the middle candidate (index 5000 for n = 10000) becomes NaN. Every
    // other value matches BM_NearestPositions.
    candidates.vertex(n / 2)[1] = std::numeric_limits<double>::quiet_NaN();
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(points.nearestPositions(candidates));
}

// The points as a stack of layers of 250.
VertexStack<double> sectionStack(int n, std::uint64_t seed)
{
    const Vertices<double> all = sectionPoints(n, seed);
    VertexStack<double> stack;
    // Layers start at 0, 250, 500 and so on. keepVertices receives the first and last index of the
    // layer, with the last clamped to n - 1, so n = 10000 gives 40 layers.
    for (int from = 0; from < n; from += 250) {
        Vertices<double> layer(all);
        layer.keepVertices(from, std::min(n, from + 250) - 1);
        stack.appendLayer(layer);
    }
    return stack;
}

void BM_NearestVertexPositions(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // Seeds 3 and 4 give point sets that differ from those of the flat benchmarks above.
    const VertexStack<double> points = sectionStack(n, 3);
    const VertexStack<double> candidates = sectionStack(n, 4);
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(points.nearestVertexPositions(candidates));
}

// Arguments: contours of 2000 corners, threads.
void BM_ResamplingErrors(benchmark::State& state)
{
    const int h = static_cast<int>(state.range(0));
    CurveStack<double> stack;
    const int corners = 2000;
    // The contours are stacked at z = 2i. The sine term in the angle spaces the corners unevenly,
    // and the radius varies along a contour through cos(5a) and between contours through
    // sin(0.4i).
    for (int i = 0; i < h; ++i) {
        Curve<double> curve(3, 0, corners, corners, false);
        Vector<double> p(3);
        for (int k = 0; k < corners; ++k) {
            const double a = 2 * M_PI * (k + 0.3 * std::sin(1.7 * k)) / corners;
            const double r = 20 + 3 * std::sin(0.4 * i) + std::cos(5 * a);
            p[0] = r * std::cos(a);
            p[1] = r * std::sin(a);
            p[2] = 2.0 * i;
            curve.appendVertex(p);
        }
        stack.appendLayer(curve);
    }
    // The mesh is built once, with 2h = 60 and 400 as its counts, so the timed loop measures only
    // resamplingErrors.
    const QuadMesh<double> mesh = stack.resampleToQuadMesh(2 * h, 400);
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(stack.resamplingErrors(mesh));
}

} // namespace

// Every case runs at 10000 points, or 30 contours for the last one, at both 1 and 8 threads.
BENCHMARK(BM_NearestPositions)->ArgsProduct({{10000}, {1, 8}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestPositionsScan)->ArgsProduct({{10000}, {1, 8}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NearestVertexPositions)
    ->ArgsProduct({{10000}, {1, 8}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResamplingErrors)->ArgsProduct({{30}, {1, 8}})->Unit(benchmark::kMillisecond);
