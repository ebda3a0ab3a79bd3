/*
 * Times the library's square matrix product for float, double and int, and its matrix-vector
 * product, against a hand-written double loop. All of them use the same fixed entries from filled.
 * Each benchmark builds its operands once, outside the timed loop, and hands one entry of the
 * result to DoNotOptimize so the product is still computed.
 */
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "core/linalg/Matrix.h"

using namespace voxira;

namespace {

template <class T> Matrix<T> filled(int n)
{
    Matrix<T> m(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) m(i, j) = static_cast<T>((i * 7 + j * 3) % 11) / T(4);
    return m;
}

template <class T> void matrixProduct(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Matrix<T> a = filled<T>(n);
    const Matrix<T> b = filled<T>(n);
    for (auto _ : state) {
        Matrix<T> c = a * b;
        benchmark::DoNotOptimize(c(0, 0));
    }
}

// What one writes without a library: row-major arrays, the i-k-j loop order and sums in
// double, so that the compiler vectorises the innermost loop.
void plainDoubleProduct(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const std::size_t size = static_cast<std::size_t>(n);
    const Matrix<double> m = filled<double>(n);
    // Both operands copy the same matrix, as a * b does above where a and b are built alike.
    std::vector<double> a(size * size), b(size * size), c(size * size);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[i * size + j] = b[i * size + j] = m(i, j);
    for (auto _ : state) {
        for (std::size_t i = 0; i < size; ++i) {
            double* out = c.data() + i * size;
            // The output row is cleared on every pass because the k loop below only adds into it.
            for (std::size_t j = 0; j < size; ++j)
                out[j] = 0;
            for (std::size_t k = 0; k < size; ++k) {
                const double x = a[i * size + k];
                const double* row = b.data() + k * size;
                for (std::size_t j = 0; j < size; ++j)
                    out[j] += x * row[j];
            }
        }
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
}

template <class T> void matrixVectorProduct(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const Matrix<T> a = filled<T>(n);
    Vector<T> v(n);
    for (int i = 0; i < n; ++i) v[i] = static_cast<T>(i % 5);
    for (auto _ : state) {
        Vector<T> w = a * v;
        benchmark::DoNotOptimize(w[0]);
    }
}

} // namespace

BENCHMARK_TEMPLATE(matrixProduct, float)->Arg(4)->Arg(64)->Arg(256);
BENCHMARK_TEMPLATE(matrixProduct, double)->Arg(4)->Arg(64)->Arg(256);
BENCHMARK(plainDoubleProduct)->Arg(64)->Arg(256);
BENCHMARK_TEMPLATE(matrixProduct, int)->Arg(64)->Arg(256);
BENCHMARK_TEMPLATE(matrixVectorProduct, double)->Arg(64)->Arg(1024);
