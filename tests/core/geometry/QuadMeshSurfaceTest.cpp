#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/TriMesh.h"
#include "tests/core/geometry/QuadMeshTestSupport.h"
#include "tests/support/SurfaceEdges.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::DirectedEdges;

namespace {

template <class T> class QuadMeshSurfaceTest : public ::testing::Test {
};
TYPED_TEST_SUITE(QuadMeshSurfaceTest, FloatGeometryTypes);

// One facet of an ASCII STL text: its normal and its corners, each corner also as the text
// that names it, so that corners written alike are one vertex.
struct Facet {
    double normal[3];
    std::vector<std::vector<double>> corners;
    std::vector<std::string> keys;
};

std::vector<Facet> readFacets(const std::string& stl)
{
    std::vector<Facet> facets;
    std::istringstream lines(stl);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "facet") {
            facets.emplace_back();
            words >> word; // "normal"
            for (double& c : facets.back().normal)
                words >> c;
        } else if (word == "vertex") {
            std::vector<double> p(3);
            words >> p[0] >> p[1] >> p[2];
            facets.back().corners.push_back(p);
            facets.back().keys.push_back(line.substr(line.find("vertex")));
        }
    }
    return facets;
}

// The STL text of the corner written for the point (the vertices lie far apart compared with
// the six digits written).
std::string keyOf(const std::vector<Facet>& facets, const std::vector<double>& p)
{
    for (const Facet& f : facets)
        for (std::size_t q = 0; q < 3; ++q)
            if (std::abs(f.corners[q][0] - p[0]) + std::abs(f.corners[q][1] - p[1]) +
                    std::abs(f.corners[q][2] - p[2]) <
                1e-4)
                return f.keys[q];
    return "";
}

} // namespace

TYPED_TEST(QuadMeshSurfaceTest, ConcentricContoursGiveAClosedOrientedSurface)
{
    using T = TypeParam;
    // A wide contour at level 0 and a narrow one at level 4 about the same centre, with other
    // vertex counts; both counter-clockwise.
    const double cx = 0.5;
    const double cy = -0.5;
    const CurveStack<T> stack =
        curvesOf<T>({circleAt(cx, cy, 2, 0, 12), circleAt(cx, cy, 1, 4, 9)}, false);
    ASSERT_FALSE(stack.hasEqualLevels());
    const int height = 5;
    const int size = 16;
    const QuadMesh<T> mesh = stack.resampleToQuadMesh(height, size);
    ASSERT_EQ(mesh.height(), height);
    ASSERT_EQ(mesh.getCurveSize(), size);
    // The columns are straight between the contours: curve i lies at level i.
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < size; ++j)
            EXPECT_NEAR(static_cast<double>(mesh.getCurve(i).vertex(j)[2]), i, closeTolerance<T>());

    TriMesh<T> tri = mesh.toTriMesh(false);
    tri.setName("frustum");
    std::ostringstream os;
    tri.writeAsciiSTL(os);
    const std::string stl = os.str();
    EXPECT_EQ(stl.rfind("solid frustum\n", 0), 0u);
    const std::vector<Facet> facets = readFacets(stl);
    ASSERT_EQ(static_cast<int>(facets.size()), (height - 1) * 2 * size);

    // Every facet faces away from the axis, as its corners turn.
    for (const Facet& f : facets) {
        ASSERT_EQ(f.corners.size(), 3u);
        const double mx = (f.corners[0][0] + f.corners[1][0] + f.corners[2][0]) / 3 - cx;
        const double my = (f.corners[0][1] + f.corners[1][1] + f.corners[2][1]) / 3 - cy;
        EXPECT_GT(f.normal[0] * mx + f.normal[1] * my, 0);
    }

    // The end contours close the tube: with their faces, turned to face outwards, every edge
    // is used by exactly two facets, once in each direction.
    DirectedEdges<std::string> edges;
    for (const Facet& f : facets)
        edges.addFace(f.keys);
    const Points first = coordinates(mesh.getCurve(0));
    const Points last = coordinates(mesh.getCurve(height - 1));
    std::vector<std::string> bottom, top;
    for (int j = size - 1; j >= 0; --j)
        bottom.push_back(keyOf(facets, first[j]));
    for (int j = 0; j < size; ++j)
        top.push_back(keyOf(facets, last[j]));
    EXPECT_FALSE(edges.balanced(true)) << "the tube alone is open at both ends";
    edges.addFace(bottom);
    edges.addFace(top);
    EXPECT_TRUE(edges.balanced(true));
    // Euler: V - E + F = 2 for the closed surface.
    const int vertices = height * size;
    const int faces = static_cast<int>(facets.size()) + 2;
    EXPECT_EQ(vertices - edges.edgeCount() / 2 + faces, 2);
}
