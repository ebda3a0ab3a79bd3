/*
 * Builds stacks of closed contours, turns them into quad meshes and then triangle meshes, and
 * writes those as ASCII STL. It parses the facets back from that text, so each check runs on the
 * written output. The first test checks the level spacing, outward normals, edge balance once the
 * two end faces are added, and an Euler count of 2. The second test checks that normals face
 * outwards whichever way the curves run or are stacked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/TriMesh.h"
#include "tests/core/geometry/QuadMeshTestSupport.h"
#include "tests/support/StlFacets.h"
#include "tests/support/SurfaceEdges.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::DirectedEdges;
using voxira::testing::faceOf;
using voxira::testing::Facet;
using voxira::testing::keyOf;
using voxira::testing::readFacets;

namespace {

template <class T> class QuadMeshSurfaceTest : public ::testing::Test {
};
TYPED_TEST_SUITE(QuadMeshSurfaceTest, FloatGeometryTypes);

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
    // Five curves from contours at levels 0 and 4 put the three added curves at levels 1, 2 and 3,
    // which the loop below checks.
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
    // rfind at position 0 can only match at the very start, so this checks that the STL opens with
    // the solid name set above.
    EXPECT_EQ(stl.rfind("solid frustum\n", 0), 0u);
    const std::vector<Facet> facets = readFacets(stl);
    // Four bands lie between the five curves, and each band has 16 quads split into two triangles:
    // 4 * 2 * 16 = 128 facets.
    ASSERT_EQ(static_cast<int>(facets.size()), (height - 1) * 2 * size);

    // Every facet faces away from the axis, as its corners turn.
    for (const Facet& f : facets) {
        ASSERT_EQ(f.corners.size(), 3u);
        // This is the horizontal offset of the facet centroid from the axis. A positive dot
        // product with the normal's x and y parts means the normal points away from the axis.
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
    // The bottom ring is listed backwards so that its edges run opposite to the lowest tube edges
    // along the same curve, which the balance check needs.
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
    // edgeCount counts each edge once per direction, so half of it is E. With 80 vertices, 130
    // faces and 208 edges (64 vertical, 80 along the curves, 64 diagonals), 80 - 208 + 130 = 2.
    EXPECT_EQ(vertices - edges.edgeCount() / 2 + faces, 2);
}

TYPED_TEST(QuadMeshSurfaceTest, FacetsFaceAwayFromTheTubeWhicheverWayItsCurvesRun)
{
    using T = TypeParam;
    // Three squares about (1, 2); reversed from the same first corner, and stacked downwards.
    const auto reversed = [](Points p) {
        // Corner 0 stays first while the other three swap order, so only the direction of travel
        // changes.
        std::reverse(p.begin() + 1, p.end());
        return p;
    };
    const struct {
        const char* name;
        std::vector<Points> curves;
    } cases[] = {
        {"counter-clockwise", {squareAt(1, 2, 1, 0), squareAt(1, 2, 1, 5), squareAt(1, 2, 1, 10)}},
        {"clockwise",
         {reversed(squareAt(1, 2, 1, 0)), reversed(squareAt(1, 2, 1, 5)),
          reversed(squareAt(1, 2, 1, 10))}},
        {"downwards", {squareAt(1, 2, 1, 10), squareAt(1, 2, 1, 5), squareAt(1, 2, 1, 0)}},
        {"clockwise downwards",
         {reversed(squareAt(1, 2, 1, 10)), reversed(squareAt(1, 2, 1, 5)),
          reversed(squareAt(1, 2, 1, 0))}},
    };
    std::vector<std::vector<std::string>> first;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TriMesh<T> tri = meshOf<T>(c.curves, false).toTriMesh(false);
        std::ostringstream os;
        tri.writeAsciiSTL(os);
        const std::vector<Facet> facets = readFacets(os.str());
        ASSERT_EQ(facets.size(), 16u);
        std::vector<std::vector<std::string>> faces;
        for (const Facet& f : facets) {
            // The squares are centred on (1, 2), so this is the centroid's offset from the tube
            // axis.
            const double mx = (f.corners[0][0] + f.corners[1][0] + f.corners[2][0]) / 3 - 1;
            const double my = (f.corners[0][1] + f.corners[1][1] + f.corners[2][1]) / 3 - 2;
            EXPECT_GT(f.normal[0] * mx + f.normal[1] * my, 0);
            faces.push_back(faceOf(f));
        }
        std::sort(faces.begin(), faces.end());
        // The counter-clockwise case fills the reference, and only the clockwise case is compared
        // with it. The downward cases are checked for outward normals alone.
        if (first.empty()) {
            first = faces;
        } else if (std::string(c.name) == "clockwise") {
            EXPECT_EQ(faces, first) << "the faces of the counter-clockwise curves";
        }
    }
}
