#pragma once

// Point clouds and a box shared by the density benchmarks.

#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "core/geometry/BoundingBox.h"
#include "core/geometry/Vertices.h"

namespace voxira::bench {

// n points from a blob about the origin, from a fixed seed.
inline std::unique_ptr<Vertices<float>> densityCloud(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> g(0, 2);
    auto cloud = std::make_unique<Vertices<float>>(3, 0, n, n);
    Vector<float> p(3);
    for (int k = 0; k < n; ++k) {
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<float>(g(random));
        cloud->appendVertex(p);
    }
    return cloud;
}

// Adds `count` clouds of n points (seeds first, first + 1, ...) to the estimator; shapes keeps
// them alive.
template <class Estimator>
void addClouds(Estimator& estimator, std::vector<std::unique_ptr<Vertices<float>>>& shapes,
               int count, int n, unsigned first)
{
    for (int s = 0; s < count; ++s) {
        shapes.push_back(densityCloud(n, first + static_cast<unsigned>(s)));
        estimator.addShape(shapes.back().get());
    }
}

// The box from (-5, -5, -5) to (5, 5, 5).
inline BoundingBox<float> densityBox()
{
    Vector<float> lo(3), hi(3);
    lo.fill(-5);
    hi.fill(5);
    return BoundingBox<float>(lo, hi);
}

// Silences the estimate's console line.
struct QuietConsole {
    std::ostringstream sink;
    std::streambuf* old = std::cout.rdbuf(sink.rdbuf());
    ~QuietConsole() { std::cout.rdbuf(old); }
};

} // namespace voxira::bench
