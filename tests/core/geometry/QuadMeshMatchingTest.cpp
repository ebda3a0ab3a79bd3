/*
 * Typed tests of how a closed QuadMesh finds and applies the cyclic vertex shift that lines its
 * curves up with another mesh (findMatch, match), and how it is split into triangles (toTriMesh).
 * nearestVertexPositions is tested at the end. Meshes are built from lists of curves with meshOf
 * and the rotated and curvePoints helpers of the support header. The shift cases use an irregular
 * pentagon so that only one shift aligns two copies. Matching runs over all four types,
 * triangulation only over the floating ones, and a plain TEST checks that int is refused.
 */
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <vector>

#include "core/geometry/QuadMesh.h"
#include "core/geometry/TriMesh.h"
#include "tests/core/geometry/QuadMeshTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class QuadMeshMatchingTest : public ::testing::Test {
};
TYPED_TEST_SUITE(QuadMeshMatchingTest, GeometryTypes);

template <class T> class QuadMeshTriangulationTest : public ::testing::Test {
};
TYPED_TEST_SUITE(QuadMeshTriangulationTest, FloatGeometryTypes);

// An irregular pentagon of integer corners at level z, so that no rotation maps it onto itself.
Points pentagon(double z)
{
    return {{3, 0, z}, {1, 2, z}, {-2, 2, z}, {-3, -1, z}, {0, -3, z}};
}

// Two copies of the pentagon at levels 1 and 2, both rotated by the same shift. open chooses
// whether the mesh is open.
template <class T> QuadMesh<T> pentagons(int shift, bool open)
{
    return meshOf<T>({rotated(pentagon(1), shift), rotated(pentagon(2), shift)}, open);
}

// Reads each triangle's three vertex indices in triangle order, from a const mesh.
template <class T> std::vector<std::array<unsigned int, 3>> trianglesOf(const TriMesh<T>& mesh)
{
    std::vector<std::array<unsigned int, 3>> result;
    for (int t = 0; t < mesh.nTriangles(); ++t) {
        const Vector<unsigned int>& v = mesh.triangleIndices(t);
        result.push_back({v[0], v[1], v[2]});
    }
    return result;
}

using Triangles = std::vector<std::array<unsigned int, 3>>;

} // namespace

TYPED_TEST(QuadMeshMatchingTest, FindMatchGivesTheBestCyclicShift)
{
    using T = TypeParam;
    const QuadMesh<T> base = pentagons<T>(0, false);
    // A mesh matched against itself needs no shift.
    EXPECT_EQ(base.findMatch(base), 0u);
    // Vertex (k + 2) mod 5 of this mesh is vertex k of the other.
    EXPECT_EQ(base.findMatch(pentagons<T>(2, false)), 2u);
    // Matching the other way gives the complementary shift, 5 - 2 = 3.
    EXPECT_EQ(pentagons<T>(2, false).findMatch(base), 3u);

    // Shifts 1 and 3 align the alternating curves equally well: the smaller wins.
    const Points abab = {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}};
    const QuadMesh<T> alternating = meshOf<T>({abab}, false);
    // The alternating curve rotated by 1 is aligned exactly by shifts 1 and 3. The result 1 shows
    // that a tie goes to the smaller shift.
    EXPECT_EQ(alternating.findMatch(meshOf<T>({rotated(abab, 1)}, false)), 1u);

    // One vertex per curve, or no curve: nothing to try.
    const QuadMesh<T> points = meshOf<T>({{{1, 2, 3}}, {{4, 5, 6}}}, false);
    // Single-vertex curves and empty meshes both give shift 0 without error.
    EXPECT_EQ(points.findMatch(points), 0u);
    EXPECT_EQ(QuadMesh<T>().findMatch(QuadMesh<T>()), 0u);
}

