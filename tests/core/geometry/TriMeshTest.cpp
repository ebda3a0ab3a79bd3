#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <list>
#include <memory>
#include <random>
#include <typeinfo>
#include <vector>

#include "core/geometry/TriMesh.h"
#include "tests/core/geometry/MeshTestSupport.h"
#include "tests/support/ExpectError.h"
#include "tests/support/ThreadCounts.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class TriMeshTest : public ::testing::Test {
};
TYPED_TEST_SUITE(TriMeshTest, GeometryTypes);

template <class T> class FloatTriMeshTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FloatTriMeshTest, FloatGeometryTypes);

using Numbers = std::list<unsigned int>;

const char* const kNoList = "Vertex without an incidence list";
const char* const kBeyond = "Triangle vertex number beyond the vertex count";

// Two triangles sharing the edge 0-2 of a unit square, with lists.
const Points kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
const TriangleList kSquareTriangles = {{0, 1, 2}, {0, 2, 3}};

// A small face in z = 0 facing -z and a tall one in y = 0 facing -y, sharing the edge 0-1.
const Points kFold = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 10}};
const TriangleList kFoldTriangles = {{0, 2, 1}, {0, 1, 3}};

template <class T> std::vector<Numbers> listsOf(const TriMesh<T>& mesh, int n)
{
    std::vector<Numbers> lists;
    for (int v = 0; v < n; ++v)
        lists.push_back(mesh.incidentTriangles(v));
    return lists;
}

template <class T> Points normalsOf(const TriMesh<T>& mesh)
{
    Points result;
    for (int i = 0; i < mesh.nNormals(); ++i)
        result.push_back(valuesOf(mesh.normal(i)));
    return result;
}

} // namespace

TYPED_TEST(TriMeshTest, Construction)
{
    using T = TypeParam;
    TriMesh<T> empty;
    EXPECT_EQ(empty.type(), 8);
    EXPECT_EQ(empty.server(), nullptr);
    EXPECT_EQ(empty.nTriangles(), 0);
    EXPECT_EQ(empty.nNormals(), 0);

    TriMesh<T> sized(3, 4, 0, 0);
    EXPECT_EQ(sized.size(), 4);
    EXPECT_EQ(indicesOf(sized), (std::vector<int>{0, 1, 2, 3}));
    // No lists, whatever the size.
    expectError<UsageError>([&] { sized.incidentTriangles(0); },
                            "std::list<unsigned int> TriMesh<T>::incidentTriangles(int) const",
                            kNoList);

    // A vertex list or a mesh given as one contributes its vertices only.
    const TriMesh<T> square = makeMesh<T>(kSquare, kSquareTriangles);
    TriMesh<T> fromList(static_cast<const Vertices<T>&>(square));
    EXPECT_EQ(fromList.server(), square.server());
    EXPECT_EQ(fromList.size(), 4);
    EXPECT_EQ(fromList.nTriangles(), 0);
}

TYPED_TEST(TriMeshTest, TrianglesAndIncidence)
{
    using T = TypeParam;
    TriMesh<T> mesh = makeMesh<T>(kSquare, kSquareTriangles);
    EXPECT_EQ(mesh.nTriangles(), 2);
    EXPECT_EQ(valuesOf(mesh.triangleIndices(1)), (std::vector<double>{0, 2, 3}));
    EXPECT_EQ(listsOf(mesh, 4), (std::vector<Numbers>{{0, 1}, {0}, {0, 1}, {1}}));
    EXPECT_EQ(mesh.neighbours(0), (Numbers{1, 2, 3}));
    EXPECT_EQ(mesh.neighbours(1), (Numbers{0, 2}));
    EXPECT_EQ(mesh.neighbours(3), (Numbers{0, 2}));

    // A second set replaces the first in the lists too.
    mesh.setTriangles(triangleVectors({{1, 2, 3}}));
    EXPECT_EQ(listsOf(mesh, 4), (std::vector<Numbers>{{}, {0}, {0}, {0}}));
    EXPECT_TRUE(mesh.neighbours(0).empty());

    // addTriangle checks nothing and leaves the lists alone.
    mesh.addTriangle(3, 2, 99);
    EXPECT_EQ(mesh.nTriangles(), 2);
    EXPECT_EQ(trianglesOf(mesh), (TriangleList{{1, 2, 3}, {3, 2, 99}}));
    EXPECT_EQ(mesh.incidentTriangles(3), (Numbers{0}));
}

