#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/peer/PeerBenchSupport.h"
#include "core/filters/MaxFilter.h"
#include "core/filters/MeanFilter.h"
#include "core/filters/MedianFilter.h"
#include "core/filters/MinFilter.h"
#include "core/foundation/Parallel.h"
#include "core/imaging/Image.h"
#include "core/imaging/PixelMatrix.h"
#include "core/imaging/ResizeXForm.h"

using namespace voxira;

// The slice filters, the halving chain and the reduction of a slice against OpenCV, at 1 and
// 8 threads (ours in a ThreadCountScope, OpenCV by cv::setNumThreads; its parallel framework
// is in the context): 2048 x 2048 images of 0-255 values (4096 x 4096 for the chain and the
// reduction). Our median, maximum and minimum run on 16-bit matrices (the types they take)
// holding the 8-bit values, OpenCV's on the 8-bit image, its fastest path. Each pair is
// checked to agree before it is timed: equal where both define the result (the median's
// interior, every extreme), within the rounding where OpenCV rounds and we truncate (mean,
// halving). The reduction is not compared: ours is the workbench's (a box mean of radius
// 2, then nearest-neighbour sampling), OpenCV's the mean of 4 x 4 blocks.

namespace {

constexpr int side = 2048;
constexpr int chainSide = 4096;
constexpr int chainLevels = 7;
constexpr int reducedSide = 1024;

const PixelMatrix<unsigned short>& matrix16()
{
    static PixelMatrix<unsigned short> m;
    if (m.getRows() == 0) {
        m.setSize(side, side);
        std::mt19937 engine(2);
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j)
                m(i, j) = static_cast<unsigned short>(engine() & 0xff);
    }
    return m;
}

Image image8(int n)
{
    Image image(n, n, 8);
    std::mt19937 engine(1);
    for (int k = 0; k < image.getSize(); ++k)
        image.getData()[k] = static_cast<unsigned char>(engine());
    return image;
}

const Image& slice8()
{
    static const Image image = image8(side);
    return image;
}

const Image& chainSlice()
{
    static const Image image = image8(chainSide);
    return image;
}

cv::Mat toMat16(const PixelMatrix<unsigned short>& m)
{
    cv::Mat out(m.getRows(), m.getCols(), CV_16U);
    for (int i = 0; i < m.getRows(); ++i)
        for (int j = 0; j < m.getCols(); ++j)
            out.at<unsigned short>(i, j) = m(i, j);
    return out;
}

cv::Mat toMat8(const Image& image)
{
    cv::Mat out(image.getRows(), image.getCols(), CV_8U);
    for (int i = 0; i < image.getRows(); ++i)
        for (int j = 0; j < image.getCols(); ++j)
            out.at<unsigned char>(i, j) = image.getLines()[i][j];
    return out;
}

// The largest difference over the rows and columns at least `margin` from the edges.
int largestDifference(const PixelMatrix<unsigned short>& ours, const cv::Mat& peer, int margin)
{
    int d = 0;
    for (int i = margin; i < ours.getRows() - margin; ++i)
        for (int j = margin; j < ours.getCols() - margin; ++j)
            d = std::max(d, std::abs(int(ours(i, j)) - int(peer.at<unsigned short>(i, j))));
    return d;
}

int largestDifference(const Image& ours, const cv::Mat& peer, int margin)
{
    int d = 0;
    for (int i = margin; i < ours.getRows() - margin; ++i)
        for (int j = margin; j < ours.getCols() - margin; ++j)
            d = std::max(d,
                         std::abs(int(ours.getLines()[i][j]) - int(peer.at<unsigned char>(i, j))));
    return d;
}

void check(benchmark::State& state, int difference, int allowed)
{
    if (difference > allowed)
        state.SkipWithError(("results differ by " + std::to_string(difference)).c_str());
}

// Our filter on a fresh copy each iteration, the copy untimed. `threadArg`: the index of the
// thread count among the arguments (after the radius, if any).
template <class Filter> void oursOnMatrix(benchmark::State& state, int threadArg, Filter& f)
{
    ThreadCountScope scope(static_cast<int>(state.range(threadArg)));
    bench::CoreUse cores;
    for (auto _ : state) {
        state.PauseTiming();
        PixelMatrix<unsigned short> copy = matrix16();
        state.ResumeTiming();
        f.apply(copy);
        benchmark::DoNotOptimize(copy);
    }
    cores.report(state);
}

