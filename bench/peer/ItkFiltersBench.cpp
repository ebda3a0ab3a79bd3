#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include <itkConnectedComponentImageFilter.h>
#include <itkDiscreteGaussianImageFilter.h>
#include <itkFlatStructuringElement.h>
#include <itkGrayscaleDilateImageFilter.h>
#include <itkGrayscaleErodeImageFilter.h>
#include <itkImage.h>
#include <itkMedianImageFilter.h>
#include <itkMultiThreaderBase.h>

#include "bench/MarchingCubesBenchSupport.h"
#include "bench/peer/PeerBenchSupport.h"
#include "core/filters/ComponentLabelling.h"
#include "core/filters/GaussianFilter.h"
#include "core/filters/MaxFilter.h"
#include "core/filters/MedianFilter.h"
#include "core/filters/MinFilter.h"
#include "core/foundation/Parallel.h"

using namespace voxira;

// The volume filters against ITK on 256^3 volumes, at 1 and 8 threads: ours in a
// ThreadCountScope, ITK with that many threads and work units. The float filters run on the
// sphere with noise of the isosurface comparison, the labelling on a random mask with a
// quarter of the voxels set. ITK's image has x along our columns, y along our rows and z
// along our planes. Before a pair is timed the two results are compared: equal for the
// extremes (up to a few ulps where ITK is off) and the median (away from the border, which
// ours keeps); the same components, numbered in another order, for the labelling; within 1%
// of the range for the Gaussian, whose kernels differ (ours a sampled Gaussian cut at
// 2 sigma, ITK's the discrete one with the error bound chosen to cut it at the same width).

namespace {

using FloatImage = itk::Image<float, 3>;
using MaskImage = itk::Image<unsigned char, 3>;
using LabelImage = itk::Image<unsigned int, 3>;

constexpr int n = bench::mcSide;
constexpr int extremeRadius = 2;
constexpr int medianRadius = 1;
constexpr double sigma = 2;

const VoxelMatrix<float>& volume()
{
    return bench::peerVolume(0);
}

// A quarter of the voxels set, the same for every run.
const VoxelMatrix<int>& mask()
{
    static const VoxelMatrix<int> m = [] {
        VoxelMatrix<int> v(n, n, n);
        unsigned int state = 4321;
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    state = state * 1664525u + 1013904223u;
                    v(i, j, k) = (state >> 30) == 0 ? 1 : 0;
                }
        return v;
    }();
    return m;
}

template <class Image, class T> typename Image::Pointer toItk(const VoxelMatrix<T>& v)
{
    auto image = Image::New();
    typename Image::SizeType size;
    size[0] = static_cast<itk::SizeValueType>(v.getCols());
    size[1] = static_cast<itk::SizeValueType>(v.getRows());
    size[2] = static_cast<itk::SizeValueType>(v.getPlanes());
    typename Image::RegionType region;
    region.SetSize(size);
    image->SetRegions(region);
    image->Allocate();
    auto* out = image->GetBufferPointer();
    for (int k = 0; k < v.getPlanes(); ++k)
        for (int i = 0; i < v.getRows(); ++i)
            for (int j = 0; j < v.getCols(); ++j)
                *out++ = static_cast<typename Image::PixelType>(v(i, j, k));
    return image;
}

const FloatImage::Pointer& itkVolume()
{
    static const FloatImage::Pointer image = toItk<FloatImage>(volume());
    return image;
}

const MaskImage::Pointer& itkMask()
{
    static const MaskImage::Pointer image = toItk<MaskImage>(mask());
    return image;
}

// The largest difference over the voxels at least `margin` from every face.
template <class T, class Image>
double largestDifference(const VoxelMatrix<T>& ours, const Image* peer, int margin)
{
    const auto* p = peer->GetBufferPointer();
    double d = 0;
    for (int k = 0; k < ours.getPlanes(); ++k)
        for (int i = 0; i < ours.getRows(); ++i)
            for (int j = 0; j < ours.getCols(); ++j, ++p) {
                if (std::min({k, i, j}) < margin ||
                    std::max({k - ours.getPlanes(), i - ours.getRows(), j - ours.getCols()}) >=
                        -margin)
                    continue;
                d = std::max(d, std::abs(double(ours(i, j, k)) - double(*p)));
            }
    return d;
}

