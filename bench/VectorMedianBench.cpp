/*
 * Compares Vector<double>::median with a hand-written std::nth_element median on the same uniform
 * random data from seed 7. The sizes 1000 and 1000000 are even and 1000001 is odd, so both the
 * averaging branch and the single-middle branch are timed.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "core/foundation/Vector.h"

using namespace voxira;

namespace {

Vector<double> randomVector(int n, std::uint32_t seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> uniform(-1000.0, 1000.0);
    Vector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = uniform(engine);
    return v;
}

void median(benchmark::State& state)
{
    const Vector<double> v = randomVector(static_cast<int>(state.range(0)), 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(v.median());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same median with the standard library: a copy, nth_element, and for an even count the
// largest element below the upper middle.
void medianWithNthElement(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Vector<double> v = randomVector(n, 7);
    for (auto _ : state) {
        // The copy is inside the timed loop because nth_element reorders its range, so it is part
        // of the cost compared.
        std::vector<double> w(v.getData(), v.getData() + n);
        const auto middle = w.begin() + n / 2;
        std::nth_element(w.begin(), middle, w.end());
        double m = *middle;
        // After nth_element no element before middle is larger than it, so that half's maximum is
        // the lower middle; for n = 4, middle is index 2 and m averages it with the larger of
        // indices 0 and 1.
        if (n % 2 == 0) m = (*std::max_element(w.begin(), middle) + m) * 0.5;
        benchmark::DoNotOptimize(m);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(median)->Arg(1000)->Arg(1000000)->Arg(1000001);
BENCHMARK(medianWithNthElement)->Arg(1000)->Arg(1000000)->Arg(1000001);
