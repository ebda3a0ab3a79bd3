#pragma once

// The point clouds and query points of the k-d tree benchmarks.

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/Vertices.h"

namespace voxira::bench {

// n points uniform in the unit cube, the same for every run.
inline const Vertices<float>& kdCloud(int n)
{
    static std::map<int, std::unique_ptr<Vertices<float>>> clouds;
    auto& c = clouds[n];
    if (!c) {
        c = std::make_unique<Vertices<float>>(3, n, n, n);
        std::mt19937 random(n);
        std::uniform_real_distribution<float> u(0, 1);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < 3; ++j)
                c->vertex(i)[j] = u(random);
    }
    return *c;
}

// Query points spread over the cloud's cube and a little beyond.
inline std::vector<Vector<float>> kdQueries(int count)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> u(-0.1f, 1.1f);
    std::vector<Vector<float>> q(count, Vector<float>(3));
    for (auto& p : q)
        for (int j = 0; j < 3; ++j)
            p[j] = u(random);
    return q;
}

constexpr int kdQueryCount = 4096;

} // namespace voxira::bench
