/*
 * Times SquareMatrix's determinant, inverse and Jacobi eigen-decomposition, and its cyclic
 * tridiagonal solve, at several orders. Each input is built before the loop, so only the operation
 * is timed.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "core/linalg/SquareMatrix.h"

using namespace voxira;

namespace {
// A diagonally dominant symmetric matrix of order n with a fixed seed.
SquareMatrix<double> sample(int n)
{
    // The fixed seed makes every call with the same n return the same matrix.
    std::mt19937 engine(17);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    SquareMatrix<double> m(n);
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j) m(i, j) = m(j, i) = u(engine) + (i == j ? n : 0.0);
    return m;
}

void BM_Determinant(benchmark::State& state)
{
    const SquareMatrix<double> m = sample(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(m.determinant());
}
BENCHMARK(BM_Determinant)->Arg(3)->Arg(4)->Arg(64)->Arg(256);

void BM_Inverse(benchmark::State& state)
{
    const SquareMatrix<double> m = sample(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(m.inverse());
}
BENCHMARK(BM_Inverse)->Arg(4)->Arg(64)->Arg(256);

void BM_EigenJacobi(benchmark::State& state)
{
    const SquareMatrix<double> m = sample(static_cast<int>(state.range(0)));
    Vector<double> values;
    SquareMatrix<double> vectors;
    for (auto _ : state) {
        m.eigenJacobi(values, vectors, true);
        benchmark::DoNotOptimize(values.getData());
    }
}
BENCHMARK(BM_EigenJacobi)->Arg(3)->Arg(4)->Arg(32)->Arg(128);

void BM_CyclicTridiagSolve(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    // The super- and sub-diagonals have n - 1 entries.
    Vector<double> d(n), u(n - 1), l(n - 1), b(n), x(n);
    for (int i = 0; i < n; ++i) {
        d[i] = 3.0;
        b[i] = 1.0 + i % 7;
        if (i + 1 < n) u[i] = l[i] = -1.0;
    }
    for (auto _ : state) {
        // x is refilled from b each iteration, so every solve starts from the same right-hand
        // side.
        x = b;
        SquareMatrix<double>::cyclicTridiagSolve(x, d, u, l, -1.0, -1.0);
        benchmark::DoNotOptimize(x.getData());
    }
}
BENCHMARK(BM_CyclicTridiagSolve)->Arg(64)->Arg(1024);
} // namespace
