/*
 * Times Douglas-Peucker decimation of a traced circle, forward Fourier transforms in three
 * precisions and in 2D, and Fourier descriptors of many small closed contours. Each benchmark
 * builds its input once, before the timed loop, so the loop holds only the call under test and any
 * rescaling it needs. The descriptor benchmark has a hand-written FFTW peer that plans once and
 * reuses that plan for every contour, which gives a reference figure for the library call.
 */
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/analysis/DouglasPeuckerDecimation.h"
#include "core/analysis/FourierCurveSmoothing.h"
#include "core/analysis/FourierTransform.h"
#include "core/geometry/Curve.h"

using namespace voxira;

namespace {

// A closed contour of n pixel positions about a pixel apart on a circle.
Curve<int> tracedCircle(int n)
{
    // The radius makes the circumference equal n, so neighbouring vertices are about one pixel
    // apart; n = 100000 gives a radius of about 15915.
    const double radius = n / (2 * std::numbers::pi);
    Curve<int> curve(2, n, 0, 0, false);
    for (int k = 0; k < n; ++k) {
        const double angle = 2 * std::numbers::pi * k / n;
        // Rounding each coordinate to an integer gives the staircase of a traced pixel contour
        // rather than a smooth circle.
        curve.vertex(k)[0] = static_cast<int>(std::lround(radius * std::cos(angle)));
        curve.vertex(k)[1] = static_cast<int>(std::lround(radius * std::sin(angle)));
    }
    return curve;
}

// Args: vertex count, tolerance.
void BM_DouglasPeucker(benchmark::State& state)
{
    // The first argument is the vertex count, and the contour is built outside the timed loop.
    const Curve<int> contour = tracedCircle(static_cast<int>(state.range(0)));
    DouglasPeuckerDecimation<int> decimation;
    // The two registered runs use tolerances 1 and 0.
    decimation.setTolerance(static_cast<int>(state.range(1)));
    int kept = 0;
    for (auto _ : state) {
        // The copy shares the store, which the decimation only reads.
        Curve<int> curve(contour);
        decimation.apply(curve);
        // kept holds the size after the last iteration and is reported as the "kept" counter.
        kept = curve.size();
    }
    state.counters["kept"] = kept;
    // Items are input vertices, so the reported rate reads as vertices per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DouglasPeucker)->Args({100000, 1})->Args({100000, 0})->Unit(benchmark::kMillisecond);

// Arg: length. Each call plans, copies in, transforms and copies out.
template <class T> void BM_ForwardTransform(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Vector<T> re(n), im(n);
    for (int k = 0; k < n; ++k) {
        // Sine and cosine at different frequencies give distinct, non-trivial real and imaginary
        // parts.
        re[k] = static_cast<T>(std::sin(0.1 * k));
        im[k] = static_cast<T>(std::cos(0.3 * k));
    }
    const FourierTransform<T> ft;
    for (auto _ : state) {
        // The transform writes back into re and im, so each iteration transforms the previous
        // iteration's output.
        ft.computeForward(re, im);
        // Keeps the values bounded from one call to the next.
        re *= static_cast<T>(1.0 / n);
        im *= static_cast<T>(1.0 / n);
        // Passing the data pointer to DoNotOptimize stops the compiler from dropping the loop's
        // results as unused.
        benchmark::DoNotOptimize(re.getData());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
// The same two lengths run in float, double and long double, so the cost of each precision can be
// compared; 1 << 16 is 65536.
BENCHMARK_TEMPLATE(BM_ForwardTransform, float)->Arg(1024)->Arg(1 << 16);
BENCHMARK_TEMPLATE(BM_ForwardTransform, double)->Arg(1024)->Arg(1 << 16);
BENCHMARK_TEMPLATE(BM_ForwardTransform, long double)->Arg(1024)->Arg(1 << 16);

// Arg: side of a square matrix.
void BM_ForwardTransform2D(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Matrix<double> re(n, n), im(n, n);
    re.fill(0.5);
    im.fill(0.25);
    const FourierTransform<double> ft;
    for (auto _ : state) {
        ft.computeForward(re, im);
        // The 2D step scales by one over the element count; for n = 256 that is 1/65536.
        re *= 1.0 / (n * n);
        im *= 1.0 / (n * n);
        benchmark::DoNotOptimize(re[0].getData());
    }
    // Items count all n * n elements of one matrix.
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(BM_ForwardTransform2D)->Arg(32)->Arg(256);

} // namespace

namespace {

// 2,000 closed contours of 256 vertices, as the analysis window's smoothing meets them.
std::vector<Curve<float>> descriptorContours()
{
    std::vector<Curve<float>> contours;
    for (int c = 0; c < 2000; ++c) {
        Curve<float> curve(2, 256, 0, 0, false);
        for (int k = 0; k < 256; ++k) {
            const double angle = 2 * std::numbers::pi * k / 256;
            // Seven lobes of amplitude 5 ride on a radius of 40, and the phase c shifts them so
            // that each of the 2000 contours differs.
            const double radius = 40 + 5 * std::sin(7 * angle + c);
            curve.vertex(k)[0] = static_cast<float>(radius * std::cos(angle));
            curve.vertex(k)[1] = static_cast<float>(radius * std::sin(angle));
        }
        contours.push_back(std::move(curve));
    }
    return contours;
}

void BM_FourierDescriptors(benchmark::State& state)
{
    // The contours are built once, outside the timing.
    const std::vector<Curve<float>> contours = descriptorContours();
    // re and im are reused as outputs by every call.
    Vector<float> re, im;
    for (auto _ : state)
        for (const Curve<float>& curve : contours) {
            FourierCurveSmoothing<float>::computeDescriptors(curve, re, im);
            benchmark::DoNotOptimize(re.getData());
        }
    // Items are contours, so the rate reads as contours per second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(contours.size()));
}
BENCHMARK(BM_FourierDescriptors)->Unit(benchmark::kMillisecond);

// The peer: the same scaled values copied into one FFTW array and one plan reused.
void BM_FourierDescriptorsFftwOnePlan(benchmark::State& state)
{
    const std::vector<Curve<float>> contours = descriptorContours();
    const int n = 256;
    // One in-place buffer of 256 complex values; FFTW_ESTIMATE chooses a plan without trial
    // transforms, so planning does not write into the buffer.
    auto* data = static_cast<fftwf_complex*>(fftwf_malloc(n * sizeof(fftwf_complex)));
    fftwf_plan plan = fftwf_plan_dft_1d(n, data, data, FFTW_FORWARD, FFTW_ESTIMATE);
    std::vector<float> re(n), im(n);
    for (auto _ : state)
        for (const Curve<float>& curve : contours) {
            for (int j = 0; j < n; ++j) {
                // The x coordinate becomes the real part and y the imaginary part, each divided by
                // 256.
                data[j][0] = curve.vertex(j)[0] / static_cast<float>(n);
                data[j][1] = curve.vertex(j)[1] / static_cast<float>(n);
            }
            fftwf_execute(plan);
            // Copying out into separate real and imaginary arrays matches the output form of the
            // descriptor call.
            for (int j = 0; j < n; ++j) {
                re[j] = data[j][0];
                im[j] = data[j][1];
            }
            benchmark::DoNotOptimize(re.data());
        }
    // The plan and the buffer are released only after the timed loop, so their cost is not
    // measured.
    fftwf_destroy_plan(plan);
    fftwf_free(data);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(contours.size()));
}
BENCHMARK(BM_FourierDescriptorsFftwOnePlan)->Unit(benchmark::kMillisecond);

} // namespace