TYPED_TEST(TriMeshTest, TriangleViews)
{
    using T = TypeParam;
    TriMesh<T> mesh = makeMesh<T>(kSquare, kSquareTriangles);
    const Triangle<T> view = mesh.triangle(1);
    EXPECT_EQ(view.server(), mesh.server());
    EXPECT_TRUE(view.isClosed());
    EXPECT_EQ(indicesOf(view), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(&view.vertex(2), &mesh.vertex(3));

    const char* const where = "Vector< unsigned int > TriMesh<T>::triangle(const unsigned int i)";
    expectError<ValueError>([&] { mesh.triangle(2); }, where,
                            "Wrong value for searching a Triangle");
    mesh.addTriangle(0, 1, 4);
    expectError<UsageError>([&] { mesh.triangle(2); }, where, kBeyond);
}

TYPED_TEST(TriMeshTest, RemoveTriangle)
{
    using T = TypeParam;
    // Vertex 0 in triangles {0, 1, 2}, vertex 1 in {1, 2}.
    TriMesh<T> mesh =
        makeMesh<T>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                    {{0, 2, 3}, {0, 1, 4}, {0, 1, 5}});
    EXPECT_EQ(mesh.incidentTriangles(0), (Numbers{0, 1, 2}));
    mesh.removeTriangle(1);
    EXPECT_EQ(trianglesOf(mesh), (TriangleList{{0, 2, 3}, {0, 1, 5}}));
    EXPECT_EQ(listsOf(mesh, 6), (std::vector<Numbers>{{0, 1}, {1}, {0}, {0}, {}, {1}}));

    expectError<ValueError>([&] { mesh.removeTriangle(2); },
                            "Vector< unsigned int > TriMesh<T>::removeTriangle(unsigned int i)",
                            "Wrong value for removing a Triangle");
    EXPECT_EQ(mesh.nTriangles(), 2);
    EXPECT_EQ(listsOf(mesh, 6), (std::vector<Numbers>{{0, 1}, {1}, {0}, {0}, {}, {1}}));
}

TYPED_TEST(FloatTriMeshTest, RemoveVertex)
{
    using T = TypeParam;
    // The tetrahedron without vertex 1 keeps the face 0-3-2 only, renumbered to 0-2-1.
    TriMesh<T> mesh = tetrahedron<T>();
    mesh.computeNormals();
    const std::vector<double> lastNormal = valuesOf(mesh.normal(3));
    mesh.removeVertex(1);
    EXPECT_EQ(mesh.size(), 3);
    EXPECT_EQ(indicesOf(mesh), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(trianglesOf(mesh), (TriangleList{{0, 2, 1}}));
    EXPECT_EQ(listsOf(mesh, 3), (std::vector<Numbers>{{0}, {0}, {0}}));
    EXPECT_EQ(mesh.nNormals(), 3);
    EXPECT_EQ(valuesOf(mesh.normal(2)), lastNormal);
    // The rest stays a sound mesh: its face is still x = 0, facing -x.
    EXPECT_EQ(valuesOf(mesh.triangle(0).normal(false)), (std::vector<double>{-1, 0, 0}));

    // A vertex in no triangle only leaves the list.
    TriMesh<T> loose = makeMesh<T>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}}, {{0, 1, 2}});
    loose.removeVertex(3);
    EXPECT_EQ(loose.size(), 3);
    EXPECT_EQ(trianglesOf(loose), (TriangleList{{0, 1, 2}}));

    const char* const where = "void TriMesh<T>::removeVertex(int)";
    expectError<UsageError>([&] { loose.removeVertex(3); }, where,
                            "Vertex position outside the list");
    TriMesh<T> noLists(3, 3, 0, 0);
    expectError<UsageError>([&] { noLists.removeVertex(0); }, where, kNoList);
    EXPECT_EQ(noLists.size(), 3);
}

