#pragma once

#include <cmath>
#include <utility>
#include <vector>

#include "core/imaging/PixelMatrix.h"

namespace voxira::test {

// A rows x cols image of zeros with the listed pixels (row, column) set to value.
template <class T>
PixelMatrix<T> pixelImage(int rows, int cols, const std::vector<std::pair<int, int>>& pixels,
                          double value = 1)
{
    PixelMatrix<T> m(rows, cols);
    m.setZeros();
    for (const auto& [r, c] : pixels)
        m(r, c) = static_cast<T>(value);
    return m;
}

// A Gaussian blob centred at (r0, c0) whose long axis (spread sigmaLong) points along
// (cos angle, sin angle) in (row, column), the short one having spread sigmaShort.
template <class T>
PixelMatrix<T> gaussianBlob(int rows, int cols, double r0, double c0, double angle,
                            double sigmaLong, double sigmaShort)
{
    PixelMatrix<T> m(rows, cols);
    const double ca = std::cos(angle);
    const double sa = std::sin(angle);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const double dr = r - r0;
            const double dc = c - c0;
            const double u = ca * dr + sa * dc;
            const double v = -sa * dr + ca * dc;
            m(r, c) = static_cast<T>(std::exp(
                -0.5 * (u * u / (sigmaLong * sigmaLong) + v * v / (sigmaShort * sigmaShort))));
        }
    return m;
}

inline double degrees(double radians)
{
    return radians * 180 / M_PI;
}
inline double radians(double degrees)
{
    return degrees * M_PI / 180;
}

} // namespace voxira::test