TYPED_TEST(QuadMeshMatchingTest, FindMatchRefusesOtherSizesAndOpenMeshes)
{
    using T = TypeParam;
    const QuadMesh<T> base = pentagons<T>(0, false);
    // The size error names the function without <T>, while the other errors name it with <T>. Each
    // expectation must use the matching text.
    const char* sizeWhere = "unsigned int QuadMesh::findMatch(const QuadMesh&) const";
    const char* where = "unsigned int QuadMesh<T>::findMatch(const QuadMesh&) const";
    // The size check comes first, also when a mesh is open.
    const QuadMesh<T> taller = meshOf<T>({pentagon(1), pentagon(2), pentagon(3)}, true);
    expectError<SizeError>([&] { base.findMatch(taller); }, sizeWhere,
                           "Incompatible mesh dimensions");
    // Same height but four vertices per curve against five also counts as incompatible dimensions.
    const QuadMesh<T> squares = meshOf<T>({squareAt(0, 0, 1, 1), squareAt(0, 0, 1, 2)}, false);
    expectError<SizeError>([&] { base.findMatch(squares); }, sizeWhere,
                           "Incompatible mesh dimensions");
    // An open mesh on either side is refused with a TypeError.
    expectError<TypeError>([&] { base.findMatch(pentagons<T>(0, true)); }, where,
                           "Cannot match open meshes");
    expectError<TypeError>([&] { pentagons<T>(0, true).findMatch(base); }, where,
                           "Cannot match open meshes");

    // A mesh read from a file may hold curves of other sizes.
    QuadMesh<T> uneven;
    std::istringstream is("# 4\n# 3\n# 2\n\n\n# 5\n3 0 1\n1 2 1\n-2 2 1\n-3 -1 1\n0 -3 1\n"
                          "\n\n# 1\n0 0 2\n");
    // The curves of the mesh read here differ in size from one another. The error carries the <T>
    // where text rather than sizeWhere, so it comes after the first size check has passed.
    uneven.read(is);
    expectError<SizeError>([&] { base.findMatch(uneven); }, where,
                           "Curve size is not constant along the mesh");
}

TYPED_TEST(QuadMeshMatchingTest, MatchRotatesTheCurvesBack)
{
    using T = TypeParam;
    QuadMesh<T> mesh = pentagons<T>(2, false);
    const QuadMesh<T> base = pentagons<T>(0, false);
    // match rotates the curves in place by the shift that findMatch gives, 3 here, after which the
    // curves equal base's. A second call therefore needs shift 0.
    EXPECT_EQ(mesh.match(base), 3u);
    EXPECT_EQ(curvePoints<T>(mesh), curvePoints<T>(base));
    EXPECT_EQ(mesh.match(base), 0u);

    QuadMesh<T> open = pentagons<T>(2, true);
    // An open mesh is refused, and its curves are left as they were.
    EXPECT_THROW(open.match(pentagons<T>(0, true)), TypeError);
    EXPECT_EQ(curvePoints<T>(open), curvePoints<T>(pentagons<T>(2, true)));
}

TYPED_TEST(QuadMeshTriangulationTest, MatchRotatesTheCapsAlike)
{
    using T = TypeParam;
    const QuadMesh<T> base = pentagons<T>(0, false);
    QuadMesh<T> mesh = pentagons<T>(3, false);
    // The caps are built before matching. match then rotates each of their ten curves by the same
    // shift as the mesh, 5 - 3 = 2.
    mesh.buildCaps();
    const std::vector<Points> begin = curvePoints<T>(*mesh.getBeginCap());
    const std::vector<Points> end = curvePoints<T>(*mesh.getEndCap());
    EXPECT_EQ(mesh.match(base), 2u);
    for (int i = 0; i < 10; ++i) {
        expectNear(coordinates(mesh.getBeginCap()->getCurve(i)), rotated(begin[i], 2), 0);
        expectNear(coordinates(mesh.getEndCap()->getCurve(i)), rotated(end[i], 2), 0);
    }
    // The caps still start from the mesh's end curves.
    expectNear(coordinates(mesh.getBeginCap()->getCurve(0)), pentagon(1), 0);
    expectNear(coordinates(mesh.getEndCap()->getCurve(0)), pentagon(2), 0);
}