TYPED_TEST(TriMeshTest, AppendAndResizeKeepOneListPerVertex)
{
    using T = TypeParam;
    TriMesh<T> mesh(3, 0, 0, 0);
    mesh.append(makeVertices<T>({{0, 0, 0}, {1, 0, 0}}));
    mesh.append(makeVertices<T>({{0, 1, 0}}));
    EXPECT_EQ(coordinates(mesh), (Points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(listsOf(mesh, 3), (std::vector<Numbers>(3)));

    mesh.setTriangles(triangleVectors({{0, 1, 2}}));
    mesh.resize(5);
    EXPECT_EQ(indicesOf(mesh), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(listsOf(mesh, 5), (std::vector<Numbers>{{0}, {0}, {0}, {}, {}}));
    mesh.resize(2);
    EXPECT_EQ(mesh.size(), 2);
    expectError<UsageError>([&] { mesh.neighbours(2); },
                            "std::list<unsigned int> TriMesh<T>::neighbours(int) const", kNoList);

    // Numbers without a list are refused before anything changes.
    expectError<UsageError>(
        [&] {
            mesh.setTriangles(triangleVectors({{0, 1, 2}}));
        },
        "void TriMesh<T>::setTriangles(const std::vector<Vector<unsigned int>>&)", kNoList);
    EXPECT_EQ(trianglesOf(mesh), (TriangleList{{0, 1, 2}}));
}

// Flat numbers give the triangles and lists that vectors give; a partial triangle or a number
// without a list is refused before anything changes.
TYPED_TEST(TriMeshTest, TrianglesFromFlatNumbers)
{
    using T = TypeParam;
    TriMesh<T> mesh = makeMesh<T>(kSquare, {{1, 2, 3}});
    mesh.setTriangles(std::vector<unsigned int>{0, 1, 2, 0, 2, 3, 2, 2, 1});
    EXPECT_EQ(trianglesOf(mesh), (TriangleList{{0, 1, 2}, {0, 2, 3}, {2, 2, 1}}));
    EXPECT_EQ(listsOf(mesh, 4), (std::vector<Numbers>{{0, 1}, {0, 2}, {0, 1, 2, 2}, {1}}));

    const char* const where = "void TriMesh<T>::setTriangles(std::vector<unsigned int>&&)";
    expectError<UsageError>(
        [&] {
            mesh.setTriangles(std::vector<unsigned int>{0, 1, 4});
        },
        where, kNoList);
    expectError<UsageError>(
        [&] {
            mesh.setTriangles(std::vector<unsigned int>{0, 1});
        },
        where, "The vertex numbers do not make whole triangles");
    EXPECT_EQ(trianglesOf(mesh), (TriangleList{{0, 1, 2}, {0, 2, 3}, {2, 2, 1}}));
    EXPECT_EQ(listsOf(mesh, 4), (std::vector<Numbers>{{0, 1}, {0, 2}, {0, 1, 2, 2}, {1}}));
}

TYPED_TEST(FloatTriMeshTest, ComputedNormals)
{
    using T = TypeParam;
    TriMesh<T> one = makeMesh<T>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 3, 3}}, {{0, 1, 2}});
    one.computeNormals();
    EXPECT_EQ(normalsOf(one), (Points{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 0}}));
    one.setTriangles(triangleVectors({{0, 2, 1}}));
    one.computeNormals();
    EXPECT_EQ(valuesOf(one.normal(1)), (std::vector<double>{0, 0, -1}));

    // Unweighted: the sum of unit normals, whatever the triangles' areas.
    TriMesh<T> fold = makeMesh<T>(kFold, kFoldTriangles);
    fold.computeNormals();
    const double h = 1 / std::sqrt(2.0);
    expectNear(normalsOf(fold), {{0, -h, -h}, {0, -h, -h}, {0, 0, -1}, {0, -1, 0}},
               closeTolerance<T>());

    // The tetrahedron: vertex 0 faces away from the three others, along -(1, 1, 1).
    TriMesh<T> tet = tetrahedron<T>();
    tet.computeNormals();
    const double r = 1 / std::sqrt(3.0);
    expectNear({valuesOf(tet.normal(0))}, {{-r, -r, -r}}, closeTolerance<T>());

    // The unit cube: every vertex normal points away from the centre.
    TriMesh<T> cube = unitCube<T>();
    cube.computeNormals();
    expectNear({valuesOf(cube.normal(7))}, {{r, r, r}}, closeTolerance<T>());
    for (int v = 0; v < 8; ++v) {
        const Vector<T> out = cube.vertex(v) - vectorOf<T>({0.5, 0.5, 0.5});
        EXPECT_GT(static_cast<double>(out.scalarProduct(cube.normal(v))), 0.4) << "vertex " << v;
        EXPECT_NEAR(static_cast<double>(cube.normal(v).norm()), 1, closeTolerance<T>());
    }
}

