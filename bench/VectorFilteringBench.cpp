/*
 * Times four Vector<float> operations on synthetic image rows: correlation with a seven-tap kernel
 * with and without a mask, a histogram, and a cumulative sum. The helpers build every input before
 * the timed loop, and items processed counts input samples, so runs of different lengths compare
 * per sample.
 */
#include <benchmark/benchmark.h>

#include "core/foundation/Vector.h"

using namespace voxira;

namespace {

// A row of an image: n samples with a repeating ramp, and a mask that selects two thirds.
Vector<float> row(int n)
{
    Vector<float> v(n);
    // Values cycle through 0..96, so n = 1024 holds ten full ramps and part of an eleventh.
    for (int i = 0; i < n; ++i) v[i] = static_cast<float>(i % 97);
    return v;
}

Vector<float> mask(int n)
{
    Vector<float> m(n);
    for (int i = 0; i < n; ++i) m[i] = (i % 3 == 0) ? 0.0f : 1.0f;
    return m;
}

Vector<float> kernel(int length)
{
    Vector<float> k(length);
    // Each tap is 1/length, so the taps sum to 1; for length 7 each is about 0.1429.
    for (int i = 0; i < length; ++i) k[i] = 1.0f / static_cast<float>(length);
    return k;
}

void BM_CorrPlain(benchmark::State& state)
{
    const Vector<float> x = row(static_cast<int>(state.range(0)));
    const Vector<float> k = kernel(7);
    for (auto _ : state) benchmark::DoNotOptimize(x.corr(k));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CorrPlain)->Arg(1024)->Arg(65536);

void BM_CorrMasked(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Vector<float> x = row(n);
    const Vector<float> m = mask(n);
    const Vector<float> k = kernel(7);
    for (auto _ : state) benchmark::DoNotOptimize(x.corr(k, m));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CorrMasked)->Arg(1024)->Arg(65536);

void BM_Histogram(benchmark::State& state)
{
    const Vector<float> x = row(65536);
    const int bins = static_cast<int>(state.range(0));
    // The step is 97 / bins, so bins times step spans 0..97 and covers the whole ramp; with 16
    // bins the step is 6.0625.
    for (auto _ : state) benchmark::DoNotOptimize(x.histogram(0.0f, 97.0f / bins, bins));
    state.SetItemsProcessed(state.iterations() * 65536);
}
BENCHMARK(BM_Histogram)->Arg(16)->Arg(256);

void BM_Cumsum(benchmark::State& state)
{
    const Vector<float> x = row(65536);
    for (auto _ : state) benchmark::DoNotOptimize(x.cumsum());
    state.SetItemsProcessed(state.iterations() * 65536);
}
BENCHMARK(BM_Cumsum);

} // namespace
