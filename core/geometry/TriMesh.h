#pragma once

#include <list>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/GeometryTypes.h"
#include "core/geometry/Vertices.h"

namespace voxira {

// A triangle mesh: a vertex list, triangles given by three vertex numbers, one normal per vertex
// and, for every vertex, the ascending numbers of the triangles that use it. Vertex numbers are
// store entries and positions at once, so the vertex list stays in store order.
//
// This class holds only the members the isosurface extraction uses.
template <class T> class TriMesh : public Vertices<T> {
public:
    // The vertex list of these four values; no triangles, no normals, no incidence lists.
    TriMesh(int dimension, int size, int capacity, int growth);
    ~TriMesh() override;

    // Appends other's vertices, then gives the incidence table one list per vertex (new lists
    // empty). Other's triangles and normals are not taken.
    void append(const Vertices<T>& other) override;

    // The triangle list becomes a copy of triangles; then each triangle's number is appended to
    // the lists of its three vertices, which must be below the vertex count.
    void setTriangles(const std::vector<Vector<unsigned int>>& triangles);
    int nTriangles() const { return static_cast<int>(triangles_.size()); }
    // No range test.
    Vector<unsigned int>& triangleIndices(int i) { return triangles_[i]; }

    // One normal per vertex: the normalised sum of the unit normals (B - A) x (C - B) of the
    // triangles around it; the zero vector for a vertex in no triangle.
    void computeNormals();
    // No range test: i below the number of normals.
    Vector<T>& normal(int i) { return normals_.vertex(i); }

private:
    std::vector<Vector<unsigned int>> triangles_;
    Vertices<T> normals_;
    std::vector<std::list<unsigned int>> incidence_;
};

#define VOXIRA_EXTERN_TRI_MESH(T) extern template class TriMesh<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_TRI_MESH)
#undef VOXIRA_EXTERN_TRI_MESH

} // namespace voxira
