/*
 * Times the singular value decomposition of a dense random matrix in two modes, with both factor
 * matrices requested and with neither, over the four shapes that shapes supplies. Each benchmark
 * builds its input once from seed 42 before the timed loop, so both modes decompose the same
 * matrices and only the call itself is measured.
 */
#include "core/linalg/Matrix.h"
#include "core/linalg/SquareMatrix.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

using namespace voxira;

namespace {

Matrix<double> randomMatrix(int n, int p, std::uint32_t seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    Matrix<double> m(n, p);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < p; ++j)
            m(i, j) = uniform(engine);
    return m;
}

// Singular values with both factors, as the rigid fits use it.
void svdWithFactors(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int p = static_cast<int>(state.range(1));
    const Matrix<double> a = randomMatrix(n, p, 42);
    // Declared once outside the loop, so every iteration writes its factors into the same two
    // objects.
    SquareMatrix<double> U, V;
    for (auto _ : state) {
        Vector<double> s = a.svd(&U, &V);
        benchmark::DoNotOptimize(s.getData());
        benchmark::ClobberMemory();
    }
}

// Singular values only.
void svdValues(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int p = static_cast<int>(state.range(1));
    const Matrix<double> a = randomMatrix(n, p, 42);
    for (auto _ : state) {
        Vector<double> s = a.svd(nullptr, nullptr);
        benchmark::DoNotOptimize(s.getData());
        benchmark::ClobberMemory();
    }
}

void shapes(benchmark::internal::Benchmark* b)
{
    // Three square sizes and one tall 1000 x 3 matrix; range(0) is the row count and range(1) the
    // column count.
    b->Args({3, 3})->Args({10, 10})->Args({100, 100})->Args({1000, 3});
}

} // namespace

BENCHMARK(svdWithFactors)->Apply(shapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(svdValues)->Apply(shapes)->Unit(benchmark::kMicrosecond);