// The peer's body at the thread count of argument `threadArg`.
template <class Body> void timedPeer(benchmark::State& state, int threadArg, Body body)
{
    cv::setNumThreads(static_cast<int>(state.range(threadArg)));
    bench::CoreUse cores;
    for (auto _ : state)
        body();
    cores.report(state);
}

// --- the same values in 8 bits for OpenCV.

cv::Mat peerInput()
{
    cv::Mat m;
    toMat16(matrix16()).convertTo(m, CV_8U);
    return m;
}

// --- median.

void BM_Median(benchmark::State& state)
{
    const int r = static_cast<int>(state.range(0));
    MedianFilter<unsigned short> f;
    f.setRadius(r);
    PixelMatrix<unsigned short> ours = matrix16();
    f.apply(ours);
    cv::Mat peer;
    cv::medianBlur(peerInput(), peer, 2 * r + 1);
    peer.convertTo(peer, CV_16U);
    check(state, largestDifference(ours, peer, r), 0);
    oursOnMatrix(state, 1, f);
}

void BM_MedianOpenCv(benchmark::State& state)
{
    const int r = static_cast<int>(state.range(0));
    const cv::Mat in = peerInput();
    cv::Mat out;
    timedPeer(state, 1, [&] {
        cv::medianBlur(in, out, 2 * r + 1);
        benchmark::DoNotOptimize(out.data);
    });
}

// --- maximum and minimum: the clipped window everywhere.

cv::Mat box(int r)
{
    return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(2 * r + 1, 2 * r + 1));
}

template <class Filter> void extreme(benchmark::State& state, bool dilate)
{
    const int r = static_cast<int>(state.range(0));
    Filter f;
    f.setRadius(r);
    PixelMatrix<unsigned short> ours = matrix16();
    f.apply(ours);
    cv::Mat peer;
    if (dilate)
        cv::dilate(peerInput(), peer, box(r));
    else
        cv::erode(peerInput(), peer, box(r));
    peer.convertTo(peer, CV_16U);
    check(state, largestDifference(ours, peer, 0), 0);
    oursOnMatrix(state, 1, f);
}

void extremePeer(benchmark::State& state, bool dilate)
{
    const int r = static_cast<int>(state.range(0));
    const cv::Mat in = peerInput();
    const cv::Mat kernel = box(r);
    cv::Mat out;
    timedPeer(state, 1, [&] {
        if (dilate)
            cv::dilate(in, out, kernel);
        else
            cv::erode(in, out, kernel);
        benchmark::DoNotOptimize(out.data);
    });
}

void BM_Max(benchmark::State& s)
{
    extreme<MaxFilter<unsigned short>>(s, true);
}
void BM_MaxOpenCv(benchmark::State& s)
{
    extremePeer(s, true);
}
void BM_Min(benchmark::State& s)
{
    extreme<MinFilter<unsigned short>>(s, false);
}
void BM_MinOpenCv(benchmark::State& s)
{
    extremePeer(s, false);
}

// --- mean: 8-bit image; we truncate, OpenCV rounds.

void BM_Mean(benchmark::State& state)
{
    const int r = static_cast<int>(state.range(0));
    MeanFilter f;
    f.setRadius(r);
    Image ours = slice8();
    f.apply(ours);
    cv::Mat peer;
    cv::blur(toMat8(slice8()), peer, cv::Size(2 * r + 1, 2 * r + 1));
    check(state, largestDifference(ours, peer, r), 1);
    ThreadCountScope scope(static_cast<int>(state.range(1)));
    bench::CoreUse cores;
    for (auto _ : state) {
        state.PauseTiming();
        Image copy = slice8();
        state.ResumeTiming();
        f.apply(copy);
        benchmark::DoNotOptimize(copy.getData());
    }
    cores.report(state);
}

void BM_MeanOpenCv(benchmark::State& state)
{
    const int r = static_cast<int>(state.range(0));
    const cv::Mat in = toMat8(slice8());
    cv::Mat out;
    timedPeer(state, 1, [&] {
        cv::blur(in, out, cv::Size(2 * r + 1, 2 * r + 1));
        benchmark::DoNotOptimize(out.data);
    });
}

// --- the halving chain of the image server: 7 halvings of an 8-bit slice.

