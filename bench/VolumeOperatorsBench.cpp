/*
 * Times in-place volume filters, volume resizing and 2D image reduction at one and eight threads.
 * Inputs are built once into function-local statics, blobs and floatBlobs for volumes and bigImage
 * for images, so later runs reuse them. runInPlaceAt copies the cached input into a working volume
 * with timing paused, times only the operator's apply, and reports input voxels per second.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "bench/VolumeBenchSupport.h"
#include "core/filters/GaussianFilter.h"
#include "core/filters/IsotropyFilter.h"
#include "core/filters/VolumeHistogramExpansion.h"
#include "core/filters/VolumeResize.h"
#include "core/foundation/Parallel.h"
#include "core/foundation/Vector.h"
#include "core/imaging/Image.h"
#include "core/imaging/ResizeXForm.h"

using namespace voxira;
using voxira::bench::cube;

namespace {

// Smooth blobs on a ramp, positive everywhere, at side 128 or 256.
const VoxelMatrix<double>& blobs(int side)
{
    const auto f = [](int i, int j, int k) {
        // The fmod term lies in [0, 7) and the exponential in (0, 1], so every voxel is above 1
        // and below 58; the peaks repeat every 32 voxels on each axis, centred where the index mod
        // 32 is 16.
        return 1.0 + std::fmod(i * 0.37 + j * 1.3 + k * 0.71, 7.0) +
               50.0 *
                   std::exp(-0.01 * ((i % 32 - 16) * (i % 32 - 16) + (j % 32 - 16) * (j % 32 - 16) +
                                     (k % 32 - 16) * (k % 32 - 16)));
    };
    // Both statics are in one function, so the first call builds both cubes whatever side it asks
    // for; any side other than 256 returns the 128 cube.
    static const VoxelMatrix<double> big = cube(256, f);
    static const VoxelMatrix<double> small = cube(128, f);
    return side == 256 ? big : small;
}

const VoxelMatrix<float>& floatBlobs(int side)
{
    const auto convert = [](const VoxelMatrix<double>& d) {
        VoxelMatrix<float> v(d.getRows(), d.getCols(), d.getPlanes());
        for (int k = 0; k < d.getPlanes(); ++k)
            for (int i = 0; i < d.getRows(); ++i)
                for (int j = 0; j < d.getCols(); ++j)
                    v(i, j, k) = static_cast<float>(d(i, j, k));
        return v;
    };
    // blobs(256) builds both double cubes, so the first call here also pays for them before
    // converting.
    static const VoxelMatrix<float> big = convert(blobs(256));
    static const VoxelMatrix<float> small = convert(blobs(128));
    return side == 256 ? big : small;
}

// Runs the in-place operation on a fresh copy of the input each iteration, at `threads`.
template <class T, class Op>
void runInPlaceAt(benchmark::State& state, int threads, const VoxelMatrix<T>& input, Op& op)
{
    // Declared before the loop, so it lives until the function returns and covers every timed
    // apply.
    ThreadCountScope scope(threads);
    VoxelMatrix<T> v;
    for (auto _ : state) {
        state.PauseTiming();
        // The operation changes v in place, so each iteration restores the original data and shape
        // from input, outside the timing.
        v = input;
        state.ResumeTiming();
        op.apply(v);
        benchmark::DoNotOptimize(v(0, 0, 0));
    }
    const double voxels =
        static_cast<double>(input.getRows()) * input.getCols() * input.getPlanes();
    // kIsIterationInvariantRate multiplies the value by the iteration count and divides by elapsed
    // time; at side 256 each iteration counts 16.777216 million voxels.
    state.counters["Mvoxel/s"] =
        benchmark::Counter(voxels * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

// Args: volume side, radius, threads.
void BM_IsotropyFilter(benchmark::State& state)
{
    IsotropyFilter<double> f;
    f.setRadius(static_cast<int>(state.range(1)));
    runInPlaceAt(state, static_cast<int>(state.range(2)), blobs(static_cast<int>(state.range(0))),
                 f);
}
// 2 sides × 3 radii × 2 thread counts make 12 runs.
BENCHMARK(BM_IsotropyFilter)
    ->ArgsProduct({{128, 256}, {1, 2, 3}, {1, 8}})
    ->Unit(benchmark::kMillisecond);

// Args: from side, to side, threads; nearest with the default prefilter.
void BM_VolumeResize(benchmark::State& state)
{
    const int to = static_cast<int>(state.range(1));
    VolumeResize<double> op;
    Vector<int> size(3);
    size[0] = size[1] = size[2] = to;
    op.setSize(size);
    runInPlaceAt(state, static_cast<int>(state.range(2)), blobs(static_cast<int>(state.range(0))),
                 op);
}
// The two ArgsProduct calls add to one list: 256 to 128 and 128 to 256, each at 1 and 8 threads,
// four runs in all.
BENCHMARK(BM_VolumeResize)
    ->ArgsProduct({{256}, {128}, {1, 8}})
    ->ArgsProduct({{128}, {256}, {1, 8}})
    ->Unit(benchmark::kMillisecond);

// Args: from side, to side, threads; linear without the prefilter.
void BM_VolumeResizeLinear(benchmark::State& state)
{
    const int to = static_cast<int>(state.range(1));
    VolumeResize<double> op;
    op.setMode(VolumeResize<double>::Linear);
    op.setPrefilter(false);
    Vector<int> size(3);
    size[0] = size[1] = size[2] = to;
    op.setSize(size);
    runInPlaceAt(state, static_cast<int>(state.range(2)), blobs(static_cast<int>(state.range(0))),
                 op);
}
BENCHMARK(BM_VolumeResizeLinear)
    ->ArgsProduct({{256}, {128}, {1, 8}})
    ->ArgsProduct({{128}, {256}, {1, 8}})
    ->Unit(benchmark::kMillisecond);

// Args: sigma, threads; doubles at side 256.
void BM_GaussianFilter(benchmark::State& state)
{
    GaussianFilter<double> f(static_cast<double>(state.range(0)));
    runInPlaceAt(state, static_cast<int>(state.range(1)), blobs(256), f);
}
BENCHMARK(BM_GaussianFilter)->ArgsProduct({{1, 2}, {1, 8}})->Unit(benchmark::kMillisecond);

// Args: side, threads; floats, sigma 2.
void BM_GaussianFilterFloat(benchmark::State& state)
{
    GaussianFilter<float> f(2.0f);
    runInPlaceAt(state, static_cast<int>(state.range(1)),
                 floatBlobs(static_cast<int>(state.range(0))), f);
}
BENCHMARK(BM_GaussianFilterFloat)->ArgsProduct({{128, 256}, {1, 8}})->Unit(benchmark::kMillisecond);

// Args: threads; floats at side 256 stretched to 0..255.
void BM_VolumeHistogramExpansion(benchmark::State& state)
{
    VolumeHistogramExpansion<float> op;
    op.setRange(0.0f, 255.0f);
    runInPlaceAt(state, static_cast<int>(state.range(0)), floatBlobs(256), op);
}
BENCHMARK(BM_VolumeHistogramExpansion)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// A 4096 x 4096 image of random bytes at depth 8 or 32.
const Image& bigImage(int depth)
{
    const auto make = [](int d) {
        Image image(4096, 4096, d);
        std::mt19937 engine(1);
        // getSize is taken as the byte count to fill, and each byte keeps only the low eight bits
        // of engine().
        const std::size_t bytes = static_cast<std::size_t>(image.getSize());
        for (std::size_t k = 0; k < bytes; ++k)
            image.getData()[k] = static_cast<unsigned char>(engine());
        return image;
    };
    static const Image grey = make(8);
    static const Image colour = make(32);
    // Only depth 8 picks the grey image; any other value returns the 32-bit one.
    return depth == 8 ? grey : colour;
}

// Args: depth, threads; 4096 x 4096 reduced to 1024 x 1024.
void BM_ReduceImage(benchmark::State& state)
{
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    const Image& source = bigImage(static_cast<int>(state.range(0)));
    ResizeXForm xform(ResizeXForm::Nearest);
    xform.setSize(1024, 1024);
    for (auto _ : state) {
        // A fresh result each iteration, so allocating the 1024 x 1024 output is part of the timed
        // cost.
        Image result;
        xform.apply(result, source);
        benchmark::DoNotOptimize(result.getData());
    }
}
BENCHMARK(BM_ReduceImage)->ArgsProduct({{8, 32}, {1, 8}})->Unit(benchmark::kMillisecond);

// Args: depth, threads; 7 halvings from 4096 x 4096, each level from the previous one.
void BM_HalvingChain(benchmark::State& state)
{
    constexpr int levels = 7;
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    const Image& source = bigImage(static_cast<int>(state.range(0)));
    ResizeXForm xform(ResizeXForm::Nearest);
    for (auto _ : state) {
        // The array lives for the whole iteration because each level reads the previous one
        // through current; seven halvings take 4096 down to 4096 / 2^7 = 32.
        Image chain[levels];
        const Image* current = &source;
        for (int k = 0; k < levels; ++k) {
            xform.halve(chain[k], *current);
            current = &chain[k];
        }
        benchmark::DoNotOptimize(chain[levels - 1].getData());
    }
}
BENCHMARK(BM_HalvingChain)->ArgsProduct({{8, 32}, {1, 8}})->Unit(benchmark::kMillisecond);

} // namespace