TYPED_TEST(FloatTriMeshTest, SmoothedNormals)
{
    using T = TypeParam;
    Points vertices = kFold;
    vertices.push_back({9, 9, 9});
    TriMesh<T> fold = makeMesh<T>(vertices, kFoldTriangles);
    fold.computeNormals();
    const Points computed = normalsOf(fold);
    fold.smoothNormals(0);
    EXPECT_EQ(normalsOf(fold), computed);

    // One pass: each vertex sums its own and its neighbours' computed normals; the loose
    // vertex keeps its zero normal.
    fold.smoothNormals(1);
    const double h = 1 / std::sqrt(2.0);
    const auto unit = [](std::vector<double> v) {
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (double& x : v)
            x /= n;
        return v;
    };
    expectNear(normalsOf(fold),
               {{0, -h, -h},
                {0, -h, -h},
                unit({0, -2 * h, -2 * h - 1}),
                unit({0, -2 * h - 1, -2 * h}),
                {0, 0, 0}},
               closeTolerance<T>());

    // Every pass reads the previous pass only: a flat sheet stays flat.
    TriMesh<T> sheet = makeMesh<T>(kSquare, kSquareTriangles);
    sheet.smoothNormals(2);
    EXPECT_EQ(normalsOf(sheet), (Points(4, {0, 0, 1})));

    TriMesh<T> bare(3, 3, 0, 0);
    expectError<UsageError>([&] { bare.smoothNormals(1); }, "void TriMesh<T>::smoothNormals(int)",
                            kNoList);
    EXPECT_EQ(bare.nNormals(), 0);
}

TYPED_TEST(FloatTriMeshTest, SetNormal)
{
    using T = TypeParam;
    TriMesh<T> mesh = makeMesh<T>(kSquare, kSquareTriangles);
    const char* const where = "void TriMesh<T>::setNormal(int,const Vector<T>&)";
    expectError<UsageError>(
        [&] {
            mesh.setNormal(0, vectorOf<T>({1, 0, 0}));
        },
        where, "Normal position outside the normals");
    mesh.computeNormals();
    mesh.setNormal(3, vectorOf<T>({1, 2}));
    EXPECT_EQ(valuesOf(mesh.normal(3)), (std::vector<double>{1, 2}));
}

