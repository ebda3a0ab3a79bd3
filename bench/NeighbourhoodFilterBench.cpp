#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "core/filters/ColormapExpansion.h"
#include "core/filters/MaxFilter.h"
#include "core/filters/MeanFilter.h"
#include "core/filters/MedianFilter.h"
#include "core/filters/MinFilter.h"
#include "core/filters/SumFilter.h"
#include "core/imaging/Image.h"

using namespace voxira;

// Each filter on a 2048 x 2048 image of 8-bit and of 16-bit samples and on a 256^3 float
// volume, for half-widths 1 to 3; the rate is reported as megavoxels per second.

namespace {

constexpr int side2D = 2048;
constexpr int side3D = 256;

Image randomImage(int depth)
{
    Image image(side2D, side2D, depth);
    std::mt19937 engine(1);
    for (int k = 0; k < image.getSize(); ++k)
        image.getData()[k] = static_cast<unsigned char>(engine());
    return image;
}

// Samples of `bits` bits (8 or 16) in the matrix filters' 16-bit type.
const PixelMatrix<unsigned short>& randomMatrix(int bits)
{
    static PixelMatrix<unsigned short> matrices[2];
    PixelMatrix<unsigned short>& m = matrices[bits == 16];
    if (m.getRows() == 0) {
        m.setSize(side2D, side2D);
        std::mt19937 engine(2);
        for (int i = 0; i < side2D; ++i)
            for (int j = 0; j < side2D; ++j)
                m(i, j) = static_cast<unsigned short>(engine() & (bits == 16 ? 0xffff : 0xff));
    }
    return m;
}

const VoxelMatrix<float>& randomVolume()
{
    static VoxelMatrix<float> v;
    if (v.getPlanes() == 0) {
        v.setSize(side3D, side3D, side3D);
        std::mt19937 engine(3);
        std::uniform_real_distribution<float> d(0.0f, 1000.0f);
        for (int k = 0; k < side3D; ++k)
            for (int i = 0; i < side3D; ++i)
                for (int j = 0; j < side3D; ++j)
                    v(i, j, k) = d(engine);
    }
    return v;
}

void reportRate(benchmark::State& state, double voxels)
{
    state.counters["Mvoxel/s"] =
        benchmark::Counter(voxels * 1e-6 * state.iterations(), benchmark::Counter::kIsRate);
}

// A fresh copy per iteration (not timed), filtered in place.
template <class Filter, class Data>
void run(benchmark::State& state, Filter& f, const Data& data, double voxels)
{
    for (auto _ : state) {
        state.PauseTiming();
        Data copy = data;
        state.ResumeTiming();
        f.apply(copy);
        benchmark::DoNotOptimize(copy);
    }
    reportRate(state, voxels);
}

constexpr double pixels = double(side2D) * side2D;
constexpr double voxels = double(side3D) * side3D * side3D;

void BM_Mean8(benchmark::State& state)
{
    MeanFilter f;
    f.setRadius(static_cast<int>(state.range(0)));
    run(state, f, randomImage(8), pixels);
}

void BM_Mean16(benchmark::State& state)
{
    MeanFilter f;
    f.setRadius(static_cast<int>(state.range(0)));
    run(state, f, randomImage(16), pixels);
}

void BM_ColormapExpansion(benchmark::State& state)
{
    Image image = randomImage(8);
    image.setGreyColormap(256);
    ColormapExpansion f;
    f.setTargetDepth(static_cast<int>(state.range(0)));
    run(state, f, image, pixels);
}

template <template <class> class F> void matrixCase(benchmark::State& state, int bits)
{
    F<unsigned short> f;
    f.setRadius(static_cast<int>(state.range(0)));
    run(state, f, randomMatrix(bits), pixels);
}

template <template <class> class F> void volumeCase(benchmark::State& state)
{
    F<float> f;
    f.setRadius(static_cast<int>(state.range(0)));
    run(state, f, randomVolume(), voxels);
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

BENCHMARK(BM_Mean8)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mean16)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColormapExpansion)->Arg(8)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Median8)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Median16)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedianVolume)->DenseRange(1, 3)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Max8)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Max16)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaxVolume)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Min8)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Min16)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinVolume)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sum8)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sum16)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumVolume)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);
