/*
 * Times 3D warps and a group registration on synthetic shapes: thin-plate spline fitting and
 * transforming, polynomial fitting by degree, and registration of eight groups of closed tube
 * meshes. bentPair makes matched point sets from a fixed seed, and tube builds one mesh from a
 * stack of noisy rings. Threaded benchmarks declare a ThreadCountScope before their timed loop.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/foundation/Parallel.h"
#include "core/geometry/Curve.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/ShapeSet.h"
#include "core/geometry/Vertices.h"
#include "core/registration/GlobalShapeSetGroupRegistration.h"
#include "core/registration/PolynomialWarp.h"
#include "core/registration/ThinPlateSplineWarp3D.h"

using namespace voxira;

namespace {

// n random points in the cube [-10, 10)^3 from a fixed seed, and their bent copies.
template <class T> void bentPair(int n, unsigned seed, Vertices<T>& source, Vertices<T>& target)
{
    std::mt19937 engine(seed);
    // Points are drawn in double and cast to T, so the float, double and long double runs start
    // from the same points up to rounding.
    std::uniform_real_distribution<double> u(-10, 10);
    source = Vertices<T>(3, 0, n, n);
    target = Vertices<T>(3, 0, n, n);
    Vector<T> s(3), g(3);
    for (int k = 0; k < n; ++k) {
        for (int i = 0; i < 3; ++i)
            s[i] = static_cast<T>(u(engine));
        // A smooth nonlinear bend; for s = (0, 5, 2) the target is about (0.252, 5, 2.5).
        g[0] = s[0] + static_cast<T>(0.3 * std::sin(0.2 * static_cast<double>(s[1])));
        g[1] = s[1] + static_cast<T>(0.01 * static_cast<double>(s[0] * s[2]));
        g[2] = s[2] + T(0.5);
        source.appendVertex(s);
        target.appendVertex(g);
    }
}

// Args: control points, threads.
template <class T> void BM_ThinPlateSplineFit3D(benchmark::State& state)
{
    Vertices<T> source, target;
    bentPair<T>(static_cast<int>(state.range(0)), 1, source, target);
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // Built inside the loop, so every iteration fits from a fresh warp.
        ThinPlateSplineWarp3D<T> warp;
        warp.fit(source, target);
        benchmark::DoNotOptimize(warp.getCoefficients()(0, 0));
    }
}

// Args: control points, threads; 10^5 vertices are transformed.
template <class T> void BM_ThinPlateSplineTransform3D(benchmark::State& state)
{
    Vertices<T> source, target, cloud, unused;
    bentPair<T>(static_cast<int>(state.range(0)), 2, source, target);
    bentPair<T>(100000, 3, cloud, unused);
    ThinPlateSplineWarp3D<T> warp;
    warp.fit(source, target);
    // Declared after the fit, so only apply falls within its lifetime.
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    for (auto _ : state)
        warp.apply(cloud);
}

// Args: degree; 10^4 points.
void BM_PolynomialFit(benchmark::State& state)
{
    Vertices<double> source, target;
    bentPair<double>(10000, 4, source, target);
    for (auto _ : state) {
        PolynomialWarp<double> warp;
        warp.setDegree(static_cast<int>(state.range(0)));
        warp.fit(source, target);
        benchmark::DoNotOptimize(warp.getDimension());
    }
}

// A closed tube of `curves` rings of `size` points, turned by angle about z, shifted and
// with a little deterministic noise.
QuadMesh<float>* tube(int curves, int size, double scale, double angle, double shift, unsigned seed)
{
    std::mt19937 engine(seed);
    std::normal_distribution<double> noise(0, 0.01 * scale);
    CurveStack<float> stack;
    const double c = std::cos(angle), s = std::sin(angle);
    for (int j = 0; j < curves; ++j) {
        Vertices<float> ring(3, 0, size, size);
        Vector<float> v(3);
        for (int k = 0; k < size; ++k) {
            const double a = 2 * M_PI * k / size;
            // The radius changes with the angle and grows by 0.02 × scale per ring, and y is
            // squeezed by 0.7, so each ring is a lopsided oval.
            const double r = scale * (2 + 0.6 * std::cos(a) + 0.3 * std::sin(2 * a) + 0.02 * j);
            const double x = r * std::cos(a) + noise(engine), y = 0.7 * r * std::sin(a) + noise(engine);
            v[0] = static_cast<float>(c * x - s * y + shift);
            v[1] = static_cast<float>(s * x + c * y);
            // Rings are 0.1 × scale apart in z, each point with its own noise.
            v[2] = static_cast<float>(scale * 0.1 * j + noise(engine));
            ring.appendVertex(v);
        }
        stack.appendLayer(Curve<float>(ring, false));
    }
    return new QuadMesh<float>(stack);
}

// Eight members of four 64 x 64 closed meshes each.
void BM_GlobalRegistration(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // Sized once to 8 and never resized, so the addresses given to group.add stay valid
        // through the registration.
        std::vector<ShapeSet<float>> members(8);
        ShapeSetGroup<float> group;
        for (int i = 0; i < 8; ++i) {
            for (int m = 0; m < 4; ++m)
                members[i].add(tube(64, 64, 1.0 + m, 0.05 * (i - 4), 0.2 * i, 10 * i + m), true);
            group.add(&members[i]);
        }
        state.ResumeTiming();
        GlobalShapeSetGroupRegistration<float> registration;
        registration.apply(group);
        // One less than the length of the mean history, as left by the last iteration.
        state.counters["passes"] = static_cast<double>(registration.getMeanHistory().size() - 1);
        state.PauseTiming();
        for (auto& m : members)
            m.clear();
        state.ResumeTiming();
    }
}

} // namespace

// Iterations(1) runs each fit once, at every control-point count.
BENCHMARK_TEMPLATE(BM_ThinPlateSplineFit3D, double)
    ->ArgsProduct({{250, 1000, 10000}, {1, 8}})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_TEMPLATE(BM_ThinPlateSplineFit3D, float)
    ->ArgsProduct({{250, 1000, 10000}, {1, 8}})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_TEMPLATE(BM_ThinPlateSplineFit3D, long double)
    ->Args({250, 1})->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_TEMPLATE(BM_ThinPlateSplineTransform3D, double)
    ->ArgsProduct({{250, 1000, 10000}, {1, 8}})->Unit(benchmark::kMillisecond)->Iterations(1);
// DenseRange(1, 3) runs degrees 1, 2 and 3.
BENCHMARK(BM_PolynomialFit)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlobalRegistration)->Unit(benchmark::kMillisecond)->Iterations(1);
