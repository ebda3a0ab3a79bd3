#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "core/filters/MaxFilter.h"
#include "core/filters/MeanFilter.h"
#include "core/filters/MedianFilter.h"
#include "core/filters/MinFilter.h"
#include "core/imaging/Image.h"
#include "core/imaging/PixelMatrix.h"
#include "core/imaging/ResizeXForm.h"

using namespace voxira;

// The slice filters and the halving chain against OpenCV on one core: 2048 x 2048 images of
// 0-255 values (4096 x 4096 for the chain). Each pair is checked to agree before it is timed:
// equal where both define the result (the median's interior, every extreme), within the
// rounding where OpenCV rounds and we truncate (mean, halving). Run with
// --benchmark_filter and taskset -c N; the ratio is the peer's time over ours.

namespace {

constexpr int side = 2048;
constexpr int chainSide = 4096;
constexpr int chainLevels = 7;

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

template <class Filter> void oursOnMatrix(benchmark::State& state, Filter& f)
{
    for (auto _ : state) {
        state.PauseTiming();
        PixelMatrix<unsigned short> copy = matrix16();
        state.ResumeTiming();
        f.apply(copy);
        benchmark::DoNotOptimize(copy);
    }
}

// --- median: 16-bit samples; OpenCV takes 16 bits up to 5 x 5 and 8 bits beyond.

cv::Mat peerMedianInput(int r)
{
    cv::Mat m = toMat16(matrix16());
    if (r > 2) m.convertTo(m, CV_8U);
    return m;
}

void BM_Median(benchmark::State& state)
{
    const int r = static_cast<int>(state.range(0));
    MedianFilter<unsigned short> f;
    f.setRadius(r);
    PixelMatrix<unsigned short> ours = matrix16();
    f.apply(ours);
    cv::Mat peer;
    cv::medianBlur(peerMedianInput(r), peer, 2 * r + 1);
    if (r > 2) peer.convertTo(peer, CV_16U);
    check(state, largestDifference(ours, peer, r), 0);
    oursOnMatrix(state, f);
}

void BM_MedianOpenCv(benchmark::State& state)
{
    const int r = static_cast<int>(state.range(0));
    const cv::Mat in = peerMedianInput(r);
    cv::Mat out;
    for (auto _ : state) {
        cv::medianBlur(in, out, 2 * r + 1);
        benchmark::DoNotOptimize(out.data);
    }
}

// --- maximum and minimum: 16-bit samples, the clipped window everywhere.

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
        cv::dilate(toMat16(matrix16()), peer, box(r));
    else
        cv::erode(toMat16(matrix16()), peer, box(r));
    check(state, largestDifference(ours, peer, 0), 0);
    oursOnMatrix(state, f);
}

void extremePeer(benchmark::State& state, bool dilate)
{
    const int r = static_cast<int>(state.range(0));
    const cv::Mat in = toMat16(matrix16());
    const cv::Mat kernel = box(r);
    cv::Mat out;
    for (auto _ : state) {
        if (dilate)
            cv::dilate(in, out, kernel);
        else
            cv::erode(in, out, kernel);
        benchmark::DoNotOptimize(out.data);
    }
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
    for (auto _ : state) {
        state.PauseTiming();
        Image copy = slice8();
        state.ResumeTiming();
        f.apply(copy);
        benchmark::DoNotOptimize(copy.getData());
    }
}

void BM_MeanOpenCv(benchmark::State& state)
{
    const int r = static_cast<int>(state.range(0));
    const cv::Mat in = toMat8(slice8());
    cv::Mat out;
    for (auto _ : state) {
        cv::blur(in, out, cv::Size(2 * r + 1, 2 * r + 1));
        benchmark::DoNotOptimize(out.data);
    }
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
    for (auto _ : state) {
        Image levels[chainLevels];
        const Image* current = &source;
        for (int k = 0; k < chainLevels; ++k) {
            xform.halve(levels[k], *current);
            current = &levels[k];
        }
        benchmark::DoNotOptimize(levels[chainLevels - 1].getData());
    }
}

void BM_HalvingChainOpenCv(benchmark::State& state)
{
    const cv::Mat source = toMat8(chainSlice());
    for (auto _ : state) {
        cv::Mat levels[chainLevels];
        const cv::Mat* current = &source;
        for (int k = 0; k < chainLevels; ++k) {
            cv::resize(*current, levels[k], cv::Size(), 0.5, 0.5, cv::INTER_AREA);
            current = &levels[k];
        }
        benchmark::DoNotOptimize(levels[chainLevels - 1].data);
    }
}

// One core for OpenCV, as for us.
const bool singleThreaded = [] {
    cv::setNumThreads(0);
    return true;
}();

} // namespace

BENCHMARK(BM_Median)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedianOpenCv)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Max)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaxOpenCv)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Min)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinOpenCv)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mean)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeanOpenCv)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalvingChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HalvingChainOpenCv)->Unit(benchmark::kMillisecond);