void BM_HalvingChain(benchmark::State& state)
{
    ResizeXForm xform(ResizeXForm::Nearest);
    {
        // Level by level: the peer halves our previous level (the roundings differ).
        Image level = chainSlice();
        int difference = 0;
        for (int k = 0; k < chainLevels; ++k) {
            cv::Mat peer;
            cv::resize(toMat8(level), peer, cv::Size(), 0.5, 0.5, cv::INTER_AREA);
            Image half;
            xform.halve(half, level);
            level.swap(half);
            difference = std::max(difference, largestDifference(level, peer, 0));
        }
        check(state, difference, 1);
    }
    const Image& source = chainSlice();
    ThreadCountScope scope(static_cast<int>(state.range(0)));
    bench::CoreUse cores;
    for (auto _ : state) {
        Image levels[chainLevels];
        const Image* current = &source;
        for (int k = 0; k < chainLevels; ++k) {
            xform.halve(levels[k], *current);
            current = &levels[k];
        }
        benchmark::DoNotOptimize(levels[chainLevels - 1].getData());
    }
    cores.report(state);
}

void BM_HalvingChainOpenCv(benchmark::State& state)
{
    const cv::Mat source = toMat8(chainSlice());
    timedPeer(state, 0, [&] {
        cv::Mat levels[chainLevels];
        const cv::Mat* current = &source;
        for (int k = 0; k < chainLevels; ++k) {
            cv::resize(*current, levels[k], cv::Size(), 0.5, 0.5, cv::INTER_AREA);
            current = &levels[k];
        }
        benchmark::DoNotOptimize(levels[chainLevels - 1].data);
    });
}

// --- a slice reduced to a quarter of its side, as the workbench fits a slice into a view.

void BM_Reduce(benchmark::State& state)
{
    const Image& source = chainSlice();
    MeanFilter mean;
    mean.setRadius(source.getCols() / (2 * reducedSide));
    ResizeXForm xform(ResizeXForm::Nearest);
    xform.setSize(reducedSide, reducedSide);
    ThreadCountScope scope(static_cast<int>(state.range(0)));
    bench::CoreUse cores;
    for (auto _ : state) {
        Image smoothed;
        mean.apply(smoothed, source);
        Image reduced;
        xform.apply(reduced, smoothed);
        benchmark::DoNotOptimize(reduced.getData());
    }
    cores.report(state);
}

void BM_ReduceOpenCv(benchmark::State& state)
{
    const cv::Mat source = toMat8(chainSlice());
    cv::Mat out;
    timedPeer(state, 0, [&] {
        cv::resize(source, out, cv::Size(reducedSide, reducedSide), 0, 0, cv::INTER_AREA);
        benchmark::DoNotOptimize(out.data);
    });
}

// The "Parallel framework" line of OpenCV's build information.
const bool frameworkNamed = [] {
    const std::string info = cv::getBuildInformation();
    const std::string key = "Parallel framework:";
    std::string framework = "unknown";
    const std::size_t at = info.find(key);
    if (at != std::string::npos) {
        const std::size_t begin = info.find_first_not_of(' ', at + key.size());
        framework = info.substr(begin, info.find('\n', begin) - begin);
    }
    benchmark::AddCustomContext("opencv_parallel_framework", framework);
    return true;
}();

} // namespace

#define VOXIRA_PEER_BENCHMARK(name, ...)                                                           \
    BENCHMARK(name)                                                                                \
        ->ArgNames({"r", "threads"})                                                               \
        ->ArgsProduct({{__VA_ARGS__}, {1, 8}})                                                     \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime()
#define VOXIRA_PEER_BENCHMARK_NO_RADIUS(name)                                                      \
    BENCHMARK(name)                                                                                \
        ->ArgName("threads")                                                                       \
        ->Arg(1)                                                                                   \
        ->Arg(8)                                                                                   \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->UseRealTime()

VOXIRA_PEER_BENCHMARK(BM_Median, 2, 5);
VOXIRA_PEER_BENCHMARK(BM_MedianOpenCv, 2, 5);
VOXIRA_PEER_BENCHMARK(BM_Max, 2, 5);
VOXIRA_PEER_BENCHMARK(BM_MaxOpenCv, 2, 5);
VOXIRA_PEER_BENCHMARK(BM_Min, 2, 5);
VOXIRA_PEER_BENCHMARK(BM_MinOpenCv, 2, 5);
VOXIRA_PEER_BENCHMARK(BM_Mean, 2, 5);
VOXIRA_PEER_BENCHMARK(BM_MeanOpenCv, 2, 5);
VOXIRA_PEER_BENCHMARK_NO_RADIUS(BM_HalvingChain);
VOXIRA_PEER_BENCHMARK_NO_RADIUS(BM_HalvingChainOpenCv);
VOXIRA_PEER_BENCHMARK_NO_RADIUS(BM_Reduce);
VOXIRA_PEER_BENCHMARK_NO_RADIUS(BM_ReduceOpenCv);
