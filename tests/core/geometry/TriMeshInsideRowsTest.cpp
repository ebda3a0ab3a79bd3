#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "core/foundation/Exception.h"
#include "core/geometry/BoundingBox.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/TriMeshInsideRows.h"
#include "tests/core/geometry/GeometryTestSupport.h"
#include "tests/core/geometry/MeshTestSupport.h"

namespace voxira {
namespace {

using test::makeMesh;
using test::Points;
using test::TriangleList;

// An elliptic tube of rings x rings vertices along z, capped and triangulated as the density
// masks are.
template <class T> TriMesh<T> rowsTube(int rings, double twist, bool merged = true)
{
    CurveStack<T> stack;
    for (int j = 0; j < rings; ++j) {
        Vertices<T> ring(3, 0, rings, rings);
        Vector<T> v(3);
        for (int k = 0; k < rings; ++k) {
            const double a = 2 * M_PI * k / rings + twist * j;
            v[0] = static_cast<T>(3 * std::cos(a));
            v[1] = static_cast<T>(2.5 * std::sin(a));
            v[2] = static_cast<T>(-4 + 8.0 * j / (rings - 1));
            ring.appendVertex(v);
        }
        stack.appendLayer(Curve<T>(ring, false));
    }
    QuadMesh<T> mesh(stack);
    mesh.buildCaps();
    if (merged) mesh.mergeCaps();
    return mesh.toTriMesh(true);
}

// The cube lo..hi^3 (corners on the grid lines of integer grids).
template <class T> TriMesh<T> rowsBox(double lo, double hi)
{
    Points v = test::cubeVertices();
    for (auto& p : v)
        for (double& x : p)
            x = lo + (hi - lo) * x;
    return makeMesh<T>(v, test::cubeTriangles());
}

// The octahedron of radius r about c, its vertices on the axes through c.
template <class T> TriMesh<T> rowsOctahedron(const std::vector<double>& c, double r)
{
    const Points v = {{c[0] + r, c[1], c[2]}, {c[0] - r, c[1], c[2]}, {c[0], c[1] + r, c[2]},
                      {c[0], c[1] - r, c[2]}, {c[0], c[1], c[2] + r}, {c[0], c[1], c[2] - r}};
    const TriangleList t = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                            {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    return makeMesh<T>(v, t);
}

// A latitude-longitude sphere.
template <class T> TriMesh<T> rowsSphere(int bands, double r)
{
    Points v = {{0, 0, r}};
    for (int b = 1; b < bands; ++b)
        for (int s = 0; s < 2 * bands; ++s) {
            const double th = M_PI * b / bands, ph = M_PI * s / bands;
            v.push_back({r * std::sin(th) * std::cos(ph), r * std::sin(th) * std::sin(ph),
                         r * std::cos(th)});
        }
    v.push_back({0, 0, -r});
    const unsigned int south = static_cast<unsigned int>(v.size() - 1);
    const auto at = [bands](int b, int s) {
        return static_cast<unsigned int>(1 + (b - 1) * 2 * bands + (s % (2 * bands)));
    };
    TriangleList t;
    for (int s = 0; s < 2 * bands; ++s) {
        t.push_back({0, at(1, s), at(1, s + 1)});
        t.push_back({south, at(bands - 1, s + 1), at(bands - 1, s)});
        for (int b = 1; b + 1 < bands; ++b) {
            t.push_back({at(b, s), at(b + 1, s), at(b + 1, s + 1)});
            t.push_back({at(b, s), at(b + 1, s + 1), at(b, s + 1)});
        }
    }
    return makeMesh<T>(v, t);
}

// Two overlapping cubes in one mesh, and the unit cube without its top face.
template <class T> TriMesh<T> rowsTwoCubes()
{
    Points v = test::cubeVertices();
    for (const auto& p : test::cubeVertices())
        v.push_back({p[0] * 2 + 0.5, p[1] * 2 + 0.5, p[2] * 2 + 0.5});
    TriangleList t = test::cubeTriangles();
    for (const auto& f : test::cubeTriangles())
        t.push_back({f[0] + 8, f[1] + 8, f[2] + 8});
    return makeMesh<T>(v, t);
}
template <class T> TriMesh<T> rowsOpenCube()
{
    TriangleList t = test::cubeTriangles();
    t.erase(t.begin() + 2, t.begin() + 4);
    return makeMesh<T>(test::cubeVertices(), t);
}

template <class T> Vector<T> rowsAxis(const std::vector<double>& values)
{
    Vector<T> v(static_cast<int>(values.size()));
    for (int k = 0; k < v.getSize(); ++k)
        v[k] = static_cast<T>(values[k]);
    return v;
}

// n ascending values over lo..hi: evenly spaced on an exact step, or randomly placed.
std::vector<double> rowsGridLine(double lo, double hi, int n, std::mt19937& rng, bool exact)
{
    std::vector<double> v(n);
    std::uniform_real_distribution<double> u(lo, hi);
    for (int k = 0; k < n; ++k)
        v[k] = exact ? lo + (hi - lo) * k / (n - 1) : u(rng);
    std::sort(v.begin(), v.end());
    return v;
}

struct RowsMeshCase {
    std::string name;
    double lo, hi;
    bool exactGrid;
};

template <class T> TriMesh<T> rowsMeshOf(const std::string& name)
{
    if (name == "tube") return rowsTube<T>(16, 0.05);
    if (name == "tube with loose caps") return rowsTube<T>(16, 0.05, false);
    if (name == "box") return rowsBox<T>(-2, 3);
    if (name == "octahedron") return rowsOctahedron<T>({0.5, -0.5, 1}, 2);
    if (name == "sphere") return rowsSphere<T>(8, 2.5);
    if (name == "two cubes") return rowsTwoCubes<T>();
    return rowsOpenCube<T>();
}

template <class T> class TriMeshInsideRowsTest : public ::testing::Test {
};
TYPED_TEST_SUITE(TriMeshInsideRowsTest, test::FloatGeometryTypes);

// Every node of grids of about 1,600 nodes per mesh, over 12,000 in all (200 per mesh in long
// double, whose arithmetic is slow; the per-node test that checks them is the slow part),
// evenly spaced (so that vertices, edges and faces lie on grid lines) and random, against the
// per-node test.
TYPED_TEST(TriMeshInsideRowsTest, LinesAnswerAsThePerNodeTestDoes)
{
    using T = TypeParam;
    const std::vector<RowsMeshCase> cases = {
        {"tube", -4.5, 4.5, true},
        {"tube", -4.5, 4.5, false},
        {"box", -3, 4, true},
        {"octahedron", -2, 3, true},
        {"sphere", -3, 3, false},
        {"two cubes", -0.5, 3, true},
        {"open cube", -0.5, 1.5, true},
        {"open cube", -0.5, 1.5, false},
        {"tube with loose caps", -4.5, 4.5, true},
    };
    std::mt19937 rng(7);
    for (const RowsMeshCase& c : cases) {
        SCOPED_TRACE(c.name + (c.exactGrid ? " on an exact grid" : " on a random grid"));
        const TriMesh<T> mesh = rowsMeshOf<T>(c.name);
        const int n = std::is_same_v<T, long double> ? 6 : 12;
        const Vector<T> xs = rowsAxis<T>(rowsGridLine(c.lo, c.hi, n, rng, c.exactGrid));
        const Vector<T> ys = rowsAxis<T>(rowsGridLine(c.lo, c.hi, n, rng, c.exactGrid));
        const Vector<T> zs = rowsAxis<T>(rowsGridLine(c.lo, c.hi, n - 1, rng, c.exactGrid));
        const TriMeshInsideRows<T> lines(mesh, xs, ys, zs);
        EXPECT_TRUE(lines.byRows());
        std::vector<char> inside;
        Vector<T> p(3);
        int mismatches = 0, insides = 0;
        for (int i = 0; i < xs.getSize(); ++i)
            for (int j = 0; j < ys.getSize(); ++j) {
                lines.classify(i, j, inside);
                for (int k = 0; k < zs.getSize(); ++k) {
                    p[0] = xs[i];
                    p[1] = ys[j];
                    p[2] = zs[k];
                    const bool expected = mesh.contains(p);
                    insides += expected;
                    if ((inside[k] != 0) != expected && ++mismatches <= 5)
                        ADD_FAILURE() << "node " << i << ' ' << j << ' ' << k;
                }
            }
        EXPECT_EQ(mismatches, 0);
        EXPECT_GT(insides, 0);
        // Only the nodes near the surface or on lines through edges go to the per-node test.
        if (!c.exactGrid) {
            EXPECT_LT(lines.containsCalls(), xs.getSize() * ys.getSize() * zs.getSize() / 20);
        }
    }
}

// Nodes whose first segment of the per-node test runs through a vertex or along an edge's
// band, so that the test gives it up and tries its next ones, and nodes on the vertices
// themselves: the lines follow the later segments and need the per-node test for none.
TYPED_TEST(TriMeshInsideRowsTest, NodesWhoseFirstSegmentMeetsAVertexAsThePerNodeTest)
{
    using T = TypeParam;
    for (const std::string name : {"tube", "octahedron", "open cube", "tube with loose caps"}) {
        SCOPED_TRACE(name);
        const TriMesh<T> mesh = rowsMeshOf<T>(name);
        const BoundingBox<T> box = mesh.boundingBox();
        Vector<T> far(3);
        far[0] = box.min()[0] - 1;
        far[1] = box.min()[1] - 1;
        far[2] = box.min()[2] - 1;
        long long calls = 0;
        int mismatches = 0;
        // Fewer in long double, whose arithmetic is slow.
        const int step = std::max(1, mesh.size() / (std::is_same_v<T, long double> ? 4 : 12));
        for (int v = 0; v < mesh.size(); v += step)
            for (double s : {0.0, 0.35, 0.8, 1.0, 1.2}) {
                // p = V + s (V - F): beyond V the segment from p to F passes through V.
                Vector<T> p(3);
                for (int a = 0; a < 3; ++a)
                    p[a] = static_cast<T>(mesh.vertex(v)[a] + s * (mesh.vertex(v)[a] - far[a]));
                Vector<T> xs(1), ys(1), zs(1);
                xs[0] = p[0];
                ys[0] = p[1];
                zs[0] = p[2];
                const TriMeshInsideRows<T> lines(mesh, xs, ys, zs);
                ASSERT_TRUE(lines.byRows());
                std::vector<char> inside;
                lines.classify(0, 0, inside);
                if ((inside[0] != 0) != mesh.contains(p) && ++mismatches <= 5)
                    ADD_FAILURE() << "vertex " << v << ", s = " << s;
                calls += lines.containsCalls();
            }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(calls, 0);
    }
}

// Axes that do not ascend or hold NaN, a mesh with a triangle of no area and one naming a
// vertex it lacks leave the nodes to the per-node test, which answers or refuses as before.
TYPED_TEST(TriMeshInsideRowsTest, UnorderedAxesAndUnusableMeshesFallBackToThePerNodeTest)
{
    using T = TypeParam;
    const TriMesh<T> cube = test::unitCube<T>();
    const Vector<T> ok = rowsAxis<T>({0.25, 0.5, 2});
    const Vector<T> unordered = rowsAxis<T>({0.5, 0.25, 2});
    Vector<T> nan = ok;
    nan[1] = std::numeric_limits<T>::quiet_NaN();
    for (const Vector<T>* zs : std::vector<const Vector<T>*>{&unordered, &nan}) {
        const TriMeshInsideRows<T> lines(cube, ok, ok, *zs);
        EXPECT_FALSE(lines.byRows());
        std::vector<char> inside;
        lines.classify(0, 1, inside);
        Vector<T> p = rowsAxis<T>({0.25, 0.5, 0});
        for (int k = 0; k < 3; ++k) {
            p[2] = (*zs)[k];
            EXPECT_EQ(inside[k] != 0, cube.contains(p));
        }
    }
    TriMesh<T> sliver = makeMesh<T>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0.5, 0}},
                                    {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}, {1, 4, 2}});
    const TriMeshInsideRows<T> slivered(sliver, ok, ok, ok);
    EXPECT_FALSE(slivered.byRows());
    TriMesh<T> broken = test::unitCube<T>();
    broken.addTriangle(0, 1, 99);
    const TriMeshInsideRows<T> lines(broken, ok, ok, ok);
    EXPECT_FALSE(lines.byRows());
    std::vector<char> inside;
    EXPECT_THROW(lines.classify(0, 0, inside), UsageError);
}

} // namespace
} // namespace voxira
