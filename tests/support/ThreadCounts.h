#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/foundation/Parallel.h"

namespace voxira::testing {

// Whether two arrays hold the same values bit for bit: NaN equals the same NaN, -0 differs
// from 0. A long double is compared by its 10 bytes of x87 value, not by the padding after them.
template <class T> bool sameBits(const T* a, const T* b, std::size_t count)
{
    if constexpr (std::is_same_v<T, long double>) {
        for (std::size_t i = 0; i < count; ++i)
            if (std::memcmp(a + i, b + i, 10) != 0)
                return false;
        return true;
    } else {
        return count == 0 || std::memcmp(a, b, count * sizeof(T)) == 0;
    }
}

// The thread counts every parallel path is compared at; the first is the reference.
inline constexpr std::array<int, 4> kThreadCounts{1, 2, 3, 8};

// make() run inside an arena of each of kThreadCounts, in that order.
template <class Make> auto atEveryThreadCount(Make&& make)
{
    std::vector<decltype(make())> results;
    for (const int threads : kThreadCounts) {
        ThreadCountScope scope(threads);
        results.push_back(make());
    }
    return results;
}

// Expects make() to give, at 2, 3 and 8 threads, exactly what it gives at one (compared with
// ==, so the result type's equality must be exact: bit patterns for floating-point data).
template <class Make> void expectSameAtEveryThreadCount(Make&& make)
{
    const auto results = atEveryThreadCount(make);
    for (std::size_t i = 1; i < results.size(); ++i)
        EXPECT_TRUE(results[i] == results[0]) << "differs at " << kThreadCounts[i] << " threads";
}

} // namespace voxira::testing
