/*
 * Times three registrations: a least-squares rigid fit between matched point sets, a
 * principal-axes fit of one point set, and a principal-axes registration of two images. pointPair
 * and blob build fixed inputs once per benchmark. Only the fit runs in the timed loop, under a
 * ThreadCountScope set from the last argument. Item counts report points or pixels handled per
 * second.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "core/foundation/Parallel.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/PixelMatrix.h"
#include "core/linalg/SquareMatrix.h"
#include "core/registration/LeastSquaresRigidShapeRegistration.h"
#include "core/registration/PrincipalAxesImageRegistration.h"
#include "core/registration/PrincipalAxesShapeRegistration.h"

using namespace voxira;

namespace {

constexpr int pointCount = 100000;

// n points uniform in a box stretched along the axes, and the same points turned and moved.
template <class T> void pointPair(int n, Vertices<T>& moving, Vertices<T>& target)
{
    // Seeding with n makes the points the same on every run.
    std::mt19937 random(n);
    std::uniform_real_distribution<double> u(-1, 1);
    const SquareMatrix<double> r(0.8, 0.2, -0.4, 0.4);
    // The squares sum to 0.64 + 0.04 + 0.16 + 0.16 = 1, so scale is 1 and the division below
    // leaves r's products unchanged.
    const double scale = std::sqrt(0.8 * 0.8 + 0.2 * 0.2 + 0.4 * 0.4 + 0.4 * 0.4);
    for (int i = 0; i < n; ++i) {
        double p[3] = {3 * u(random), 2 * u(random), u(random)};
        for (int j = 0; j < 3; ++j) {
            moving.vertex(i)[j] = static_cast<T>(p[j]);
            // The start value adds an offset of 0, 0.5 and 1.0 to x, y and z of the target.
            double q = 0.5 * j;
            for (int k = 0; k < 3; ++k)
                q += r(j, k) * p[k] / (scale * scale);
            target.vertex(i)[j] = static_cast<T>(q);
        }
    }
}

template <class T> void BM_LeastSquaresRigidFit(benchmark::State& state)
{
    Vertices<T> moving(3, pointCount, pointCount, pointCount);
    Vertices<T> target(3, pointCount, pointCount, pointCount);
    pointPair(pointCount, moving, target);
    LeastSquaresRigidShapeRegistration<T> fit;
    ThreadCountScope scope(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        fit.fit(moving, target);
        benchmark::DoNotOptimize(fit.getTranslation().getData());
    }
    state.SetItemsProcessed(state.iterations() * pointCount);
}

template <class T> void BM_PrincipalAxesShapeFit(benchmark::State& state)
{
    Vertices<T> moving(3, pointCount, pointCount, pointCount);
    Vertices<T> target(3, pointCount, pointCount, pointCount);
    pointPair(pointCount, moving, target);
    PrincipalAxesShapeRegistration<T> fit;
    ThreadCountScope scope(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // This fit takes only the target set; moving plays no part in it.
        fit.fit(target);
        benchmark::DoNotOptimize(fit.getTranslation().getData());
    }
    state.SetItemsProcessed(state.iterations() * pointCount);
}

// An elongated blob turned by angle about (r0, c0).
PixelMatrix<double> blob(int n, double r0, double c0, double angle)
{
    PixelMatrix<double> m(n, n);
    const double ca = std::cos(angle);
    const double sa = std::sin(angle);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const double u = ca * (r - r0) + sa * (c - c0);
            const double v = -sa * (r - r0) + ca * (c - c0);
            // A Gaussian with standard deviation 90 along the turned u axis and 30 across it, so
            // its principal axes differ clearly.
            m(r, c) = std::exp(-0.5 * (u * u / (90.0 * 90.0) + v * v / (30.0 * 30.0)));
        }
    return m;
}

void BM_PrincipalAxesImageRegistration(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    PixelMatrix<double> source = blob(n, 500, 530, 0.2);
    PixelMatrix<double> target = blob(n, 520, 490, -0.3);
    PrincipalAxesImageRegistration<double> fit;
    fit.setSourceImage(source);
    fit.setTargetImage(target);
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    for (auto _ : state) {
        fit.run();
        benchmark::DoNotOptimize(fit.getTranslation().getData());
    }
    // Both images count, hence 2 * n * n pixels per iteration.
    state.SetItemsProcessed(state.iterations() * 2 * n * n);
}

} // namespace

// Args: threads (and the image side before them).
BENCHMARK_TEMPLATE(BM_LeastSquaresRigidFit, float)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_LeastSquaresRigidFit, double)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PrincipalAxesShapeFit, float)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);
// Each image side, 1024 and 2048, runs at 1 and 8 threads.
BENCHMARK(BM_PrincipalAxesImageRegistration)
    ->ArgsProduct({{1024, 2048}, {1, 8}})
    ->Unit(benchmark::kMillisecond);