TYPED_TEST(FloatTriMeshTest, CopiesAndClones)
{
    using T = TypeParam;
    TriMesh<T> mesh = makeMesh<T>(kSquare, kSquareTriangles);
    mesh.computeNormals();
    mesh.setName("sheet");

    TriMesh<T> copy(mesh);
    std::unique_ptr<Shape<T>> clone(static_cast<const Shape<T>&>(mesh).clone());
    ASSERT_TRUE(typeid(*clone) == typeid(TriMesh<T>));
    for (TriMesh<T>* m : {&copy, static_cast<TriMesh<T>*>(clone.get())}) {
        EXPECT_EQ(m->server(), mesh.server());
        EXPECT_EQ(m->name(), "");
        EXPECT_EQ(trianglesOf(*m), kSquareTriangles);
        EXPECT_EQ(listsOf(*m, 4), listsOf(mesh, 4));
        EXPECT_EQ(normalsOf(*m), normalsOf(mesh));
    }
    // The normals are the copy's own.
    copy.normal(0)[0] = 5;
    EXPECT_EQ(mesh.normal(0)[0], T(0));

    // Assigned as a shape, a mesh brings its triangles; a plain list only its vertices.
    TriMesh<T> target = tetrahedron<T>();
    static_cast<Shape<T>&>(target) = mesh;
    EXPECT_EQ(target.server(), mesh.server());
    EXPECT_EQ(trianglesOf(target), kSquareTriangles);
    EXPECT_EQ(listsOf(target, 4), listsOf(mesh, 4));
    const Vertices<T> three = makeVertices<T>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    static_cast<Shape<T>&>(target) = three;
    EXPECT_EQ(target.size(), 3);
    EXPECT_EQ(trianglesOf(target), kSquareTriangles);
    EXPECT_THROW(target.copy(BareShape<T>()), std::bad_cast);
    EXPECT_EQ(target.size(), 3);
}

// A moved mesh is the mesh it was moved from, with normals of its own; the source keeps its
// vertices only and stays usable.
TYPED_TEST(FloatTriMeshTest, MovesTakeTheTrianglesNormalsAndLists)
{
    using T = TypeParam;
    TriMesh<T> mesh = makeMesh<T>(kSquare, kSquareTriangles);
    mesh.computeNormals();
    const Points normals = normalsOf(mesh);
    const std::vector<Numbers> lists = listsOf(mesh, 4);

    TriMesh<T> moved(std::move(mesh));
    TriMesh<T> assigned = tetrahedron<T>();
    assigned = std::move(moved);
    for (TriMesh<T>* source : {&mesh, &moved}) {
        EXPECT_EQ(source->size(), 4);
        EXPECT_EQ(source->nTriangles(), 0);
        EXPECT_EQ(source->nNormals(), 0);
        expectError<UsageError>([&] { source->incidentTriangles(0); },
                                "std::list<unsigned int> TriMesh<T>::incidentTriangles(int) const",
                                kNoList);
    }
    EXPECT_EQ(assigned.server(), mesh.server());
    EXPECT_EQ(trianglesOf(assigned), kSquareTriangles);
    EXPECT_EQ(listsOf(assigned, 4), lists);
    EXPECT_EQ(normalsOf(assigned), normals);
    assigned.normal(0)[0] = 5;
    mesh.computeNormals();
    EXPECT_EQ(assigned.normal(0)[0], T(5));
    EXPECT_EQ(mesh.nNormals(), 4);
}

// --- The stages at every thread count ---