TYPED_TEST(QuadMeshTriangulationTest, ToTriMeshMakesTwoTrianglesPerQuad)
{
    using T = TypeParam;
    // Two closed curves of three vertices: the bands and the closing quad.
    const QuadMesh<T> small =
        meshOf<T>({{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}}, false);
    // Vertex j of curve c gets index 3c + j, as the coordinate check shows. Each quad between
    // vertices j and j + 1 becomes (j, j+1, j+3) and (j+3, j+1, j+4). The closed mesh also wraps
    // vertex 2 back to 0, which gives the last two triangles. The flag does not change the
    // triangles of this mesh.
    const TriMesh<T> tri = small.toTriMesh(true);
    EXPECT_EQ(tri.dimension(), 3);
    expectNear(coordinates(tri), coordinates(small), 0);
    EXPECT_EQ(trianglesOf(tri),
              (Triangles{{0, 1, 3}, {3, 1, 4}, {1, 2, 4}, {4, 2, 5}, {2, 0, 5}, {5, 0, 3}}));
    EXPECT_EQ(trianglesOf(small.toTriMesh(false)), trianglesOf(tri));

    struct Case {
        const char* name;
        bool open;
        int height;
        int curveSize;
        int triangles;
        Triangles some; // the first two, then those at 6 and 7
    };
    // Two triangles per quad, with height - 1 bands. Open 3 x 4 has 3 quads per band, so 2 · 3 · 2
    // = 12. Closed has 4 quads per band, so 16. A closed single-vertex curve gives one degenerate
    // quad, and fewer than two curves give none.
    const std::vector<Case> cases = {
        {"open 3 x 4", true, 3, 4, 12, {{0, 1, 4}, {4, 1, 5}, {4, 5, 8}, {8, 5, 9}}},
        {"closed 3 x 4", false, 3, 4, 16, {{0, 1, 4}, {4, 1, 5}, {3, 0, 7}, {7, 0, 4}}},
        {"closed, one vertex per curve", false, 2, 1, 2, {{0, 0, 1}, {1, 0, 1}}},
        {"one curve", false, 1, 4, 0, {}},
        {"no curve", false, 0, 4, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuadMesh<T> mesh(3, c.height, c.curveSize, 0, 0, c.open);
        fillStack(mesh);
        const TriMesh<T> t = mesh.toTriMesh(false);
        // The triangle mesh keeps every vertex of the mesh, in the mesh's order.
        EXPECT_EQ(t.size(), c.height * c.curveSize);
        expectNear(coordinates(t), coordinates(mesh), 0);
        ASSERT_EQ(t.nTriangles(), c.triangles);
        Triangles some;
        // Only the triangles that exist are compared. Open, triangles 6 and 7 start the second
        // band at vertex 4. Closed, they are the first band's wrap quad (3, 0, 7), (7, 0, 4).
        for (int k : {0, 1, 6, 7})
            if (k < t.nTriangles()) some.push_back(trianglesOf(t)[k]);
        EXPECT_EQ(some, c.some);
    }

    // The caps are left out.
    QuadMesh<T> capped = pentagons<T>(0, false);
    // Only the single band between the two pentagons counts: 5 quads give 10 triangles.
    capped.buildCaps();
    EXPECT_EQ(capped.toTriMesh(false).nTriangles(), 10);
}

TEST(QuadMeshIntTriangulationTest, IsRefused)
{
    // int is refused with this "undefined" message.
    const QuadMesh<int> mesh(3, 2, 3, 0, 0, false);
    expectError<TypeError>([&] { mesh.toTriMesh(false); },
                           "TriMesh<int> QuadMesh<int>::toTriMesh(const bool) const",
                           "Method undefined for type 'int'");
}

TYPED_TEST(QuadMeshMatchingTest, NearestVertexPositionsAreLaidOutLikeTheMesh)
{
    using T = TypeParam;
    // Each vertex of the mesh gets the curve and vertex position of its nearest vertex in other,
    // laid out in the mesh's shape. (0, 0, 9) is nearest (1, 0, 8), at curve 1, vertex 1. (5, 0,
    // 9) is 17 away (squared) from that point but 64 from (5, 0, 1), so it also gets {1, 1}.
    const QuadMesh<T> mesh = meshOf<T>({{{0, 0, 0}, {5, 0, 0}}, {{0, 0, 9}, {5, 0, 9}}}, false);
    const VertexStack<T> other = stackOf<T>({{{0, 0, 1}}, {{5, 0, 1}, {1, 0, 8}}});
    const QuadMesh<int> positions = mesh.nearestVertexPositions(other);
    EXPECT_EQ(positions.height(), 2);
    EXPECT_FALSE(positions.isOpen());
    EXPECT_EQ(curvePoints<int>(positions),
              (std::vector<Points>{{{0, 0}, {1, 0}}, {{1, 1}, {1, 1}}}));
}
