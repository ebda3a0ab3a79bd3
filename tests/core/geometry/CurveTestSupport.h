#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/geometry/Curve.h"
#include "core/geometry/Edge.h"
#include "tests/core/geometry/GeometryTestSupport.h"

namespace voxira::test {

// A curve on a new server holding the points in order.
template <class T> Curve<T> makeCurve(const Points& points, bool open)
{
    return Curve<T>(makeVertices<T>(points), open);
}

// A segment on a server of its own.
template <class T> Edge<T> makeEdge(const std::vector<double>& a, const std::vector<double>& b)
{
    Edge<T> e(static_cast<int>(a.size()));
    e.vertex(0) = vectorOf<T>(a);
    e.vertex(1) = vectorOf<T>(b);
    return e;
}

// Expects the same points, each coordinate within tol.
inline void expectNear(const Points& got, const Points& want, double tol)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        ASSERT_EQ(got[k].size(), want[k].size()) << "vertex " << k;
        for (std::size_t c = 0; c < got[k].size(); ++c)
            EXPECT_NEAR(got[k][c], want[k][c], tol) << "vertex " << k << " coordinate " << c;
    }
}

// The server indices of the two ends of an edge.
template <class T> std::vector<int> endsOf(const Edge<T>& e)
{
    return {e.index(0), e.index(1)};
}

} // namespace voxira::test
