/*
 * Checks TriMesh's measurements over the floating-point geometry types: surface area, signed
 * volume, equivalent radius, closest point with its distance, and the point-inside test, plus how
 * an integer mesh refuses the operations that need floating arithmetic. Each check builds small
 * meshes from the shared tetrahedron and unit-cube support data, often also with reversed triangle
 * order, and compares results within closeTolerance. Refusals are checked through expectError,
 * which matches both the reported function signature and the message, so either text must change
 * together with TriMesh.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/geometry/TriMesh.h"
#include "tests/core/geometry/MeshTestSupport.h"
#include "tests/support/ExpectError.h"

using namespace voxira;
using namespace voxira::test;
using voxira::testing::expectError;

namespace {

template <class T> class FloatTriMeshMeasurementsTest : public ::testing::Test {
};
TYPED_TEST_SUITE(FloatTriMeshMeasurementsTest, FloatGeometryTypes);

// Shared by the equivalent-radius and inside tests, since both refuse a mesh that is not
// three-dimensional.
const char* const kNot3D = "The mesh is not three-dimensional";
const char* const kContainsWhere = "bool TriMesh<T>::contains(const Vector<T>&) const";
const double kPi = 3.14159265358979323846;

// A flat triangle in the plane, as a 2-D mesh.
template <class T> TriMesh<T> flatMesh()
{
    // Its vertices have two coordinates, so any 3-D operation on it must refuse.
    return makeMesh<T>({{0, 0}, {1, 0}, {0, 1}}, {{0, 1, 2}});
}

// Grid points that miss every face, edge and vertex of the cube and the tetrahedron.
std::vector<std::vector<double>> probes()
{
    std::vector<std::vector<double>> points;
    // Each axis takes the values -0.38 + 0.3k up to about 1.42, seven per axis and 343 points in
    // all. No coordinate is 0 or 1, and the sum of three coordinates, -1.14 plus a multiple of
    // 0.3, never equals 1, so no point lies on a cube face or on the tetrahedron's slanted face.
    for (double x = -0.38; x < 1.5; x += 0.3)
        for (double y = -0.38; y < 1.5; y += 0.3)
            for (double z = -0.38; z < 1.5; z += 0.3)
                points.push_back({x, y, z});
    return points;
}

} // namespace

TYPED_TEST(FloatTriMeshMeasurementsTest, AreaAndVolume)
{
    using T = TypeParam;
    const double tol = closeTolerance<T>();
    struct Case {
        const char* name;
        Points vertices;
        TriangleList triangles;
        double area, volume;
    };
    // Three right-angled faces of area 0.5 each, plus the equilateral slanted face of side
    // sqrt(2), whose area is sqrt(3)/2.
    const double tetArea = 1.5 + std::sqrt(3.0) / 2;
    // Reversing the triangles keeps the area but flips the sign of the volume.
    const std::vector<Case> cases = {
        {"tetrahedron", tetrahedronVertices(), tetrahedronTriangles(), tetArea, 1.0 / 6},
        {"tetrahedron turned inside out", tetrahedronVertices(), reversed(tetrahedronTriangles()),
         tetArea, -1.0 / 6},
        {"unit cube", cubeVertices(), cubeTriangles(), 6, 1},
        {"unit cube turned inside out", cubeVertices(), reversed(cubeTriangles()), 6, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TriMesh<T> mesh = makeMesh<T>(c.vertices, c.triangles);
        EXPECT_NEAR(static_cast<double>(mesh.area()), c.area, tol);
        EXPECT_NEAR(static_cast<double>(mesh.volume()), c.volume, tol);
    }
    // A closed mesh's volume does not depend on where its vertices' mean lies.
    const TriMesh<T> loaded = makeMesh<T>(
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {40, 40, 40}}, tetrahedronTriangles());
    // Vertex 4 belongs to no triangle, so it moves the mean of the vertices without changing the
    // enclosed volume of 1/6.
    EXPECT_NEAR(static_cast<double>(loaded.volume()), 1.0 / 6, 1e-3);

    // With no vertices the area is zero, but volume() reaches cog() and refuses there.
    EXPECT_EQ(TriMesh<T>().area(), T(0));
    expectError<SizeError>([] { TriMesh<T>().volume(); }, "Vector<T> Shape<T>::cog() const",
                           "This shape contains no vertex");
    // Vertices without triangles fail when the per-triangle terms are summed over an empty vector.
    expectError<SizeError>([] { makeMesh<T>(tetrahedronVertices(), {}).volume(); },
                           "T Vector<T>::sum() const", "This vector is empty.");
    // The area needs a cross product, which only 3-vectors allow.
    expectError<SizeError>([] { flatMesh<T>().area(); },
                           "Vector vectorProduct(const Vector&) const",
                           "At least one vector have a size different from 3");
}

TYPED_TEST(FloatTriMeshMeasurementsTest, EquivalentRadius)
{
    using T = TypeParam;
    // A sphere of volume 1/6 has r^3 = 3 * (1/6) / (4 pi) = 1 / (8 pi).
    EXPECT_NEAR(static_cast<double>(tetrahedron<T>().equivalentRadius()), std::cbrt(1 / (8 * kPi)),
                closeTolerance<T>());
    const TriMesh<T> inverted = makeMesh<T>(cubeVertices(), reversed(cubeTriangles()));
    // The inside-out cube has volume -1, yet the expected radius is the one for volume 1.
    EXPECT_NEAR(static_cast<double>(inverted.equivalentRadius()), std::cbrt(3 / (4 * kPi)),
                closeTolerance<T>());
    expectError<SizeError>([] { flatMesh<T>().equivalentRadius(); },
                           "T TriMesh<T>::equivalentRadius() const", kNot3D);
}

TYPED_TEST(FloatTriMeshMeasurementsTest, ClosestPoint)
{
    using T = TypeParam;
    struct Case {
        const char* name;
        std::vector<double> p, closest;
        double distance;
    };
    const double r3 = std::sqrt(3.0);
    // For "beyond an edge", the closest point (1, 0.5, 1) lies at distance sqrt(0.25 + 0.25) =
    // sqrt(0.5).
    const std::vector<Case> cases = {
        {"above the top face", {0.5, 0.5, 2}, {0.5, 0.5, 1}, 1},
        {"beyond a corner", {2, 2, 2}, {1, 1, 1}, r3},
        {"inside, near the bottom", {0.5, 0.4, 0.25}, {0.5, 0.4, 0}, 0.25},
        {"beyond an edge", {1.5, 0.5, 1.5}, {1, 0.5, 1}, std::sqrt(0.5)},
        // Vertex 0 is kept: no triangle is strictly nearer.
        {"on vertex 0", {0, 0, 0}, {0, 0, 0}, 0},
        {"outside near vertex 0", {-1, -1, -1}, {0, 0, 0}, r3},
    };
    const TriMesh<T> cube = unitCube<T>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector<T> closest;
        const T d = cube.closestPoint(vectorOf<T>(c.p), closest);
        EXPECT_NEAR(static_cast<double>(d), c.distance, closeTolerance<T>());
        expectNear({valuesOf(closest)}, {c.closest}, closeTolerance<T>());
    }
    // Without triangles the nearest point is vertex 0.
    Vector<T> closest;
    const TriMesh<T> points = makeMesh<T>({{3, 4, 0}, {0, 0, 0}}, {});
    // Vertex 1 sits at the query point itself, yet vertex 0, at distance 5, is returned: without
    // triangles only vertex 0 is considered.
    EXPECT_NEAR(static_cast<double>(points.closestPoint(vectorOf<T>({0, 0, 0}), closest)), 5, 1e-6);
    EXPECT_EQ(valuesOf(closest), (std::vector<double>{3, 4, 0}));
    expectError<SizeError>(
        [&] {
            TriMesh<T>().closestPoint(vectorOf<T>({0, 0, 0}), closest);
        },
        "T TriMesh<T>::closestPoint(const Vector<T>&,Vector<T>&) const",
        "This mesh contains no vertex");
}

TYPED_TEST(FloatTriMeshMeasurementsTest, InsideTest)
{
    using T = TypeParam;
    const TriMesh<T> tet = tetrahedron<T>();
    struct Case {
        const char* name;
        std::vector<double> p;
        bool inside;
    };
    // Points on a face, on the slanted face (0.2 + 0.3 + 0.5 = 1) or on a vertex count as inside;
    // (0.4, 0.4, 0.4) sums to 1.2 and lies outside.
    const std::vector<Case> cases = {
        {"interior", {0.2, 0.1, 0.3}, true},
        {"on a face", {0.2, 0.2, 0}, true},
        {"on the slanted face", {0.2, 0.3, 0.5}, true},
        {"on a vertex", {0, 0, 1}, true},
        {"in the box, beyond the slanted face", {0.4, 0.4, 0.4}, false},
        {"outside the box", {2, 2, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tet.contains(vectorOf<T>(c.p)), c.inside);
    }

    // The cube's centre: the first ray runs through corner 0 and is abandoned.
    const TriMesh<T> cube = unitCube<T>();
    EXPECT_TRUE(cube.contains(vectorOf<T>({0.5, 0.5, 0.5})));
    // The first ray leaves exactly through the edge between the faces x = 0 and y = 0, where
    // the containment of both faces' triangles rejects the crossing.
    EXPECT_TRUE(cube.contains(vectorOf<T>({0.22, 0.22, 0.52})));
    // Inside-out meshes count crossings the same way.
    const TriMesh<T> inverted = makeMesh<T>(cubeVertices(), reversed(cubeTriangles()));
    for (const auto& p : probes()) {
        SCOPED_TRACE(::testing::Message() << p[0] << " " << p[1] << " " << p[2]);
        const bool inCube = p[0] > 0 && p[0] < 1 && p[1] > 0 && p[1] < 1 && p[2] > 0 && p[2] < 1;
        const bool inTet = p[0] > 0 && p[1] > 0 && p[2] > 0 && p[0] + p[1] + p[2] < 1;
        EXPECT_EQ(cube.contains(vectorOf<T>(p)), inCube);
        // The reversed cube must give the same answers, so the test does not depend on the
        // triangles' orientation.
        EXPECT_EQ(inverted.contains(vectorOf<T>(p)), inCube);
        EXPECT_EQ(tet.contains(vectorOf<T>(p)), inTet);
    }

    // A mesh without triangles contains nothing.
    EXPECT_FALSE(makeMesh<T>(cubeVertices(), {}).contains(vectorOf<T>({0.5, 0.5, 0.5})));
    expectError<SizeError>(
        [] {
            flatMesh<T>().contains(vectorOf<T>({0.1, 0.1}));
        },
        kContainsWhere, kNot3D);
}

TEST(TriMeshIntMeasurementsTest, IntegerArithmetic)
{
    // Scaled by 6, the tetrahedron's volume is 36 in integers; the radius is truncated.
    const TriMesh<int> tet = tetrahedron<int>(6);
    // Scaling by 6 multiplies the volume 1/6 by 216, which gives 36 exactly.
    EXPECT_EQ(tet.volume(), 36);
    // cbrt(3 * 36 / (4 pi)) is about 2.05, which truncates to 2.
    EXPECT_EQ(tet.equivalentRadius(), 2);
    EXPECT_EQ(makeMesh<int>(cubeVertices(), reversed(cubeTriangles())).volume(), -1);

    // An empty triangle list gives an area of 0 before any norm is taken, so only a mesh with
    // triangles is refused.
    EXPECT_EQ(makeMesh<int>(cubeVertices(), {}).area(), 0);
    expectError<TypeError>([&] { tet.area(); }, "int Vector<int>::norm() const", kNotForInt);
    Vector<int> p(3), closest(3);
    expectError<TypeError>([&] { tet.contains(p); },
                           "bool TriMesh<int>::contains(const Vector<int>&) const", kNotForInt);
    expectError<TypeError>([&] { tet.closestPoint(p, closest); },
                           "closestPoint(const Vectori&,Vectori&) const", kNotForInt);
    TriMesh<int> one = makeMesh<int>({{0, 0, 0}}, {});
    // Even a mesh with one vertex and no triangles reaches normalize() and is refused.
    expectError<TypeError>([&] { one.computeNormals(); }, "void Vector<int>::normalize()",
                           kNotForInt);
}
