#pragma once

// Volumes and timing helpers shared by the benchmarks of the volume operators.

#include <benchmark/benchmark.h>

#include "core/imaging/VoxelMatrix.h"

namespace voxira::bench {

// A cube of side n whose voxel is f(i, j, k).
template <class F> VoxelMatrix<double> cube(int n, F f)
{
    VoxelMatrix<double> v(n, n, n);
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                v(i, j, k) = f(i, j, k);
    return v;
}

inline void reportVoxels(benchmark::State& state, const VoxelMatrix<double>& v)
{
    const double voxels = static_cast<double>(v.getRows()) * v.getCols() * v.getPlanes();
    state.counters["Mvoxel/s"] =
        benchmark::Counter(voxels * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

// Runs the in-place operation on a fresh copy of the input each iteration.
template <class Op>
void runInPlace(benchmark::State& state, const VoxelMatrix<double>& input, Op& op)
{
    VoxelMatrix<double> v;
    for (auto _ : state) {
        state.PauseTiming();
        v = input;
        state.ResumeTiming();
        op.apply(v);
        benchmark::DoNotOptimize(v(0, 0, 0));
    }
    reportVoxels(state, input);
}

} // namespace voxira::bench
