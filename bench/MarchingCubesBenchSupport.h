#pragma once

// The volumes of the isosurface benchmarks, shared with the peer comparison.

#include <cmath>

#include "core/imaging/VoxelMatrix.h"

namespace voxira::bench {

constexpr int mcSide = 256;

// A density map of mcSide^3 nodes: the sum of five Gaussian blobs of different widths.
inline const VoxelMatrix<float>& densityMap()
{
    static const VoxelMatrix<float> map = [] {
        struct Blob {
            double x, y, z, sigma, height;
        };
        const Blob blobs[] = {{90, 100, 120, 30, 1.0},
                              {160, 150, 110, 22, 0.8},
                              {128, 60, 180, 18, 0.9},
                              {70, 190, 60, 26, 0.7},
                              {190, 80, 70, 14, 1.1}};
        VoxelMatrix<float> v(mcSide, mcSide, mcSide);
        for (int k = 0; k < mcSide; ++k)
            for (int i = 0; i < mcSide; ++i)
                for (int j = 0; j < mcSide; ++j) {
                    double sum = 0;
                    for (const Blob& b : blobs) {
                        const double d2 =
                            (i - b.x) * (i - b.x) + (j - b.y) * (j - b.y) + (k - b.z) * (k - b.z);
                        sum += b.height * std::exp(-d2 / (2 * b.sigma * b.sigma));
                    }
                    v(i, j, k) = static_cast<float>(sum);
                }
        return v;
    }();
    return map;
}

// A sphere of radius 100 about the centre with uniform noise of +-0.5 (Arg 0), and the five
// blobs (Arg 1), at the iso values of the peer comparison.
inline const VoxelMatrix<float>& peerVolume(int which)
{
    static const VoxelMatrix<float> sphere = [] {
        VoxelMatrix<float> v(mcSide, mcSide, mcSide);
        unsigned int state = 12345;
        for (int k = 0; k < mcSide; ++k)
            for (int i = 0; i < mcSide; ++i)
                for (int j = 0; j < mcSide; ++j) {
                    state = state * 1664525u + 1013904223u;
                    const double noise = (state >> 8) / double(1 << 24) - 0.5;
                    const double d =
                        std::sqrt((i - 127.5) * (i - 127.5) + (j - 127.5) * (j - 127.5) +
                                  (k - 127.5) * (k - 127.5));
                    v(i, j, k) = static_cast<float>(100 - d + noise);
                }
        return v;
    }();
    return which == 0 ? sphere : densityMap();
}

inline float peerIso(int which)
{
    return which == 0 ? 0.0f : densityMap().range()[1] / 2;
}

} // namespace voxira::bench
