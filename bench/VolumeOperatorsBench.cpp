#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/VolumeBenchSupport.h"
#include "core/filters/GaussianFilter.h"
#include "core/filters/IsotropyFilter.h"
#include "core/filters/VolumeResize.h"
#include "core/foundation/Vector.h"

using namespace voxira;
using voxira::bench::cube;
using voxira::bench::runInPlace;

namespace {

// Smooth blobs on a ramp, positive everywhere, at side 128 or 256.
const VoxelMatrix<double>& blobs(int side)
{
    const auto f = [](int i, int j, int k) {
        return 1.0 + std::fmod(i * 0.37 + j * 1.3 + k * 0.71, 7.0) +
               50.0 *
                   std::exp(-0.01 * ((i % 32 - 16) * (i % 32 - 16) + (j % 32 - 16) * (j % 32 - 16) +
                                     (k % 32 - 16) * (k % 32 - 16)));
    };
    static const VoxelMatrix<double> big = cube(256, f);
    static const VoxelMatrix<double> small = cube(128, f);
    return side == 256 ? big : small;
}

// Args: volume side, radius.
void BM_IsotropyFilter(benchmark::State& state)
{
    IsotropyFilter<double> f;
    f.setRadius(static_cast<int>(state.range(1)));
    runInPlace(state, blobs(static_cast<int>(state.range(0))), f);
}
BENCHMARK(BM_IsotropyFilter)->ArgsProduct({{128, 256}, {1, 2, 3}})->Unit(benchmark::kMillisecond);

// Args: from side, to side; nearest with the default prefilter.
void BM_VolumeResize(benchmark::State& state)
{
    const int to = static_cast<int>(state.range(1));
    VolumeResize<double> op;
    Vector<int> size(3);
    size[0] = size[1] = size[2] = to;
    op.setSize(size);
    runInPlace(state, blobs(static_cast<int>(state.range(0))), op);
}
BENCHMARK(BM_VolumeResize)->Args({256, 128})->Args({128, 256})->Unit(benchmark::kMillisecond);

// Arg: sigma.
void BM_GaussianFilter(benchmark::State& state)
{
    GaussianFilter<double> f(static_cast<double>(state.range(0)));
    runInPlace(state, blobs(256), f);
}
BENCHMARK(BM_GaussianFilter)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