// The voxels at which two labellings with `count` labels do not make the same components
// (ITK numbers them in another order).
long long partitionMismatches(const VoxelMatrix<int>& ours, const LabelImage* peer, int count)
{
    std::vector<long long> toPeer(count + 1, -1), toOurs(count + 1, -1);
    const unsigned int* p = peer->GetBufferPointer();
    long long mismatches = 0;
    for (int k = 0; k < ours.getPlanes(); ++k)
        for (int i = 0; i < ours.getRows(); ++i)
            for (int j = 0; j < ours.getCols(); ++j, ++p) {
                const long long a = ours(i, j, k), b = *p;
                if (a < 0 || a > count || b > count) {
                    ++mismatches;
                    continue;
                }
                if (toPeer[a] < 0 && toOurs[b] < 0) {
                    toPeer[a] = b;
                    toOurs[b] = a;
                }
                if (toPeer[a] != b || toOurs[b] != a) ++mismatches;
            }
    return mismatches;
}

bool agree(benchmark::State& state, double difference, double allowed)
{
    if (difference <= allowed) return true;
    state.SkipWithError(("results differ by " + std::to_string(difference)).c_str());
    return false;
}

// The difference is computed once for the benchmark (one per lambda type), at its first
// thread count.
template <class Difference>
bool agreeOnce(benchmark::State& state, Difference difference, double allowed)
{
    static const double d = difference();
    return agree(state, d, allowed);
}

// ITK's thread setting: the default for the filters made from now on (and their inner
// filters), and the work units of the given one.
void itkThreads(int threads)
{
    itk::MultiThreaderBase::SetGlobalDefaultNumberOfThreads(
        static_cast<itk::ThreadIdType>(threads));
}

template <class Filter> void itkThreads(Filter* filter, int threads)
{
    filter->SetNumberOfWorkUnits(static_cast<itk::ThreadIdType>(threads));
}

// Runs ours in place on a fresh copy each iteration, the copy untimed.
template <class Op, class T>
void runOurs(benchmark::State& state, Op& op, const VoxelMatrix<T>& input)
{
    ThreadCountScope scope(static_cast<int>(state.range(0)));
    VoxelMatrix<T> v;
    bench::CoreUse cores;
    for (auto _ : state) {
        state.PauseTiming();
        v = input;
        state.ResumeTiming();
        op.apply(v);
        benchmark::DoNotOptimize(v(0, 0, 0));
    }
    cores.report(state);
}

// Makes the ITK filter afresh each iteration (make(threads) sets its input and parameters)
// and updates it.
template <class Make> void runPeer(benchmark::State& state, Make make)
{
    const int threads = static_cast<int>(state.range(0));
    itkThreads(threads);
    bench::CoreUse cores;
    for (auto _ : state) {
        auto filter = make(threads);
        filter->Update();
        benchmark::DoNotOptimize(filter->GetOutput()->GetBufferPointer());
    }
    cores.report(state);
}

// --- Gaussian, sigma 2.

auto itkGaussian(int threads)
{
    using Filter = itk::DiscreteGaussianImageFilter<FloatImage, FloatImage>;
    auto f = Filter::New();
    f->SetInput(itkVolume());
    f->SetVariance(sigma * sigma);
    // Sums to 0.92 at half-width 3 and 0.97 at 4: cut at 4 = ceil(2 sigma), as ours.
    f->SetMaximumError(0.05);
    f->SetUseImageSpacingOff();
    itkThreads(f.GetPointer(), threads);
    return f;
}

void BM_Gaussian(benchmark::State& state)
{
    GaussianFilter<float> f(static_cast<float>(sigma));
    const Vector<float> range = volume().range();
    const auto difference = [&] {
        VoxelMatrix<float> ours = volume();
        f.apply(ours);
        auto peer = itkGaussian(1);
        peer->Update();
        return largestDifference(ours, peer->GetOutput(), 4);
    };
    if (!agreeOnce(state, difference, 0.01 * (range[1] - range[0]))) return;
    runOurs(state, f, volume());
}

void BM_GaussianItk(benchmark::State& state)
{
    runPeer(state, itkGaussian);
}

// --- median, radius 1.

auto itkMedian(int threads)
{
    using Filter = itk::MedianImageFilter<FloatImage, FloatImage>;
    auto f = Filter::New();
    f->SetInput(itkVolume());
    f->SetRadius(medianRadius);
    itkThreads(f.GetPointer(), threads);
    return f;
}

