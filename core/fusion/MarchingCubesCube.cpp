#include <cfloat>
#include <cstdlib>
#include <iostream>
#include <type_traits>

#include "core/fusion/MarchingCubes.h"
#include "core/fusion/MarchingCubesTables.h"
#include "core/fusion/MarchingCubesTiling.h"

namespace voxira {

namespace {

using namespace mc33;

// The arithmetic of the face and interior tests: int samples are multiplied in 64 bits, where
// 32 bits would overflow above 46340.
template <class T> using Wide = std::conditional_t<std::is_same_v<T, int>, long long, T>;

// The single-precision epsilon 2^-23, the tests' threshold for every element type; integers
// are compared after conversion to floating point.
template <class W> bool belowEpsilon(W x)
{
    if constexpr (std::is_integral_v<W>)
        return static_cast<double>(x) < static_cast<double>(FLT_EPSILON);
    else
        return x < static_cast<W>(FLT_EPSILON);
}

template <class W> W magnitude(W x)
{
    return x < 0 ? -x : x;
}

template <class W> int sign(W x)
{
    return (x > 0) - (x < 0);
}

// Whether face * a * det >= 0. Integers compare signs, since the triple product would not fit
// in 64 bits.
template <class W> bool productNonNegative(signed char face, W a, W det)
{
    if constexpr (std::is_integral_v<W>)
        return sign(face) * sign(a) * sign(det) >= 0;
    else
        return static_cast<W>(face) * a * det >= 0;
}

// Corners A, B, C, D of faces 1 to 6, in cyclic order.
constexpr int faceCorners[6][4] = {
    {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}, {0, 3, 2, 1}, {4, 7, 6, 5},
};

// Per reference edge: its corners p and q, then the corner pairs of Bt, Ct and Dt.
constexpr int sectionCorners[12][8] = {
    {0, 1, 3, 2, 7, 6, 4, 5}, {1, 2, 0, 3, 4, 7, 5, 6}, {2, 3, 1, 0, 5, 4, 6, 7},
    {3, 0, 2, 1, 6, 5, 7, 4}, {4, 5, 7, 6, 3, 2, 0, 1}, {5, 6, 4, 7, 0, 3, 1, 2},
    {6, 7, 5, 4, 1, 0, 2, 3}, {7, 4, 6, 5, 2, 1, 3, 0}, {0, 4, 3, 7, 2, 6, 1, 5},
    {1, 5, 0, 4, 3, 7, 2, 6}, {2, 6, 1, 5, 0, 4, 3, 7}, {3, 7, 2, 6, 1, 5, 0, 4},
};

// The reference edge of the interior test, or -1 when the configuration lies outside the
// case's test table.
int referenceEdge(unsigned char caseNumber, unsigned char configuration,
                  unsigned char subconfiguration)
{
    switch (caseNumber) {
    case 6:
        return configuration < 48 ? test6[configuration][2] : -1;
    case 7:
        return configuration < 16 ? test7[configuration][4] : -1;
    case 12:
        return configuration < 24 ? test12[configuration][3] : -1;
    default: // 13
        return configuration < 2 && subconfiguration < 4
                   ? tiling13_5_1[configuration][subconfiguration][0]
                   : -1;
    }
}

} // namespace

template <class T> bool MarchingCubes<T>::faceTest(signed char face, const T (&samples)[8]) const
{
    using W = Wide<T>;
    W a = 0, b = 0, c = 0, d = 0;
    if (face == 0 || face < -6 || face > 6) {
        std::cout << "Invalid face code " << static_cast<int>(face) << std::endl;
    } else {
        const int* corners = faceCorners[(face < 0 ? -face : face) - 1];
        a = samples[corners[0]];
        b = samples[corners[1]];
        c = samples[corners[2]];
        d = samples[corners[3]];
    }
    const W det = a * c - b * d;
    // A face whose determinant vanishes is read by the sign of the code alone, so that the two
    // cubes sharing it (which see it with opposite codes) agree.
    if (belowEpsilon(magnitude(det))) return face >= 0;
    return productNonNegative(face, a, det);
}

template <class T>
bool MarchingCubes<T>::interiorTest(signed char s, const T (&samples)[8], unsigned char caseNumber,
                                    unsigned char configuration,
                                    unsigned char subconfiguration) const
{
    using W = Wide<T>;
    W c[8];
    for (int p = 0; p < 8; ++p)
        c[p] = samples[p];
    W at = 0, bt = 0, ct = 0, dt = 0;

    switch (caseNumber) {
    case 4:
    case 10: {
        // The interpolant along the plane axis: where its saddle lies inside the cube, the
        // section there decides.
        const W d40 = c[4] - c[0], d62 = c[6] - c[2], d73 = c[7] - c[3], d51 = c[5] - c[1];
        const W a = d40 * d62 - d73 * d51;
        const W b = c[2] * d40 + c[0] * d62 - c[1] * d73 - c[3] * d51;
        if (a == 0) return s > 0;
        const W t = -b / (2 * a);
        if (t < 0 || t > 1) return s > 0;
        at = c[0] + d40 * t;
        bt = c[3] + d73 * t;
        ct = c[2] + d62 * t;
        dt = c[1] + d51 * t;
        break;
    }
    case 6:
    case 7:
    case 12:
    case 13: {
        // The section through the zero of the reference edge, across the three edges parallel
        // to it.
        const int edge = referenceEdge(caseNumber, configuration, subconfiguration);
        if (edge < 0 || edge > 11) {
            std::cout << "Invalid edge " << edge << std::endl;
            break;
        }
        const int* k = sectionCorners[edge];
        const W denominator = c[k[0]] - c[k[1]];
        // A reference edge is always cut, so the denominator is never 0 from the tables; an
        // integer division must still not trap on other input.
        W t = 0;
        if constexpr (std::is_integral_v<W>) {
            if (denominator != 0) t = c[k[0]] / denominator;
        } else {
            t = c[k[0]] / denominator;
        }
        bt = c[k[2]] + (c[k[3]] - c[k[2]]) * t;
        ct = c[k[4]] + (c[k[5]] - c[k[4]]) * t;
        dt = c[k[6]] + (c[k[7]] - c[k[6]]) * t;
        break;
    }
    default:
        std::cout << "Invalid ambiguous case " << static_cast<int>(caseNumber) << std::endl;
    }

    const int pattern = (at >= 0) + 2 * (bt >= 0) + 4 * (ct >= 0) + 8 * (dt >= 0);
    switch (pattern) {
    case 5:
        return belowEpsilon(at * ct - bt * dt) ? s > 0 : s < 0;
    case 10:
        return !belowEpsilon(at * ct - bt * dt) ? s > 0 : s < 0;
    case 7:
    case 11:
    case 13:
    case 14:
    case 15:
        return s < 0;
    default: // 0, 1, 2, 3, 4, 6, 8, 9, 12
        return s > 0;
    }
}

template <class T>
int MarchingCubes<T>::addCubeCentre(Vertices<float>& centreVertices,
                                    const Vertices<float>& edgeVertices,
                                    const Vector<int>& xEdgeIndex, const Vector<int>& yEdgeIndex,
                                    const Vector<int>& zEdgeIndex, int edgeVertexCount) const
{
    const Vector<int>* arrays[3] = {&xEdgeIndex, &yEdgeIndex, &zEdgeIndex};
    float point[3] = {0, 0, 0};
    // A view of the point, so that the sum refuses vertices of another dimension and nothing
    // is allocated.
    Vector<float> sum(ShallowView{}, point, 3);
    int count = 0;
    for (int code : centreOrder) {
        const EdgeCode& e = edgeCodes[code];
        const int index =
            (*arrays[e.axis])[edgeSlot(row + e.di, column + e.dj, plane + e.dk, e.axis)];
        if (index == -1) continue;
        sum += edgeVertices.vertex(index);
        ++count;
    }
    for (float& x : point)
        x /= static_cast<float>(count);
    centreVertices.appendVertex(sum);
    return edgeVertexCount + centreVertices.size() - 1;
}

template <class T>
void MarchingCubes<T>::emitTriangles(const signed char* tilingRow, int count, Triangles& triangles,
                                     const Vector<int>& xEdgeIndex, const Vector<int>& yEdgeIndex,
                                     const Vector<int>& zEdgeIndex, int centre) const
{
    const Vector<int>* arrays[3] = {&xEdgeIndex, &yEdgeIndex, &zEdgeIndex};
    for (int t = 0; t < count; ++t) {
        Vector<unsigned int>& triangle = triangles.emplace_back(3);
        for (int q = 0; q < 3; ++q) {
            const int code = tilingRow[3 * t + q];
            if (code == 12) {
                triangle[q] = static_cast<unsigned int>(centre);
            } else {
                const EdgeCode& e = edgeCodes[code];
                triangle[q] = static_cast<unsigned int>(
                    (*arrays[e.axis])[edgeSlot(row + e.di, column + e.dj, plane + e.dk, e.axis)]);
            }
        }
    }
}

template <class T>
void MarchingCubes<T>::triangulateCube(unsigned char caseIndex, const T (&samples)[8],
                                       Triangles& triangles, Vertices<float>& centreVertices,
                                       const Vertices<float>& edgeVertices,
                                       const Vector<int>& xEdgeIndex, const Vector<int>& yEdgeIndex,
                                       const Vector<int>& zEdgeIndex, int edgeVertexCount) const
{
    struct Sink {
        const MarchingCubes& mc;
        Triangles& triangles;
        Vertices<float>& centreVertices;
        const Vertices<float>& edgeVertices;
        const Vector<int>& x;
        const Vector<int>& y;
        const Vector<int>& z;
        int edgeVertexCount;
        int centre = 0;
        void emit(const signed char* row, int count)
        {
            mc.emitTriangles(row, count, triangles, x, y, z, centre);
        }
        void addCentre()
        {
            centre = mc.addCubeCentre(centreVertices, edgeVertices, x, y, z, edgeVertexCount);
        }
        void report(const char* line) { std::cout << line << std::endl; }
    } sink{*this,      triangles,  centreVertices, edgeVertices,
           xEdgeIndex, yEdgeIndex, zEdgeIndex,     edgeVertexCount};
    tileCube(*this, caseIndex, samples, sink);
}

#define VOXIRA_INSTANTIATE_MARCHING_CUBES_CUBE(T)                                                  \
    template bool MarchingCubes<T>::faceTest(signed char, const T(&)[8]) const;                    \
    template bool MarchingCubes<T>::interiorTest(signed char, const T(&)[8], unsigned char,        \
                                                 unsigned char, unsigned char) const;              \
    template int MarchingCubes<T>::addCubeCentre(Vertices<float>&, const Vertices<float>&,         \
                                                 const Vector<int>&, const Vector<int>&,           \
                                                 const Vector<int>&, int) const;                   \
    template void MarchingCubes<T>::emitTriangles(const signed char*, int, Triangles&,             \
                                                  const Vector<int>&, const Vector<int>&,          \
                                                  const Vector<int>&, int) const;                  \
    template void MarchingCubes<T>::triangulateCube(                                               \
        unsigned char, const T(&)[8], Triangles&, Vertices<float>&, const Vertices<float>&,        \
        const Vector<int>&, const Vector<int>&, const Vector<int>&, int) const;
VOXIRA_INSTANTIATE_MARCHING_CUBES_CUBE(double)
VOXIRA_INSTANTIATE_MARCHING_CUBES_CUBE(long double)
VOXIRA_INSTANTIATE_MARCHING_CUBES_CUBE(float)
VOXIRA_INSTANTIATE_MARCHING_CUBES_CUBE(int)
#undef VOXIRA_INSTANTIATE_MARCHING_CUBES_CUBE

} // namespace voxira
