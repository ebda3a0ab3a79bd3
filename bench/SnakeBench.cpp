#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/analysis/Snake.h"
#include "core/analysis/SnakeDriver.h"
#include "core/analysis/SnakeSweep.h"
#include "core/filters/DericheGradient.h"
#include "core/filters/SuppressNonMaxima.h"
#include "core/foundation/Parallel.h"
#include "core/imaging/Image.h"
#include "core/stack/SnakeConfig.h"

using namespace voxira;

namespace {

// A bright disc of the given radius in the middle of an n x n black image.
template <class T> PixelMatrix<T> discImage(int n, double radius)
{
    PixelMatrix<T> m(n, n);
    const double c = n / 2.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            m(i, j) = static_cast<T>(std::hypot(i - c, j - c) <= radius ? 255 : 0);
    return m;
}

template <class T> Curve<T> circle(double centre, double radius, int n)
{
    Curve<T> curve(2, n, 0, 0, false);
    for (int k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * k / n;
        curve.vertex(k)[0] = static_cast<T>(centre + radius * std::cos(a));
        curve.vertex(k)[1] = static_cast<T>(centre + radius * std::sin(a));
    }
    return curve;
}

// Arg: image side. The snake's edge map: both Deriche derivatives and the thinning.
void BM_GradientImage(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const PixelMatrix<float> image = discImage<float>(n, n / 3.0);
    DericheGradient<float> deriche(1.0f);
    PixelMatrix<float> gx, gy;
    for (auto _ : state) {
        gx = image;
        gy = image;
        deriche.gradient1(gx);
        deriche.gradient2(gy);
        suppressNonMaxima(gx, gy);
        benchmark::DoNotOptimize(gx(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_GradientImage)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

// Arg: image side. The two derivative passes alone, and the thinning alone.
void BM_DerichePasses(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const PixelMatrix<float> image = discImage<float>(n, n / 3.0);
    DericheGradient<float> deriche(1.0f);
    PixelMatrix<float> gx;
    for (auto _ : state) {
        gx = image;
        deriche.gradient1(gx);
        deriche.gradient2(gx);
        benchmark::DoNotOptimize(gx(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_DerichePasses)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

void BM_SuppressNonMaxima(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    PixelMatrix<float> gx = discImage<float>(n, n / 3.0);
    PixelMatrix<float> gy = gx;
    DericheGradient<float> deriche(1.0f);
    deriche.gradient1(gx);
    deriche.gradient2(gy);
    PixelMatrix<float> work;
    for (auto _ : state) {
        work = gx;
        suppressNonMaxima(work, gy);
        benchmark::DoNotOptimize(work(0, 0));
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_SuppressNonMaxima)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond);

// One step of a contour of about 1000 vertices on the edge of a disc of radius 160 in a
// 512 x 512 image.
void BM_SnakeStep(benchmark::State& state)
{
    PixelMatrix<float> image = discImage<float>(512, 160);
    Snake<float> snake;
    snake.setImage(&image);
    snake.setConfig(SnakeConfig(), true);
    snake.setCurve(circle<float>(256, 165, 1000));
    snake.init();
    // On the edge the contour keeps about 1000 vertices from one step to the next.
    for (auto _ : state)
        snake.iterate(1);
    state.counters["vertices"] = snake.getCurve().size();
}
BENCHMARK(BM_SnakeStep)->Unit(benchmark::kMicrosecond);

// A whole run from a circle of radius 200 to the disc edge at radius 160, with init.
void BM_SnakeRun(benchmark::State& state)
{
    PixelMatrix<float> image = discImage<float>(512, 160);
    bool converged = false;
    for (auto _ : state) {
        Snake<float> snake;
        snake.setImage(&image);
        snake.setConfig(SnakeConfig(), true);
        snake.setCurve(circle<float>(256, 200, 400));
        snake.init();
        SnakeDriver<float, float> driver;
        converged = driver.run(snake, 5000);
        benchmark::DoNotOptimize(snake.getCurve().size());
    }
    state.counters["converged"] = converged;
}
BENCHMARK(BM_SnakeRun)->Unit(benchmark::kMillisecond);

// Arg: slices. A propagated sweep from the middle slice over 1024 x 1024 grey slices whose disc
// grows by 4 pixels a slice, at scale 2 with the default parameters: per slice the reduced
// image, the fit from the previous slice's contour.
void BM_SnakeSweep(benchmark::State& state)
{
    const int slices = static_cast<int>(state.range(0));
    std::vector<Image> images;
    for (int s = 0; s < slices; ++s) {
        const PixelMatrix<unsigned char> disc = discImage<unsigned char>(1024, 300 + 8.0 * s);
        Image image(1024, 1024, 8);
        for (int r = 0; r < 1024; ++r)
            for (int c = 0; c < 1024; ++c)
                image.getLines()[r][c] = disc(r, c);
        images.push_back(image);
    }
    SnakeConfig config;
    SnakeSweep::setDefaults(config);
    config.setScale(2);
    SnakeSweep::completeConfig(config);
    SnakeSweep sweep;
    sweep.setSlices(slices / 2, slices);
    sweep.setPropagation(true);
    const Curve<float> start = circle<float>(256, 190, 200);
    int vertices = 0;
    for (auto _ : state) {
        Snake<float> snake;
        SnakeDriver<float, float> driver;
        PixelMatrix<float> image;
        sweep.run(start, [&](std::size_t, int slice, Curve<float>& contour) {
            SnakeSweep::snakeImage(images[slice], config.getScale(), image);
            SnakeSweep::prepare(snake, image, config, contour);
            driver.run(snake, SnakeSweep::maxIterations);
            contour = snake.getCurve();
            contour.detach();
            vertices = contour.size();
            return true;
        });
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = vertices;
    state.SetItemsProcessed(state.iterations() * slices);
}
BENCHMARK(BM_SnakeSweep)->Arg(5)->Unit(benchmark::kMillisecond);

// Args: propagation, threads. The sweep of BM_SnakeSweep over 8 slices through fitAll.
void BM_SnakeFitAll(benchmark::State& state)
{
    const int slices = 8;
    std::vector<Image> images;
    for (int s = 0; s < slices; ++s) {
        const PixelMatrix<unsigned char> disc = discImage<unsigned char>(1024, 300 + 8.0 * s);
        Image image(1024, 1024, 8);
        for (int r = 0; r < 1024; ++r)
            for (int c = 0; c < 1024; ++c)
                image.getLines()[r][c] = disc(r, c);
        images.push_back(image);
    }
    SnakeConfig config;
    SnakeSweep::setDefaults(config);
    config.setScale(2);
    SnakeSweep::completeConfig(config);
    SnakeSweep sweep;
    sweep.setSlices(slices / 2, slices);
    sweep.setPropagation(state.range(0) != 0);
    const Curve<float> start = circle<float>(256, 190, 200);
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    std::size_t fitted = 0;
    for (auto _ : state) {
        const auto fits = sweep.fitAll(
            start, config,
            [&](int slice, PixelMatrix<float>& out) {
                SnakeSweep::snakeImage(images[static_cast<std::size_t>(slice)], config.getScale(),
                                       out);
            },
            nullptr);
        fitted = fits.size();
        benchmark::DoNotOptimize(fitted);
    }
    state.counters["slices"] = static_cast<double>(fitted);
    state.SetItemsProcessed(state.iterations() * slices);
}
BENCHMARK(BM_SnakeFitAll)
    ->Args({0, 1})
    ->Args({0, 8})
    ->Args({1, 1})
    ->Args({1, 8})
    ->Unit(benchmark::kMillisecond);

} // namespace
