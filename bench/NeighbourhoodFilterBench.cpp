/*
 * Each benchmark prepares its input, and run then times the filter's in-place apply on a fresh
 * copy made untimed in each iteration. reportRate turns the iteration count into a voxel rate. The
 * 16-bit matrices and float volumes live in function statics and are filled on first use, so later
 * benchmarks reuse them. Images are regenerated from a fixed seed on each call. The argument
 * helpers at the end decide which state.range index carries the half-width, the side and the
 * thread count.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "core/filters/ColormapExpansion.h"
#include "core/filters/MaxFilter.h"
#include "core/filters/MeanFilter.h"
#include "core/filters/MedianFilter.h"
#include "core/filters/MinFilter.h"
#include "core/filters/SumFilter.h"
#include "core/foundation/Parallel.h"
#include "core/imaging/Image.h"

using namespace voxira;

// Each filter on a 2048 x 2048 image of 8-bit and of 16-bit samples and on a 256^3 float
// volume (the median also 128^3), for half-widths 1 to 3, at 1 and 8 threads; the rate is
// reported as megavoxels per second.

namespace {

constexpr int side2D = 2048;

Image randomImage(int depth)
{
    Image image(side2D, side2D, depth);
    std::mt19937 engine(1);
    // The cast keeps the low byte of each engine output, and seed 1 makes every call give the same
    // image.
    for (int k = 0; k < image.getSize(); ++k)
        image.getData()[k] = static_cast<unsigned char>(engine());
    return image;
}

// Samples of `bits` bits (8 or 16) in the matrix filters' 16-bit type.
const PixelMatrix<unsigned short>& randomMatrix(int bits)
{
    static PixelMatrix<unsigned short> matrices[2];
    // Slot 0 holds the 8-bit samples and slot 1 the 16-bit ones.
    PixelMatrix<unsigned short>& m = matrices[bits == 16];
    // An empty matrix marks a slot not yet filled, so each slot is generated once per process.
    if (m.getRows() == 0) {
        m.setSize(side2D, side2D);
        std::mt19937 engine(2);
        for (int i = 0; i < side2D; ++i)
            for (int j = 0; j < side2D; ++j)
                m(i, j) = static_cast<unsigned short>(engine() & (bits == 16 ? 0xffff : 0xff));
    }
    return m;
}

// A cube of the given side, 128 or 256.
const VoxelMatrix<float>& randomVolume(int side)
{
    static VoxelMatrix<float> volumes[2];
    // Side 256 selects slot 1 and any other side slot 0. Each slot keeps the size of the first
    // call that fills it.
    VoxelMatrix<float>& v = volumes[side == 256];
    if (v.getPlanes() == 0) {
        v.setSize(side, side, side);
        std::mt19937 engine(3);
        std::uniform_real_distribution<float> d(0.0f, 1000.0f);
        for (int k = 0; k < side; ++k)
            for (int i = 0; i < side; ++i)
                for (int j = 0; j < side; ++j)
                    v(i, j, k) = d(engine);
    }
    return v;
}

void reportRate(benchmark::State& state, double voxels)
{
    // The total voxels over all iterations, marked as a rate, is divided by the elapsed time. For
    // example, a 2048 x 2048 image adds about 4.19 megavoxels per iteration.
    state.counters["Mvoxel/s"] =
        benchmark::Counter(voxels * 1e-6 * state.iterations(), benchmark::Counter::kIsRate);
}

// A fresh copy per iteration (not timed), filtered in place at the given thread count.
template <class Filter, class Data>
void run(benchmark::State& state, Filter& f, const Data& data, double voxels, int threads)
{
    ThreadCountScope scope(threads);
    for (auto _ : state) {
        // The copy is made with timing paused. Filtering in place without it would make later
        // iterations work on already filtered data.
        state.PauseTiming();
        Data copy = data;
        state.ResumeTiming();
        f.apply(copy);
        benchmark::DoNotOptimize(copy);
    }
    reportRate(state, voxels);
}

constexpr double pixels = double(side2D) * side2D;

// Arguments: half-width and threads; for volumes half-width, side and threads.
int threadsOf(const benchmark::State& state, int index)
{
    // Plane cases carry the thread count at index 1, and volume cases at index 2 after the side.
    return static_cast<int>(state.range(index));
}

void BM_Mean8(benchmark::State& state)
{
    MeanFilter f;
    f.setRadius(static_cast<int>(state.range(0)));
    run(state, f, randomImage(8), pixels, threadsOf(state, 1));
}

void BM_Mean16(benchmark::State& state)
{
    MeanFilter f;
    f.setRadius(static_cast<int>(state.range(0)));
    run(state, f, randomImage(16), pixels, threadsOf(state, 1));
}

void BM_ColormapExpansion(benchmark::State& state)
{
    Image image = randomImage(8);
    // The 256-entry grey colormap gives the expansion a table to map through. The filter always
    // runs single-threaded, and its argument is the target depth of 8, 24 or 32.
    image.setGreyColormap(256);
    ColormapExpansion f;
    f.setTargetDepth(static_cast<int>(state.range(0)));
    run(state, f, image, pixels, 1);
}

template <template <class> class F> void matrixCase(benchmark::State& state, int bits)
{
    F<unsigned short> f;
    f.setRadius(static_cast<int>(state.range(0)));
    run(state, f, randomMatrix(bits), pixels, threadsOf(state, 1));
}

template <template <class> class F> void volumeCase(benchmark::State& state)
{
    F<float> f;
    f.setRadius(static_cast<int>(state.range(0)));
    const int side = static_cast<int>(state.range(1));
    // The rate uses side cubed voxels, for example 256^3 = 16777216.
    run(state, f, randomVolume(side), double(side) * side * side, threadsOf(state, 2));
}

void BM_Median8(benchmark::State& s)
{
    matrixCase<MedianFilter>(s, 8);
}
void BM_Median16(benchmark::State& s)
{
    matrixCase<MedianFilter>(s, 16);
}
void BM_MedianVolume(benchmark::State& s)
{
    volumeCase<MedianFilter>(s);
}
void BM_Max8(benchmark::State& s)
{
    matrixCase<MaxFilter>(s, 8);
}
void BM_Max16(benchmark::State& s)
{
    matrixCase<MaxFilter>(s, 16);
}
void BM_MaxVolume(benchmark::State& s)
{
    volumeCase<MaxFilter>(s);
}
void BM_Min8(benchmark::State& s)
{
    matrixCase<MinFilter>(s, 8);
}
void BM_Min16(benchmark::State& s)
{
    matrixCase<MinFilter>(s, 16);
}
void BM_MinVolume(benchmark::State& s)
{
    volumeCase<MinFilter>(s);
}
void BM_Sum8(benchmark::State& s)
{
    matrixCase<SumFilter>(s, 8);
}
void BM_Sum16(benchmark::State& s)
{
    matrixCase<SumFilter>(s, 16);
}
void BM_SumVolume(benchmark::State& s)
{
    volumeCase<SumFilter>(s);
}

} // namespace

void planeArgs(benchmark::internal::Benchmark* b)
{
    // The thread count is the outer loop, so each filter registers half-widths 1 to 3 at 1 thread,
    // then at 8 threads: six runs.
    for (int threads : {1, 8})
        for (int r = 1; r <= 3; ++r)
            b->Args({r, threads});
}

void volumeArgs(benchmark::internal::Benchmark* b)
{
    for (int threads : {1, 8})
        for (int r = 1; r <= 3; ++r)
            b->Args({r, 256, threads});
}

void medianVolumeArgs(benchmark::internal::Benchmark* b)
{
    // This gives twelve runs: two thread counts, two sides and three half-widths.
    for (int threads : {1, 8})
        for (int side : {128, 256})
            for (int r = 1; r <= 3; ++r)
                b->Args({r, side, threads});
}

BENCHMARK(BM_Mean8)->Apply(planeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mean16)->Apply(planeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColormapExpansion)->Arg(8)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Median8)->Apply(planeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Median16)->Apply(planeArgs)->Unit(benchmark::kMillisecond);
// The median on volumes is fixed at one iteration per run instead of letting the library choose
// the count.
BENCHMARK(BM_MedianVolume)->Apply(medianVolumeArgs)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Max8)->Apply(planeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Max16)->Apply(planeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaxVolume)->Apply(volumeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Min8)->Apply(planeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Min16)->Apply(planeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinVolume)->Apply(volumeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sum8)->Apply(planeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sum16)->Apply(planeArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumVolume)->Apply(volumeArgs)->Unit(benchmark::kMillisecond);
