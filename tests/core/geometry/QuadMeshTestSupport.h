#pragma once

#include <cmath>
#include <vector>

#include "core/geometry/QuadMesh.h"
#include "tests/core/geometry/StackTestSupport.h"

namespace voxira::test {

// The corners of the axis-parallel square of half side `half` about (cx, cy) at level z,
// counter-clockwise from the lower left.
inline Points squareAt(double cx, double cy, double half, double z)
{
    return {{cx - half, cy - half, z},
            {cx + half, cy - half, z},
            {cx + half, cy + half, z},
            {cx - half, cy + half, z}};
}

// n points of the circle of radius r about (cx, cy) at level z, counter-clockwise from the
// positive x direction.
inline Points circleAt(double cx, double cy, double r, double z, int n)
{
    Points points;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a), z});
    }
    return points;
}

// The point list rotated so that point k comes first.
inline Points rotated(const Points& points, int k)
{
    Points r;
    for (std::size_t m = 0; m < points.size(); ++m)
        r.push_back(points[(m + k) % points.size()]);
    return r;
}

// A quad mesh of one curve per point list, each curve on a server of its own.
template <class T> QuadMesh<T> meshOf(const std::vector<Points>& curves, bool open)
{
    return QuadMesh<T>(curvesOf<T>(curves, open));
}

// Three closed squares about (1, 2) at the levels 0, 5 and 10.
template <class T> QuadMesh<T> threeSquares()
{
    return meshOf<T>({squareAt(1, 2, 1, 0), squareAt(1, 2, 1, 5), squareAt(1, 2, 1, 10)}, false);
}

// The coordinates of each curve of a stack, curve by curve.
template <class T> std::vector<Points> curvePoints(const CurveStack<T>& stack)
{
    std::vector<Points> result;
    for (int i = 0; i < stack.height(); ++i)
        result.push_back(coordinates(stack.getCurve(i)));
    return result;
}

} // namespace voxira::test
