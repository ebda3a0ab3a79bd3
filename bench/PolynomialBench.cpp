/*
 * Times evaluating one polynomial at one point, and a least-squares fit through an orthogonalised
 * monomial basis. polynomial builds the test polynomial from the monomial basis, and points
 * supplies deterministic sample coordinates in [-1, 1). The fit rebuilds and orthogonalises the
 * basis in every timed iteration, so that set-up counts in the time.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "core/linalg/Polynomial.h"

using namespace voxira;

namespace {

Polynomial<double> polynomial(int degree, int dimension)
{
    std::vector<Polynomial<double>> basis;
    Polynomial<double>::monomialBasis(degree, dimension, basis);
    Polynomial<double> p(degree, dimension);
    // Each basis monomial gets weight i + 0.5 (0.5, 1.5, 2.5, ...), so no coefficient is zero.
    for (std::size_t i = 0; i < basis.size(); ++i) p += basis[i] * (0.5 + static_cast<double>(i));
    return p;
}

std::vector<Vector<double>> points(int n, int dimension)
{
    std::vector<Vector<double>> r;
    for (int i = 0; i < n; ++i) {
        Vector<double> x(dimension);
        // Weyl sequences: well spread, no polynomial relation between coordinates.
        static const double steps[] = {0.6180339887498949, 0.4142135623730951, 0.7320508075688772};
        // Coordinate k of point i is 2 * frac(step * (i + 1)) - 1. Dimensions above three reuse
        // the steps cyclically.
        for (int k = 0; k < dimension; ++k) x[k] = 2 * std::fmod(steps[k % 3] * (i + 1), 1.0) - 1;
        r.push_back(x);
    }
    return r;
}

// Args: degree, dimension.
void BM_Evaluate(benchmark::State& state)
{
    const Polynomial<double> p = polynomial(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // Only the first point, i = 0, is used.
    const Vector<double> x = points(1, static_cast<int>(state.range(1)))[0];
    for (auto _ : state) benchmark::DoNotOptimize(p.evaluate(x));
}
BENCHMARK(BM_Evaluate)->Args({3, 1})->Args({3, 3})->Args({5, 3});

// A warp fit: the basis orthogonalised once, then one approximation per coordinate.
// Args: number of points, degree.
void BM_FitWarp(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int degree = static_cast<int>(state.range(1));
    const std::vector<Vector<double>> x = points(n, 3);
    Vector<double> values(n);
    for (int i = 0; i < n; ++i) values[i] = x[i][0] * x[i][1] - x[i][2];
    for (auto _ : state) {
        std::vector<Polynomial<double>> basis, orthogonal;
        Polynomial<double>::monomialBasis(degree, 3, basis);
        Polynomial<double>::gramSchmidt(basis, x, orthogonal);
        Polynomial<double> p;
        // The approximation runs three times, as for a warp's three coordinates, and here each run
        // gets the same values.
        for (int k = 0; k < 3; ++k) p.approximate(orthogonal, x, values);
        benchmark::DoNotOptimize(p);
    }
    // Items are the n sample points of each fit.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FitWarp)->Args({200, 2})->Args({2000, 3});

} // namespace
