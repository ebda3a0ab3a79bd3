#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/fusion/Fusion.h"
#include "core/geometry/ConstVertexIterator.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/ShapeSet.h"
#include "core/geometry/Vertices.h"
#include "tests/core/registration/ShapeRegistrationTestSupport.h"
#include "tests/core/registration/WarpTestSupport.h"

namespace voxira::fusiontest {

using test::OwnedSet;
using test::Points;

// The points moved by the offset.
inline Points shifted(const Points& points, const std::vector<double>& offset)
{
    Points result = points;
    for (auto& p : result)
        for (std::size_t c = 0; c < p.size(); ++c)
            p[c] += offset[c];
    return result;
}

// A closed tube of `curves` rings of `size` points (without symmetry, so that matching has one
// answer), moved by the offset; each ring turned to start `start` points later.
template <class T>
QuadMesh<T>* tubeMesh(int curves, int size, const std::vector<double>& offset, int start = 0)
{
    std::vector<Points> rings;
    for (const Points& ring : test::groupTubeCurves(curves, size, 1.0))
        rings.push_back(test::rotated(shifted(ring, offset), start));
    return new QuadMesh<T>(test::meshOf<T>(rings, false));
}

// The rectangle x0..x1 by y0..y1 at level z as a counter-clockwise ring of eight points (the
// corners and the midpoints of the sides).
inline Points boxRing(double x0, double x1, double y0, double y1, double z)
{
    const double xm = 0.5 * (x0 + x1), ym = 0.5 * (y0 + y1);
    return {{x0, y0, z}, {xm, y0, z}, {x1, y0, z}, {x1, ym, z},
            {x1, y1, z}, {xm, y1, z}, {x0, y1, z}, {x0, ym, z}};
}

// The closed box lo..hi as a quad mesh of three rings along z with flat caps at both ends.
template <class T>
QuadMesh<T> cappedBox(const std::vector<double>& lo, const std::vector<double>& hi)
{
    std::vector<Points> rings;
    for (double f : {0.0, 0.4, 1.0})
        rings.push_back(boxRing(lo[0], hi[0], lo[1], hi[1], lo[2] + f * (hi[2] - lo[2])));
    QuadMesh<T> mesh = test::meshOf<T>(rings, false);
    mesh.buildCaps();
    return mesh;
}

// Every coordinate of every shape of the sets, child shapes (caps) included, exactly as stored.
template <class T> void collectRaw(const Shape<T>& shape, std::vector<T>& out)
{
    for (ConstVertexIterator<T> v(shape); *v; v++)
        for (int c = 0; c < (*v)->getSize(); ++c)
            out.push_back((**v)[c]);
    const ShapeSet<T>& children = shape.children();
    for (int i = 0; i < children.size(); ++i)
        if (children.at(i)) collectRaw(*children.at(i), out);
}

template <class T> std::vector<T> rawCoordinates(const std::vector<const ShapeSet<T>*>& sets)
{
    std::vector<T> out;
    for (const ShapeSet<T>* set : sets)
        for (int i = 0; i < set->size(); ++i)
            if (set->at(i)) collectRaw(*set->at(i), out);
    return out;
}

// The (first, second) indices of the pair table.
template <class T> std::vector<std::pair<int, int>> pairIndices(const Fusion<T>& fusion)
{
    std::vector<std::pair<int, int>> result;
    for (const ShapeSetPair<T>& pair : fusion.getPairs())
        result.emplace_back(pair.getFirst(), pair.getSecond());
    return result;
}

// P (x, 1) for a 4 x 4 pose.
template <class T>
std::vector<double> applyPose(const SquareMatrix<T>& pose, const std::vector<double>& x)
{
    std::vector<double> y(3, 0.0);
    for (int r = 0; r < 3; ++r) {
        y[r] = static_cast<double>(pose(r, 3));
        for (int c = 0; c < 3; ++c)
            y[r] += static_cast<double>(pose(r, c)) * x[c];
    }
    return y;
}

} // namespace voxira::fusiontest
