/*
 * Times component labelling, separable Gaussian filtering, and erosion and dilatation on cubic
 * volumes of side 128 or 256. Each test volume is built once as a function-local static, and its
 * 128 form is either the corner block of the 256 volume or built on its own; runInPlace from
 * VolumeBenchSupport applies each filter to it. Where the runs vary the thread count, it comes
 * from the last argument through ThreadCountScope.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "bench/VolumeBenchSupport.h"
#include "core/filters/ComponentLabelling.h"
#include "core/filters/SeparableFilter.h"
#include "core/filters/VoxelMatrixDilatation.h"
#include "core/filters/VoxelMatrixErosion.h"
#include "core/foundation/Parallel.h"

using namespace voxira;
using voxira::bench::cube;
using voxira::bench::runInPlace;

namespace {

constexpr int kSide = 256;

const VoxelMatrix<double>& randomForeground(int n)
{
    // Built on first use and then kept for every run; with seed 1, about 30 percent of the voxels
    // are foreground.
    static const VoxelMatrix<double> big = [] {
        std::mt19937 e(1u);
        std::bernoulli_distribution on(0.3);
        return cube(kSide, [&](int, int, int) { return on(e) ? 1.0 : 0.0; });
    }();
    // The small volume is the corner block from index 0 to 127 along each axis of the big one.
    static const VoxelMatrix<double> small = big.getBlock(0, 127, 0, 127, 0, 127);
    // Any side other than kSide gets the small volume.
    return n == kSide ? big : small;
}

// Eight balls of radius 40 (20 in the small cube) that touch here and there.
VoxelMatrix<double> blobs(int n)
{
    std::mt19937 e(2u);
    // The radius scales with the side: 40 for 256 and 20 for 128.
    const int r = n * 40 / kSide;
    // Each centre lies at least r from every face, so every ball fits inside the cube.
    std::uniform_int_distribution<int> centre(r, n - r - 1);
    std::vector<std::array<int, 3>> centres(8);
    for (auto& c : centres)
        c = {centre(e), centre(e), centre(e)};
    return cube(n, [&](int i, int j, int k) {
        for (const auto& c : centres) {
            const int di = i - c[0], dj = j - c[1], dk = k - c[2];
            // A voxel is foreground if it lies inside any ball, so overlapping balls join into one
            // component.
            if (di * di + dj * dj + dk * dk <= r * r) return 1.0;
        }
        return 0.0;
    });
}

const VoxelMatrix<double>& largeBlobs(int n)
{
    static const VoxelMatrix<double> big = blobs(kSide);
    // Unlike the other volumes, the small one is built by blobs(128) rather than cut from the big
    // one, so it holds eight whole balls.
    static const VoxelMatrix<double> small = blobs(128);
    return n == kSide ? big : small;
}

const VoxelMatrix<double>& ramp(int n)
{
    static const VoxelMatrix<double> big = cube(
        kSide, [](int i, int j, int k) { return std::fmod(i * 0.37 + j * 1.3 + k * 0.71, 255.0); });
    static const VoxelMatrix<double> small = big.getBlock(0, 127, 0, 127, 0, 127);
    return n == kSide ? big : small;
}

// The normalised Gaussian truncated at ceil(2 sigma): 5 taps for sigma 1, 9 for sigma 2.
Vector<double> gaussian(double sigma)
{
    // h is the half-width: sigma 1 gives h = 2 and 5 taps, sigma 2 gives h = 4 and 9 taps.
    const int h = static_cast<int>(std::ceil(2 * sigma));
    Vector<double> k(2 * h + 1);
    double sum = 0;
    for (int t = -h; t <= h; ++t)
        sum += k[t + h] = std::exp(-0.5 * t * t / (sigma * sigma));
    for (int t = 0; t < k.getSize(); ++t)
        k[t] /= sum;
    return k;
}

VoxelMatrix<double> element(int side, bool ball)
{
    // r is the centre index; for side 7, r = 3 and the centre is at (3, 3, 3).
    const int r = side / 2;
    VoxelMatrix<double> s(side, side, side);
    for (int k = 0; k < side; ++k)
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                const int d = (i - r) * (i - r) + (j - r) * (j - r) + (k - r) * (k - r);
                // The ball holds sqrt(r^2 - d) inside radius r and 0 outside, and the flat element
                // is all zeros; for side 7, the centre gets 3 and a neighbour at distance 1 gets
                // sqrt(8), about 2.83.
                s(i, j, k) = ball ? std::sqrt(std::max(0, r * r - d)) : 0.0;
            }
    return s;
}

// Args: volume side, threads.
void BM_LabellingRandom(benchmark::State& state)
{
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    ComponentLabelling<double> f;
    runInPlace(state, randomForeground(static_cast<int>(state.range(0))), f);
    // The counter reports the number of labels found by the last run.
    state.counters["labels"] = f.getNumLabels();
}
BENCHMARK(BM_LabellingRandom)->ArgsProduct({{128, kSide}, {1, 8}})->Unit(benchmark::kMillisecond);

void BM_LabellingBlobs(benchmark::State& state)
{
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    ComponentLabelling<double> f;
    runInPlace(state, largeBlobs(static_cast<int>(state.range(0))), f);
    state.counters["labels"] = f.getNumLabels();
}
BENCHMARK(BM_LabellingBlobs)->ArgsProduct({{128, kSide}, {1, 8}})->Unit(benchmark::kMillisecond);

// Arg: sigma (1 gives 5 taps, 2 gives 9).
void BM_SeparableGaussian(benchmark::State& state)
{
    SeparableFilter<double> f;
    const Vector<double> k = gaussian(static_cast<double>(state.range(0)));
    f.setKernelI(k);
    f.setKernelJ(k);
    f.setKernelK(k);
    runInPlace(state, ramp(kSide), f);
    // The counter records the tap count, 5 or 9.
    state.counters["taps"] = k.getSize();
}
BENCHMARK(BM_SeparableGaussian)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Args: element side, ball (1) or flat (0), volume side, threads.
template <class Op> void morphology(benchmark::State& state)
{
    ThreadCountScope scope(static_cast<int>(state.range(3)));
    Op op;
    // The first argument gives the element side and the second chooses between a ball and a flat
    // element.
    op.setStructElt(element(static_cast<int>(state.range(0)), state.range(1) != 0));
    runInPlace(state, ramp(static_cast<int>(state.range(2))), op);
}

void BM_Erosion(benchmark::State& state)
{
    morphology<VoxelMatrixErosion<double>>(state);
}
void BM_Dilatation(benchmark::State& state)
{
    morphology<VoxelMatrixDilatation<double>>(state);
}
// The first product gives a flat 3-wide element on both volume sizes, four runs; the second gives
// a 7-wide ball on the small volume only, two runs.
BENCHMARK(BM_Erosion)
    ->ArgsProduct({{3}, {0}, {128, kSide}, {1, 8}})
    ->ArgsProduct({{7}, {1}, {128}, {1, 8}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dilatation)
    ->ArgsProduct({{3}, {0}, {128, kSide}, {1, 8}})
    ->ArgsProduct({{7}, {1}, {128}, {1, 8}})
    ->Unit(benchmark::kMillisecond);

} // namespace
