/*
 * Helpers shared by the filter tests: they build small matrices and volumes from formulas or
 * seeded random integers, compare results bit for bit, and check the progress events a filter
 * reports. A test typically runs a filter through testing::atEveryThreadCount, passes the
 * per-thread-count results to allSame, and matches the recorded events with progressEvents,
 * progressRange or risesTo. sameData picks a matrix or volume comparison from the argument type,
 * and sameBits underlies both, so NaNs and signed zeros count as results rather than as mismatches
 * or matches by value.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "core/imaging/PixelMatrix.h"
#include "core/imaging/VoxelMatrix.h"
#include "tests/core/imaging/VoxelTestSupport.h"
#include "tests/core/linalg/MatrixTestSupport.h"
#include "tests/support/ProgressRecorder.h"
#include "tests/support/ThreadCounts.h"

namespace voxira::filtertest {

using FilterTypes =
    ::testing::Types<short, unsigned short, int, unsigned int, float, double, long double>;

using testing::atEveryThreadCount;
using testing::kThreadCounts;
using testing::ProgressRecorder;

// "started", then done/total for each given done, then "finished".
inline std::vector<std::string> progressEvents(std::initializer_list<unsigned int> done,
                                               unsigned int total)
{
    std::vector<std::string> e{"started"};
    for (unsigned int d : done)
        e.push_back(std::to_string(d) + "/" + std::to_string(total));
    e.push_back("finished");
    return e;
}

// Expected events for evenly spaced progress: progressRange(2, 8, 3, 10) gives started, 2/10,
// 5/10, 8/10, finished; if last is not hit by the step, the last entry is the largest step below
// it.
inline std::vector<std::string> progressRange(unsigned int first, unsigned int last,
                                              unsigned int step, unsigned int total)
{
    std::vector<std::string> e{"started"};
    for (unsigned int d = first; d <= last; d += step)
        e.push_back(std::to_string(d) + "/" + std::to_string(total));
    e.push_back("finished");
    return e;
}

// Events of a parallel run: "started", done/total values that rise strictly and end at
// last/total, then "finished".
inline ::testing::AssertionResult risesTo(const std::vector<std::string>& events, unsigned int last,
                                          unsigned int total)
{
    // At least three events are needed, so a run reporting no progress at all fails here.
    if (events.size() < 3 || events.front() != "started" || events.back() != "finished")
        return ::testing::AssertionFailure() << "no start, progress and end";
    // Starting below zero lets a first report of 0/total pass the strictly rising check.
    long long previous = -1;
    const std::string ofTotal = "/" + std::to_string(total);
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
        const std::string& e = events[i];
        const std::size_t slash = e.find('/');
        // Comparing the whole tail from the slash rejects events for a different total, such as
        // 3/100 when total is 10.
        if (slash == std::string::npos || e.substr(slash) != ofTotal)
            return ::testing::AssertionFailure() << "event " << e;
        const long long done = std::stoll(e.substr(0, slash));
        if (done <= previous) return ::testing::AssertionFailure() << "falls at " << e;
        previous = done;
    }
    // Example: started, 2/10, 5/10, finished with last 5 succeeds; with last 10 it fails and names
    // 5/10.
    if (previous != static_cast<long long>(last))
        return ::testing::AssertionFailure() << "ends at " << events[events.size() - 2];
    return ::testing::AssertionSuccess();
}

// A matrix of the given rows (all of one length), each value converted to T.
template <class T>
PixelMatrix<T> matrixOf(std::initializer_list<std::initializer_list<double>> rows)
{
    return PixelMatrix<T>(test::makeMatrix<T>(rows));
}

template <class T, class F> PixelMatrix<T> matrixFrom(int rows, int cols, F f)
{
    PixelMatrix<T> m(rows, cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j)
            m(i, j) = static_cast<T>(f(i, j));
    return m;
}

// A volume whose voxel (i, j, k) is f(i, j, k) converted to T.
using voxeltest::makeVolume;

// The same bits: NaNs of the same payload and signed zeros told apart (long double by its
// ten significant bytes).
template <class T> bool sameBits(T a, T b)
{
    if constexpr (std::is_floating_point_v<T>) {
        // A bytewise comparison separates +0 from -0 and matches a NaN with itself, which
        // operator== does not do.
        constexpr std::size_t n = std::is_same_v<T, long double> ? 10 : sizeof(T);
        return std::memcmp(&a, &b, n) == 0;
    } else {
        return a == b;
    }
}

template <class T> std::string show(T x)
{
    if constexpr (std::is_floating_point_v<T>)
        return std::to_string(static_cast<double>(x)) + (std::signbit(x) ? " (sign)" : "");
    else
        return std::to_string(+x);
}

template <class T>
::testing::AssertionResult sameMatrix(const PixelMatrix<T>& a, const PixelMatrix<T>& b)
{
    if (a.getRows() != b.getRows() || a.getCols() != b.getCols())
        return ::testing::AssertionFailure() << "sizes " << a.getRows() << "x" << a.getCols()
                                             << " and " << b.getRows() << "x" << b.getCols();
    for (int i = 0; i < a.getRows(); ++i)
        for (int j = 0; j < a.getCols(); ++j)
            if (!sameBits(a(i, j), b(i, j)))
                return ::testing::AssertionFailure()
                       << "element (" << i << ", " << j << "): " << show(a(i, j)) << " vs "
                       << show(b(i, j));
    return ::testing::AssertionSuccess();
}

template <class T>
::testing::AssertionResult sameVolume(const VoxelMatrix<T>& a, const VoxelMatrix<T>& b)
{
    if (!a.hasSameSize(b)) return ::testing::AssertionFailure() << "sizes differ";
    for (int k = 0; k < a.getPlanes(); ++k)
        for (int i = 0; i < a.getRows(); ++i)
            for (int j = 0; j < a.getCols(); ++j)
                if (!sameBits(a(i, j, k), b(i, j, k)))
                    return ::testing::AssertionFailure()
                           << "voxel (" << i << ", " << j << ", " << k << "): " << show(a(i, j, k))
                           << " vs " << show(b(i, j, k));
    return ::testing::AssertionSuccess();
}

// A type with getPlanes is compared as a volume; anything else as a matrix.
inline ::testing::AssertionResult sameData(const auto& a, const auto& b)
{
    if constexpr (requires { a.getPlanes(); })
        return sameVolume(a, b);
    else
        return sameMatrix(a, b);
}

// Results of testing::atEveryThreadCount: each the same bits as the first (one thread).
template <class Data>::testing::AssertionResult allSame(const std::vector<Data>& results)
{
    // Index i of results must match kThreadCounts[i], since that count is what the failure message
    // reports.
    for (std::size_t i = 1; i < results.size(); ++i)
        if (auto same = sameData(results[i], results[0]); !same)
            return same << " at " << testing::kThreadCounts[i] << " threads";
    return ::testing::AssertionSuccess();
}

// Seeded values: integers in [low, high] converted to T.
template <class T> PixelMatrix<T> randomMatrix(int rows, int cols, int low, int high, unsigned seed)
{
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> d(low, high);
    // matrixFrom visits rows then columns, so the engine is drawn in row-major order and a seed
    // always yields the same matrix.
    return matrixFrom<T>(rows, cols, [&](int, int) { return d(engine); });
}

template <class T>
VoxelMatrix<T> randomVolume(int rows, int cols, int planes, int low, int high, unsigned seed)
{
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> d(low, high);
    return makeVolume<T>(rows, cols, planes, [&](int, int, int) { return d(engine); });
}

// The smallest value the random tables use for T: negatives only where T has them.
template <class T> int lowSample(int magnitude)
{
    // Unsigned types get 0, so random values never need to wrap on conversion.
    return std::is_signed_v<T> ? -magnitude : 0;
}

} // namespace voxira::filtertest
