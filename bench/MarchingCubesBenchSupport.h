#pragma once

// The volumes of the isosurface benchmarks, shared with the peer comparison.

#include <cmath>

#include "core/imaging/VoxelMatrix.h"

namespace voxira::bench {

constexpr int mcSide = 256;

// A density map of side^3 nodes: the sum of five Gaussian blobs of different widths, placed
// and sized for 256 nodes and scaled to the side.
inline VoxelMatrix<float> fiveBlobs(int side)
{
    struct Blob {
        double x, y, z, sigma, height;
    };
    const Blob blobs[] = {{90, 100, 120, 30, 1.0},
                          {160, 150, 110, 22, 0.8},
                          {128, 60, 180, 18, 0.9},
                          {70, 190, 60, 26, 0.7},
                          {190, 80, 70, 14, 1.1}};
    const double s = side / 256.0;
    VoxelMatrix<float> v(side, side, side);
    for (int k = 0; k < side; ++k)
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                double sum = 0;
                for (const Blob& b : blobs) {
                    const double x = b.x * s, y = b.y * s, z = b.z * s, sigma = b.sigma * s;
                    const double d2 = (i - x) * (i - x) + (j - y) * (j - y) + (k - z) * (k - z);
                    sum += b.height * std::exp(-d2 / (2 * sigma * sigma));
                }
                v(i, j, k) = static_cast<float>(sum);
            }
    return v;
}

// A sphere about the centre, of radius 100 at 256 nodes and scaled to the side, with uniform
// noise of +-0.5.
inline VoxelMatrix<float> noisySphere(int side)
{
    const double s = side / 256.0, centre = 127.5 * s, radius = 100 * s;
    VoxelMatrix<float> v(side, side, side);
    unsigned int state = 12345;
    for (int k = 0; k < side; ++k)
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                state = state * 1664525u + 1013904223u;
                const double noise = (state >> 8) / double(1 << 24) - 0.5;
                const double d = std::sqrt((i - centre) * (i - centre) +
                                           (j - centre) * (j - centre) +
                                           (k - centre) * (k - centre));
                v(i, j, k) = static_cast<float>(radius - d + noise);
            }
    return v;
}

// A density map of mcSide^3 nodes: the five blobs.
inline const VoxelMatrix<float>& densityMap()
{
    static const VoxelMatrix<float> map = fiveBlobs(mcSide);
    return map;
}

// The noisy sphere (Arg 0) and the five blobs (Arg 1) of mcSide^3 nodes, at the iso values of
// the peer comparison.
inline const VoxelMatrix<float>& peerVolume(int which)
{
    static const VoxelMatrix<float> sphere = noisySphere(mcSide);
    return which == 0 ? sphere : densityMap();
}

inline float peerIso(int which)
{
    return which == 0 ? 0.0f : densityMap().range()[1] / 2;
}

} // namespace voxira::bench
