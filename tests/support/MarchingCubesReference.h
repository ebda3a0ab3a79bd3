#pragma once

// The isosurface extraction node by node, as it ran before the row sweep, and the per-vertex
// forms of the mesh's normals and incidence lists; the sweep's tests and its benchmark compare
// with these.

#include <algorithm>
#include <list>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/fusion/MarchingCubes.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/VoxelMatrix.h"

namespace voxira::mcref {

// The extraction through the stage members: volume-sized edge index arrays filled with -1, the
// edge pass, then every cube with planes innermost.
template <class T>
TriMesh<float> extractNodeByNode(MarchingCubes<T>& mc, const VoxelMatrix<T>& volume, T iso,
                                 bool closed)
{
    mc.volume = &volume;
    mc.closed = closed;
    TriMesh<float> mesh(3, 0, 0, 0);
    const int r = volume.getRows(), c = volume.getCols(), p = volume.getPlanes();
    if (r <= 0 || c <= 0 || p <= 0) return mesh;
    const long long sx = closed ? (r + 1LL) * (c + 2) * (p + 2) : (r - 1LL) * c * p;
    const long long sy = closed ? (r + 2LL) * (c + 1) * (p + 2) : r * (c - 1LL) * p;
    const long long sz = closed ? (r + 2LL) * (c + 2) * (p + 1) : r * c * (p - 1LL);
    Vector<int> x(static_cast<int>(std::max(sx, 0LL))), y(static_cast<int>(std::max(sy, 0LL))),
        z(static_cast<int>(std::max(sz, 0LL)));
    x.fill(-1);
    y.fill(-1);
    z.fill(-1);
    Vertices<float> edgeVertices(3, 0, 0, 0), yVertices(3, 0, 0, 0), zVertices(3, 0, 0, 0);
    mc.computeEdgeVertices(iso, edgeVertices, yVertices, zVertices, x, y, z);
    const int nx = edgeVertices.size(), ny = yVertices.size();
    yVertices.append(zVertices);
    edgeVertices.append(yVertices);
    for (int i = 0; i < y.getSize(); ++i)
        if (y[i] >= 0) y[i] += nx;
    for (int i = 0; i < z.getSize(); ++i)
        if (z[i] >= 0) z[i] += nx + ny;
    typename MarchingCubes<T>::Triangles triangles;
    Vertices<float> centres(3, 0, 0, 4096);
    T samples[8];
    const int s = closed ? -1 : 0, last = closed ? 1 : 2;
    for (mc.row = s; mc.row <= r - last; ++mc.row)
        for (mc.column = s; mc.column <= c - last; ++mc.column)
            for (mc.plane = s; mc.plane <= p - last; ++mc.plane)
                mc.triangulateCube(mc.readCubeSamples(iso, samples), samples, triangles, centres,
                                   edgeVertices, x, y, z, edgeVertices.size());
    mesh.append(edgeVertices);
    mesh.append(centres);
    mesh.setTriangles(triangles);
    mesh.computeNormals();
    return mesh;
}

// The vertex normals one vector operation at a time: per vertex the sum, in triangle order,
// of the unit normals (B - A) x (C - B) of its triangles, normalised.
inline std::vector<Vector<float>> perVertexNormals(const TriMesh<float>& mesh)
{
    std::vector<Vector<float>> normals(mesh.size(), Vector<float>(3));
    for (Vector<float>& n : normals)
        n.setZeros();
    for (int t = 0; t < mesh.nTriangles(); ++t) {
        const Vector<unsigned int>& c = mesh.triangleIndices(t);
        const Vector<float> ab = mesh.vertex(int(c[1])) - mesh.vertex(int(c[0]));
        const Vector<float> bc = mesh.vertex(int(c[2])) - mesh.vertex(int(c[1]));
        Vector<float> u = ab.vectorProduct(bc);
        u.normalize();
        for (int q = 0; q < 3; ++q)
            normals[c[q]] += u;
    }
    for (Vector<float>& n : normals)
        n.normalize();
    return normals;
}

// The incidence lists by appending every triangle to the lists of its three vertices.
inline std::vector<std::list<unsigned int>> perVertexIncidence(const TriMesh<float>& mesh)
{
    std::vector<std::list<unsigned int>> lists(mesh.size());
    for (int t = 0; t < mesh.nTriangles(); ++t)
        for (int q = 0; q < 3; ++q)
            lists[mesh.triangleIndices(t)[q]].push_back(static_cast<unsigned int>(t));
    return lists;
}

} // namespace voxira::mcref