namespace {

// The sequential routines the mesh had before its stages ran in parallel.

struct ReferenceLists {
    std::vector<std::size_t> starts;
    std::vector<unsigned int> incident;
};

// The counting sort by vertex of the corners into `lists` lists.
ReferenceLists referenceLists(const std::vector<unsigned int>& corners, std::size_t lists)
{
    ReferenceLists r;
    r.starts.assign(lists + 1, 0);
    for (unsigned int v : corners)
        ++r.starts[v + 1];
    for (std::size_t v = 0; v < lists; ++v)
        r.starts[v + 1] += r.starts[v];
    r.incident.resize(corners.size());
    for (std::size_t c = 0; c < corners.size(); ++c)
        r.incident[r.starts[corners[c]]++] = static_cast<unsigned int>(c / 3);
    for (std::size_t v = lists; v > 0; --v)
        r.starts[v] = r.starts[v - 1];
    r.starts[0] = 0;
    return r;
}

template <class T> void referenceNormalize(T* x)
{
    T s = 0;
    for (int i = 0; i < 3; ++i)
        s = static_cast<T>(s + x[i] * x[i]);
    const T m = std::sqrt(s);
    if (m > 0)
        for (int i = 0; i < 3; ++i)
            x[i] = x[i] / m;
}

// The vertex normals of the vertices (three coordinates each): every triangle's unit normal
// (B - A) x (C - B) added to its three vertices in triangle order, then each sum normalised.
template <class T>
std::vector<T> referenceNormals(const std::vector<T>& xyz, const std::vector<unsigned int>& corners)
{
    std::vector<T> sums(xyz.size(), T(0));
    T unit[3];
    for (std::size_t c = 0; c < corners.size(); c += 3) {
        const T* a = &xyz[3 * std::size_t(corners[c])];
        const T* b = &xyz[3 * std::size_t(corners[c + 1])];
        const T* e = &xyz[3 * std::size_t(corners[c + 2])];
        T ab[3], bc[3];
        for (int i = 0; i < 3; ++i) {
            ab[i] = b[i] - a[i];
            bc[i] = e[i] - b[i];
        }
        unit[0] = ab[1] * bc[2] - ab[2] * bc[1];
        unit[1] = ab[2] * bc[0] - ab[0] * bc[2];
        unit[2] = ab[0] * bc[1] - ab[1] * bc[0];
        referenceNormalize(unit);
        for (int q = 0; q < 3; ++q) {
            T* sum = &sums[3 * std::size_t(corners[c + q])];
            for (int i = 0; i < 3; ++i)
                sum[i] = static_cast<T>(sum[i] + unit[i]);
        }
    }
    for (std::size_t v = 0; v < xyz.size() / 3; ++v)
        referenceNormalize(&sums[3 * v]);
    return sums;
}

// A mesh of n vertices and m triangles, most of them joining vertices near each other in
// numbering, some joining far vertices, some degenerate (a vertex repeated, or three times),
// with NaN, -0 and repeated coordinates among the vertices, and vertices in no triangle.
template <class T> struct BigMesh {
    std::vector<T> xyz;
    std::vector<unsigned int> corners;

    BigMesh(std::size_t n, std::size_t m, unsigned int seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> coordinate(-10, 10);
        xyz.resize(3 * n);
        for (std::size_t v = 0; v < n; ++v)
            for (int i = 0; i < 3; ++i)
                xyz[3 * v + i] = static_cast<T>(coordinate(random));
        for (std::size_t v = 0; v < n; v += 997)
            xyz[3 * v + v % 3] = std::numeric_limits<T>::quiet_NaN();
        for (std::size_t v = 5; v < n; v += 1231)
            xyz[3 * v + 1] = -T(0);
        for (std::size_t v = 7; v + 1 < n; v += 613)
            for (int i = 0; i < 3; ++i)
                xyz[3 * (v + 1) + i] = xyz[3 * v + i];
        auto vertex = [&](std::size_t near) {
            if (random() % 64 == 0) return static_cast<unsigned int>(random() % n);
            const std::size_t v = (near + random() % 12) % n;
            // Every 11th vertex stays out of the local triangles.
            return static_cast<unsigned int>(v % 11 == 3 ? (v + 1) % n : v);
        };
        for (std::size_t t = 0; t < m; ++t) {
            const std::size_t near = t * n / m;
            unsigned int a = vertex(near), b = vertex(near), c = vertex(near);
            if (t % 101 == 0) b = a;
            if (t % 103 == 0) c = a;
            if (t % 997 == 0) b = c = a;
            corners.insert(corners.end(), {a, b, c});
        }
    }

    std::size_t size() const { return xyz.size() / 3; }

    // The vertices in a mesh of their own, with a list per vertex.
    TriMesh<T> vertices() const
    {
        TriMesh<T> mesh(3, static_cast<int>(size()), 0, 0);
        mesh.resize(static_cast<unsigned int>(size()));
        for (int v = 0; v < mesh.size(); ++v)
            for (int i = 0; i < 3; ++i)
                mesh.vertex(v)[i] = xyz[3 * std::size_t(v) + i];
        return mesh;
    }
};

// What a mesh holds, to be compared exactly.
template <class T> struct MeshState {
    std::vector<unsigned int> corners;
    std::vector<std::vector<unsigned int>> lists;
    std::vector<T> normals;

    MeshState() = default;
    explicit MeshState(const TriMesh<T>& mesh)
    {
        for (int t = 0; t < mesh.nTriangles(); ++t)
            for (int q = 0; q < 3; ++q)
                corners.push_back(mesh.triangleIndices(t)[q]);
        for (int v = 0; v < mesh.size(); ++v) {
            const std::list<unsigned int> list = mesh.incidentTriangles(v);
            lists.emplace_back(list.begin(), list.end());
        }
        for (int v = 0; v < mesh.nNormals(); ++v) {
            const T* x = mesh.normalCoordinatesOf(v);
            normals.insert(normals.end(), x, x + 3);
        }
    }

    bool sameNormals(const MeshState& o) const
    {
        return normals.size() == o.normals.size() &&
               voxira::testing::sameBits(normals.data(), o.normals.data(), normals.size());
    }
    bool operator==(const MeshState& o) const
    {
        return corners == o.corners && lists == o.lists && sameNormals(o);
    }
};

// The lists of the first `corners` corners of the mesh.
template <class T>
std::vector<std::vector<unsigned int>> referenceListsOf(const BigMesh<T>& big, std::size_t corners)
{
    const ReferenceLists r = referenceLists(
        std::vector<unsigned int>(big.corners.begin(),
                                  big.corners.begin() + static_cast<std::ptrdiff_t>(corners)),
        big.size());
    std::vector<std::vector<unsigned int>> lists;
    for (std::size_t v = 0; v < big.size(); ++v)
        lists.emplace_back(r.incident.begin() + static_cast<std::ptrdiff_t>(r.starts[v]),
                           r.incident.begin() + static_cast<std::ptrdiff_t>(r.starts[v + 1]));
    return lists;
}

// The state the reference routines give.
template <class T> MeshState<T> referenceState(const BigMesh<T>& big)
{
    MeshState<T> state;
    state.corners = big.corners;
    state.lists = referenceListsOf(big, big.corners.size());
    state.normals = referenceNormals(big.xyz, big.corners);
    return state;
}

template <class T> class TriMeshParallelTest : public ::testing::Test {
};
TYPED_TEST_SUITE(TriMeshParallelTest, FloatGeometryTypes);

// How the triangles reach the mesh: the lists built from them at once (flat numbers or
// vectors), or added one by one after the first ten, the normals then building lists of their
// own.
enum class Filling { flatNumbers, vectors, added };

template <class T> TriMesh<T> filledMesh(const BigMesh<T>& big, Filling filling)
{
    TriMesh<T> mesh = big.vertices();
    const std::size_t first = std::min<std::size_t>(30, big.corners.size());
    switch (filling) {
    case Filling::flatNumbers:
        mesh.setTriangles(std::vector<unsigned int>(big.corners));
        break;
    case Filling::vectors: {
        std::vector<Vector<unsigned int>> triangles;
        for (std::size_t c = 0; c < big.corners.size(); c += 3) {
            Vector<unsigned int> t(3);
            for (int q = 0; q < 3; ++q)
                t[q] = big.corners[c + q];
            triangles.push_back(t);
        }
        mesh.setTriangles(triangles);
        break;
    }
    case Filling::added:
        mesh.setTriangles(std::vector<unsigned int>(
            big.corners.begin(), big.corners.begin() + static_cast<std::ptrdiff_t>(first)));
        for (std::size_t c = first; c < big.corners.size(); c += 3)
            mesh.addTriangle(big.corners[c], big.corners[c + 1], big.corners[c + 2]);
        break;
    }
    mesh.computeNormals();
    return mesh;
}

TYPED_TEST(TriMeshParallelTest, ListsAndNormalsAtEveryThreadCount)
{
    using T = TypeParam;
    struct Case {
        std::size_t vertices, triangles;
        Filling filling;
    };
    // Sizes that are no multiples of the pieces, a few pieces, one piece, no triangles, no
    // vertices.
    const Case cases[] = {{100003, 200003, Filling::flatNumbers},
                          {70001, 150001, Filling::vectors},
                          {90001, 170003, Filling::added},
                          {2049, 16385, Filling::flatNumbers},
                          {300, 500, Filling::added},
                          {50001, 0, Filling::flatNumbers},
                          {0, 0, Filling::flatNumbers}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.vertices << " vertices, " << c.triangles
                                          << " triangles, filling " << static_cast<int>(c.filling));
        const BigMesh<T> big(c.vertices, c.triangles, static_cast<unsigned int>(c.vertices));
        MeshState<T> expected = referenceState(big);
        if (c.filling == Filling::added)
            expected.lists = referenceListsOf(big, std::min<std::size_t>(30, big.corners.size()));
        const auto results = voxira::testing::atEveryThreadCount(
            [&] { return MeshState<T>(filledMesh(big, c.filling)); });
        for (std::size_t i = 0; i < results.size(); ++i)
            EXPECT_TRUE(results[i] == expected)
                << "differs at " << voxira::testing::kThreadCounts[i] << " threads";
    }
}

