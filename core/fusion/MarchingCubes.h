#pragma once

#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/Vertices.h"
#include "core/imaging/VoxelMatrix.h"

namespace voxira {

// Isosurface extraction by Marching Cubes 33: the surface on which a volume crosses an iso
// value, as a triangle mesh in node-index units (x = row, y = column, z = plane). Triangles are
// wound so that their right-hand normals point into the region at or above the iso value.
//
// Node (i, j, k) is row i, column j, plane k of the volume; its sample is its value minus the
// iso value. A sample is above when it is 0 or more and below otherwise (NaN is below). With the
// closing border, the nodes of one layer around the volume have the sample -1, so that a surface
// cut by the volume's faces is closed there.
//
// An edge pass makes one vertex on every grid edge whose two samples lie on different sides and
// records its number in the index array of the edge's axis; the cube walk then triangulates every
// cube from the case tables, resolving ambiguous faces and interiors with the tests of the
// trilinear interpolant, and looks the vertices up. Only the subcases 7.3, 10.2, 12.2, 13.3 and
// 13.4 add a vertex of their own, at the cube's centre.
//
// The position fields are working state, so one object serves one extraction at a time. The
// cube-stage members read the position and the volume's sizes from the object.
//
// Corners of a cube at offsets (row, column, plane) from its corner 0: 0 (0, 0, 0), 1 (1, 0, 0),
// 2 (1, 1, 0), 3 (0, 1, 0), 4 (0, 0, 1), 5 (1, 0, 1), 6 (1, 1, 1), 7 (0, 1, 1). Edge codes
// 0 to 11 join corners 0-1, 1-2, 3-2, 0-3, 4-5, 5-6, 7-6, 4-7, 0-4, 1-5, 2-6, 3-7; code 12 is
// the centre vertex.
template <class T> class MarchingCubes {
public:
    using Triangles = std::vector<Vector<unsigned int>>;

    // Only the volume pointer is set (to null); extract sets everything.
    MarchingCubes();
    ~MarchingCubes();

    // The mesh: the edge vertices (x-edges, then y-edges, then z-edges, each in pass order),
    // then the centre vertices, with the triangles, their incidence lists and the vertex
    // normals. A volume without nodes gives an empty mesh. SizeError, before anything is
    // allocated, when the vertex numbers of the volume would not fit in an int. Slabs of rows
    // are extracted in parallel; the mesh is the same at any thread count.
    TriMesh<float> extract(const VoxelMatrix<T>& volume, T isoValue, bool closed);

    // --- Edge pass ---
    // Visits every node (rows outermost, planes innermost) and appends the vertices of its
    // forward x-, y- and z-edges to the axis lists, storing each vertex's number within its list
    // in the axis's index array at edgeSlot. The arrays must have the sizes extract gives them.
    void computeEdgeVertices(T isoValue, Vertices<float>& xVertices, Vertices<float>& yVertices,
                             Vertices<float>& zVertices, Vector<int>& xEdgeIndex,
                             Vector<int>& yEdgeIndex, Vector<int>& zEdgeIndex);
    // The samples of the current node and of its row, column and plane neighbours. Without the
    // border a neighbour beyond the volume repeats the node's sample, so that edge is not cut.
    void readEdgeSamples(T isoValue, T (&samples)[4]) const;
    // The same with the closing border: -1 for a node outside the volume.
    void readEdgeSamplesClosed(T isoValue, T (&samples)[4]) const;
    // The position of the edge of node (i, j, k) along axis 0 (x), 1 (y) or 2 (z) in that
    // axis's index array; 0 for another axis.
    int edgeSlot(int i, int j, int k, int axis) const;

    // --- Cube stage ---
    // The eight samples of the cube whose corner 0 is the current position (-1 for a corner
    // outside the volume) and its case index: bit p set when sample p is above.
    unsigned char readCubeSamples(T isoValue, T (&samples)[8]) const;
    // Appends the triangles of the current cube. The index arrays hold mesh vertex numbers and
    // edgeVertexCount is the number of edge vertices, which come first in the mesh.
    void triangulateCube(unsigned char caseIndex, const T (&samples)[8], Triangles& triangles,
                         Vertices<float>& centreVertices, const Vertices<float>& edgeVertices,
                         const Vector<int>& xEdgeIndex, const Vector<int>& yEdgeIndex,
                         const Vector<int>& zEdgeIndex, int edgeVertexCount) const;
    // Whether the face named by a code +-1 to +-6 joins its above corners (read the other way
    // for a negative code). Another code is reported on the standard output and tested as a
    // face of four zero samples.
    bool faceTest(signed char face, const T (&samples)[8]) const;
    // Whether the cube's interior joins the corners that the interior test code s (+-7) names,
    // for case 4, 6, 7, 10, 12 or 13; the configuration and subconfiguration select the
    // reference edge. Other cases and reference edges are reported on the standard output.
    bool interiorTest(signed char s, const T (&samples)[8], unsigned char caseNumber,
                      unsigned char configuration, unsigned char subconfiguration) const;
    // Appends the mean of the current cube's edge vertices to the centre list and returns its
    // mesh number: edgeVertexCount plus its position in the list.
    int addCubeCentre(Vertices<float>& centreVertices, const Vertices<float>& edgeVertices,
                      const Vector<int>& xEdgeIndex, const Vector<int>& yEdgeIndex,
                      const Vector<int>& zEdgeIndex, int edgeVertexCount) const;
    // Appends count triangles of a tiling row (three edge codes each, 0 to 12) of the current
    // cube, in the row's vertex order; code 12 takes the centre number.
    void emitTriangles(const signed char* row, int count, Triangles& triangles,
                       const Vector<int>& xEdgeIndex, const Vector<int>& yEdgeIndex,
                       const Vector<int>& zEdgeIndex, int centre) const;

    // The volume being read (not owned), the current node or cube corner 0, and the closing
    // border.
    const VoxelMatrix<T>* volume;
    int row;
    int column;
    int plane;
    bool closed;
};

#define VOXIRA_EXTERN_MARCHING_CUBES(T) extern template class MarchingCubes<T>;
VOXIRA_EXTERN_MARCHING_CUBES(double)
VOXIRA_EXTERN_MARCHING_CUBES(long double)
VOXIRA_EXTERN_MARCHING_CUBES(float)
VOXIRA_EXTERN_MARCHING_CUBES(int)
#undef VOXIRA_EXTERN_MARCHING_CUBES

} // namespace voxira