void BM_Median3D(benchmark::State& state)
{
    MedianFilter<float> f;
    f.setRadius(medianRadius);
    const auto difference = [&] {
        VoxelMatrix<float> ours = volume();
        f.apply(ours);
        auto peer = itkMedian(1);
        peer->Update();
        return largestDifference(ours, peer->GetOutput(), medianRadius);
    };
    if (!agreeOnce(state, difference, 0)) return;
    runOurs(state, f, volume());
}

void BM_Median3DItk(benchmark::State& state)
{
    runPeer(state, itkMedian);
}

// --- maximum and minimum over a box of radius 2, clipped at the faces.

using Box = itk::FlatStructuringElement<3>;

Box box()
{
    Box::RadiusType radius;
    radius.Fill(extremeRadius);
    return Box::Box(radius);
}

template <bool Dilate> auto itkExtreme(int threads)
{
    using Filter =
        std::conditional_t<Dilate, itk::GrayscaleDilateImageFilter<FloatImage, FloatImage, Box>,
                           itk::GrayscaleErodeImageFilter<FloatImage, FloatImage, Box>>;
    auto f = Filter::New();
    f->SetInput(itkVolume());
    f->SetKernel(box());
    itkThreads(f.GetPointer(), threads);
    return f;
}

template <class Filter, bool Dilate> void extreme(benchmark::State& state)
{
    Filter f;
    f.setRadius(extremeRadius);
    const auto difference = [&] {
        VoxelMatrix<float> ours = volume();
        f.apply(ours);
        auto peer = itkExtreme<Dilate>(1);
        peer->Update();
        return largestDifference(ours, peer->GetOutput(), 0);
    };
    // ITK's anchor path is a few ulps off the exact extreme at some voxels.
    const Vector<float> range = volume().range();
    if (!agreeOnce(state, difference, 1e-6 * (range[1] - range[0]))) return;
    runOurs(state, f, volume());
}

void BM_Max3D(benchmark::State& state)
{
    extreme<MaxFilter<float>, true>(state);
}
void BM_Max3DItk(benchmark::State& state)
{
    runPeer(state, itkExtreme<true>);
}
void BM_Min3D(benchmark::State& state)
{
    extreme<MinFilter<float>, false>(state);
}
void BM_Min3DItk(benchmark::State& state)
{
    runPeer(state, itkExtreme<false>);
}

// --- labelling, 6-connected.

auto itkLabelling(int threads)
{
    using Filter = itk::ConnectedComponentImageFilter<MaskImage, LabelImage>;
    auto f = Filter::New();
    f->SetInput(itkMask());
    f->FullyConnectedOff();
    itkThreads(f.GetPointer(), threads);
    return f;
}

void BM_Labelling3D(benchmark::State& state)
{
    ComponentLabelling<int> f;
    const auto difference = [&] {
        VoxelMatrix<int> ours = mask();
        f.apply(ours);
        auto peer = itkLabelling(1);
        peer->Update();
        if (static_cast<std::size_t>(f.getNumLabels()) != peer->GetObjectCount())
            return double(f.getNumLabels()) - double(peer->GetObjectCount());
        return double(partitionMismatches(ours, peer->GetOutput(), f.getNumLabels()));
    };
    if (!agreeOnce(state, difference, 0)) return;
    runOurs(state, f, mask());
    state.counters["components"] = f.getNumLabels();
}

void BM_Labelling3DItk(benchmark::State& state)
{
    runPeer(state, itkLabelling);
}

} // namespace

#define VOXIRA_PEER_BENCHMARK(name)                                                                \
    BENCHMARK(name)                                                                                \
        ->ArgName("threads")                                                                       \
        ->Arg(1)                                                                                   \
        ->Arg(8)                                                                                   \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime()

VOXIRA_PEER_BENCHMARK(BM_Gaussian);
VOXIRA_PEER_BENCHMARK(BM_GaussianItk);
VOXIRA_PEER_BENCHMARK(BM_Median3D);
VOXIRA_PEER_BENCHMARK(BM_Median3DItk);
VOXIRA_PEER_BENCHMARK(BM_Max3D);
VOXIRA_PEER_BENCHMARK(BM_Max3DItk);
VOXIRA_PEER_BENCHMARK(BM_Min3D);
VOXIRA_PEER_BENCHMARK(BM_Min3DItk);
VOXIRA_PEER_BENCHMARK(BM_Labelling3D);
VOXIRA_PEER_BENCHMARK(BM_Labelling3DItk);