// Normals again after the corners or the lists changed: a corner changed through a view, a
// removed triangle and vertex.
TYPED_TEST(TriMeshParallelTest, NormalsAfterEditsAtEveryThreadCount)
{
    using T = TypeParam;
    const BigMesh<T> big(60007, 120011, 7);
    BigMesh<T> changed = big;
    changed.corners[3 * 500 + 1] = 12;
    const MeshState<T> expected = referenceState(changed);
    voxira::testing::expectSameAtEveryThreadCount([&] {
        TriMesh<T> mesh = filledMesh(big, Filling::flatNumbers);
        mesh.triangleIndices(500)[1] = 12;
        mesh.computeNormals();
        EXPECT_TRUE(MeshState<T>(mesh).sameNormals(expected));
        mesh.removeTriangle(77);
        mesh.removeVertex(40000);
        mesh.computeNormals();
        return MeshState<T>(mesh);
    });
}

// A number naming no list, or no vertex, is refused as before, and nothing changes.
TYPED_TEST(TriMeshParallelTest, RefusalsAtEveryThreadCount)
{
    using T = TypeParam;
    const BigMesh<T> big(40009, 90001, 3);
    std::vector<unsigned int> wrong = big.corners;
    wrong[3 * 70000 + 2] = 40009;
    wrong[3 * 80000] = 50000;
    const MeshState<T> expected = referenceState(big);
    voxira::testing::expectSameAtEveryThreadCount([&] {
        TriMesh<T> mesh = filledMesh(big, Filling::flatNumbers);
        std::vector<unsigned int> numbers = wrong;
        expectError<UsageError>([&] { mesh.setTriangles(std::move(numbers)); },
                                "void TriMesh<T>::setTriangles(std::vector<unsigned int>&&)",
                                "Vertex without an incidence list");
        EXPECT_EQ(numbers, wrong);
        EXPECT_TRUE(MeshState<T>(mesh) == expected);
        // The vertices from 40000 on go with their lists; the normals meet corners beyond them.
        TriMesh<T> cut = mesh;
        cut.resize(40000);
        expectError<UsageError>([&] { cut.computeNormals(); }, "void TriMesh<T>::computeNormals()",
                                "Triangle vertex number beyond the vertex count");
        return MeshState<T>(mesh);
    });
}

} // namespace
