#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/fusion/MarchingCubes.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/VoxelMatrix.h"
#include "tests/support/SurfaceEdges.h"

namespace voxira::mctest {

using ElementTypes = ::testing::Types<double, long double, float, int>;

// Corner offsets (row, column, plane) of the cube corners 0 to 7.
constexpr int cornerOffsets[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                     {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// Corners joined by the edge codes 0 to 11.
constexpr int edgeCorners[12][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}, {4, 5}, {5, 6},
                                    {7, 6}, {4, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// A random sample magnitude, spread evenly over the decades (so that every subcase occurs): in
// [0.01, 1] for the floating types, in [1, 10^6] for int (large enough that products of two
// samples leave 32 bits).
template <class T> T magnitude(std::mt19937& random)
{
    if constexpr (std::is_same_v<T, int>)
        return static_cast<int>(
            std::pow(10.0, std::uniform_real_distribution<double>(0, 6)(random)));
    else
        return static_cast<T>(
            std::pow(10.0, std::uniform_real_distribution<double>(-2, 0)(random)));
}

// Eight non-zero samples whose signs follow the case index: corner p is positive when bit p is
// set.
template <class T> void randomSamples(unsigned int caseIndex, std::mt19937& random, T (&s)[8])
{
    for (int p = 0; p < 8; ++p) {
        const T m = magnitude<T>(random);
        s[p] = (caseIndex >> p) & 1 ? m : static_cast<T>(-m);
    }
}

// A 2 x 2 x 2 volume holding the samples at the cube's corners.
template <class T> VoxelMatrix<T> cubeVolume(const T (&s)[8])
{
    VoxelMatrix<T> v(2, 2, 2);
    for (int p = 0; p < 8; ++p)
        v(cornerOffsets[p][0], cornerOffsets[p][1], cornerOffsets[p][2]) = s[p];
    return v;
}

// Success when every directed edge is used `once` exactly once and its reverse as often;
// otherwise the first offending edge.
inline ::testing::AssertionResult checkEdges(TriMesh<float>& mesh, bool once)
{
    voxira::testing::DirectedEdges<unsigned int> edges;
    for (int t = 0; t < mesh.nTriangles(); ++t) {
        const Vector<unsigned int>& v = mesh.triangleIndices(t);
        edges.addFace({v[0], v[1], v[2]});
    }
    return edges.balanced(once);
}

// Every edge of the mesh is used by exactly two triangles, once in each direction.
inline ::testing::AssertionResult isClosed(TriMesh<float>& mesh)
{
    return checkEdges(mesh, true);
}

// Every directed edge is used as often as its reverse: a closed, consistently oriented surface
// that may hold pairs of coincident opposite triangles.
inline ::testing::AssertionResult isBalanced(TriMesh<float>& mesh)
{
    return checkEdges(mesh, false);
}

// Vertices minus edges plus faces.
inline int eulerCharacteristic(TriMesh<float>& mesh)
{
    std::map<std::pair<unsigned int, unsigned int>, int> edges;
    for (int t = 0; t < mesh.nTriangles(); ++t) {
        const Vector<unsigned int>& v = mesh.triangleIndices(t);
        for (int q = 0; q < 3; ++q) {
            const unsigned int a = v[q], b = v[(q + 1) % 3];
            ++edges[{a < b ? a : b, a < b ? b : a}];
        }
    }
    return mesh.size() - static_cast<int>(edges.size()) + mesh.nTriangles();
}

// The signed volume enclosed by the mesh: positive when the normals point outwards.
inline double signedVolume(TriMesh<float>& mesh)
{
    double sum = 0;
    for (int t = 0; t < mesh.nTriangles(); ++t) {
        const Vector<unsigned int>& v = mesh.triangleIndices(t);
        const Vector<float>& a = mesh.vertex(static_cast<int>(v[0]));
        const Vector<float>& b = mesh.vertex(static_cast<int>(v[1]));
        const Vector<float>& c = mesh.vertex(static_cast<int>(v[2]));
        sum += a[0] * (double(b[1]) * c[2] - double(b[2]) * c[1]) +
               a[1] * (double(b[2]) * c[0] - double(b[0]) * c[2]) +
               a[2] * (double(b[0]) * c[1] - double(b[1]) * c[0]);
    }
    return sum / 6;
}

// The right-hand normal (B - A) x (C - A) of triangle t, not normalised.
inline void faceNormal(TriMesh<float>& mesh, int t, double (&n)[3])
{
    const Vector<unsigned int>& v = mesh.triangleIndices(t);
    const Vector<float>& a = mesh.vertex(static_cast<int>(v[0]));
    const Vector<float>& b = mesh.vertex(static_cast<int>(v[1]));
    const Vector<float>& c = mesh.vertex(static_cast<int>(v[2]));
    const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
    const double w[3] = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
    n[0] = u[1] * w[2] - u[2] * w[1];
    n[1] = u[2] * w[0] - u[0] * w[2];
    n[2] = u[0] * w[1] - u[1] * w[0];
}

inline std::string position(const Vector<float>& v)
{
    std::ostringstream os;
    os << "(" << v[0] << ", " << v[1] << ", " << v[2] << ")";
    return os.str();
}

// Per edge code: the axis of its index array and its start node's offset from corner 0.
constexpr int edgeStarts[12][4] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0},
                                   {0, 0, 0, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1},
                                   {2, 0, 0, 0}, {2, 1, 0, 0}, {2, 1, 1, 0}, {2, 0, 1, 0}};

// The one cube of a 2 x 2 x 2 volume without the border, set up so that the mesh number of the
// vertex on edge code e is e itself: 12 edge vertices at the edge midpoints, and index arrays
// naming the cut edges only. Centre vertices then get the numbers 12, 13, ...
template <class T> struct CubeRig {
    VoxelMatrix<T> volume{2, 2, 2};
    MarchingCubes<T> mc;
    Vector<int> index[3] = {Vector<int>(4), Vector<int>(4), Vector<int>(4)};
    Vertices<float> edges{3, 12, 0, 0};
    Vertices<float> centres{3, 0, 0, 0};
    typename MarchingCubes<T>::Triangles triangles;

    CubeRig()
    {
        mc.volume = &volume;
        mc.closed = false;
        mc.row = mc.column = mc.plane = 0;
        for (int e = 0; e < 12; ++e)
            for (int a = 0; a < 3; ++a)
                edges.vertex(e)[a] = 0.5f * (cornerOffsets[edgeCorners[e][0]][a] +
                                             cornerOffsets[edgeCorners[e][1]][a]);
    }

    static unsigned char caseIndex(const T (&s)[8])
    {
        unsigned int ci = 0;
        for (int p = 0; p < 8; ++p)
            if (s[p] >= 0) ci |= 1u << p;
        return static_cast<unsigned char>(ci);
    }

    static bool isCut(unsigned char ci, int code)
    {
        return ((ci >> edgeCorners[code][0]) & 1) != ((ci >> edgeCorners[code][1]) & 1);
    }

    // Triangulates the cube into an empty triangle list and a centre list holding
    // `earlierCentres` vertices made before.
    void run(const T (&s)[8], int earlierCentres = 0)
    {
        const unsigned char ci = caseIndex(s);
        for (int a = 0; a < 3; ++a)
            index[a].fill(-1);
        for (int e = 0; e < 12; ++e) {
            const int* st = edgeStarts[e];
            index[st[0]][mc.edgeSlot(st[1], st[2], st[3], st[0])] = isCut(ci, e) ? e : -1;
        }
        triangles.clear();
        centres = Vertices<float>(3, earlierCentres, 0, 0);
        mc.triangulateCube(ci, s, triangles, centres, edges, index[0], index[1], index[2], 12);
    }

    std::vector<int> triangle(int t) const
    {
        return {int(triangles[t][0]), int(triangles[t][1]), int(triangles[t][2])};
    }
};

template <class T> void fillSamples(T (&s)[8], std::initializer_list<T> values)
{
    int p = 0;
    for (T v : values)
        s[p++] = v;
}

// Runs f with the standard output captured and returns what it wrote.
template <class F> std::string stdoutOf(F&& f)
{
    ::testing::internal::CaptureStdout();
    f();
    return ::testing::internal::GetCapturedStdout();
}

} // namespace voxira::mctest
