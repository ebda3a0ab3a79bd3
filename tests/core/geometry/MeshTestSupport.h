#pragma once

#include <array>
#include <vector>

#include "core/geometry/TriMesh.h"
#include "core/geometry/Triangle.h"
#include "tests/core/geometry/CurveTestSupport.h"

namespace voxira::test {

using TriangleList = std::vector<std::array<unsigned int, 3>>;

// A triangle on a server of its own with these three vertices.
template <class T> Triangle<T> makeTriangle(const Points& corners)
{
    Triangle<T> t(static_cast<int>(corners[0].size()));
    for (int k = 0; k < 3; ++k)
        t.vertex(k) = vectorOf<T>(corners[k]);
    return t;
}

inline std::vector<Vector<unsigned int>> triangleVectors(const TriangleList& triangles)
{
    std::vector<Vector<unsigned int>> result;
    for (const auto& t : triangles) {
        Vector<unsigned int> v(3);
        for (int q = 0; q < 3; ++q)
            v[q] = t[q];
        result.push_back(v);
    }
    return result;
}

// A mesh of these vertices and triangles, with incidence lists (appended, then set at once).
template <class T> TriMesh<T> makeMesh(const Points& vertices, const TriangleList& triangles)
{
    TriMesh<T> mesh(static_cast<int>(vertices.empty() ? 3 : vertices[0].size()), 0, 0, 0);
    mesh.append(makeVertices<T>(vertices));
    mesh.setTriangles(triangleVectors(triangles));
    return mesh;
}

// The triangles of a mesh as plain numbers.
template <class T> TriangleList trianglesOf(TriMesh<T>& mesh)
{
    TriangleList result;
    for (int t = 0; t < mesh.nTriangles(); ++t) {
        const Vector<unsigned int>& v = mesh.triangleIndices(t);
        result.push_back({v[0], v[1], v[2]});
    }
    return result;
}

// The same triangles turned the other way round.
inline TriangleList reversed(TriangleList triangles)
{
    for (auto& t : triangles)
        std::swap(t[1], t[2]);
    return triangles;
}

// The triangle (0, 0, 0), (1, 0, 0), (0, 1, 0): counter-clockwise in the plane z = 0.
inline const Points& rightTriangle()
{
    static const Points v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    return v;
}

// The tetrahedron (0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1), its faces turning
// counter-clockwise seen from outside.
inline const Points& tetrahedronVertices()
{
    static const Points v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    return v;
}
inline const TriangleList& tetrahedronTriangles()
{
    static const TriangleList t = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    return t;
}
template <class T> TriMesh<T> tetrahedron(double scale = 1)
{
    Points v = tetrahedronVertices();
    for (auto& p : v)
        for (double& x : p)
            x *= scale;
    return makeMesh<T>(v, tetrahedronTriangles());
}

// The unit cube [0, 1]^3: vertex x + 2y + 4z at (x, y, z), two outward triangles per face.
inline const Points& cubeVertices()
{
    static const Points v = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                             {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    return v;
}
inline const TriangleList& cubeTriangles()
{
    static const TriangleList t = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6},
                                   {0, 1, 5}, {0, 5, 4}, {2, 6, 7}, {2, 7, 3},
                                   {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    return t;
}
template <class T> TriMesh<T> unitCube()
{
    return makeMesh<T>(cubeVertices(), cubeTriangles());
}

} // namespace voxira::test
