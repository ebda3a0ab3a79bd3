#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/Curve.h"
#include "core/geometry/CurveStack.h"
#include "core/geometry/TriMesh.h"
#include "core/geometry/Triangle.h"
#include "core/geometry/VertexStack.h"

namespace voxira {

// Joins each pair of consecutive contours of a stack by a band of triangles running once
// along both; the first and the last contour get no cap. The mesh holds the stack's vertices
// layer by layer, each layer in its own order.
//
// Open stacks are joined from the first vertices to the last by the shortest diagonal,
// whatever the method. Closed stacks are joined around the whole perimeter from the closest
// pair of vertices, by the method chosen:
//   1 shortest diagonal, 2 arc-length synchronisation, 3 triangle shape (the non-acute
//   candidate wins), 4 least total area over the band.
// Methods 1 to 3 wind their triangles one way, method 4 the other. A band that touches a
// contour without vertices adds no triangle.
template <class T> class CurveStackTriangulation {
public:
    // Builds the mesh; a stack of fewer than two layers gives an empty one. ValueError for a
    // closed stack and a method outside 1 to 4. The errors of the shapes pass through.
    CurveStackTriangulation(const CurveStack<T>& stack, int method);
    ~CurveStackTriangulation();
    CurveStackTriangulation(const CurveStackTriangulation&) = delete;
    CurveStackTriangulation& operator=(const CurveStackTriangulation&) = delete;

    TriMesh<T>& getMesh() { return mesh_; }
    const TriMesh<T>& getMesh() const { return mesh_; }

    // Per vertex of the contour, read as a closed polygon: whether the turn at it is
    // counter-clockwise or straight in the plane of coordinates 0 and 1. A contour of fewer
    // than two vertices has one true flag per vertex.
    Vector<bool> convexVertices(const Curve<T>& contour) const;
    // Two layers or more.
    bool hasEnoughLayers(const CurveStack<T>& contours) const;
    // The title (when not empty) and the labels "Normals:" and "NFacets:" to the standard
    // error stream; the triangle views, the summed unit normals of each contour vertex and
    // its triangle counts to the standard output.
    void print(const std::string& title) const;

private:
    // The mesh vertices, copied from the stack.
    void init(const CurveStack<T>& stack);
    void openCase(const CurveStack<T>& stack);
    void closedCase(const CurveStack<T>& stack);
    void closedCaseMethod1(const CurveStack<T>& stack);
    void closedCaseMethod2(const CurveStack<T>& stack);
    void closedCaseMethod3(const CurveStack<T>& stack);
    void closedCaseMethod4(const CurveStack<T>& stack);
    // The walk of methods 1 to 3 from the closest pair; choose(lower, upper, k, j) tells
    // whether the lower contour advances.
    template <class Rule> void closedBands(const CurveStack<T>& stack, Rule choose);
    // indices[k] = offset + (start + k) mod n, the mesh index of a band's vertex k.
    static void numberBand(std::vector<unsigned int>& indices, int offset, int n, int start);
    // The triangle views, normals and counts that print shows, made on first use.
    void buildDiagnostics() const;

    int method_;
    TriMesh<T> mesh_;
    // The stack's dimension, for the per-vertex normals.
    int dimension_ = 0;
    // The mesh index of each layer's first vertex, and one past the last for the end.
    std::vector<int> offsets_;
    mutable bool diagnosed_ = false;
    mutable std::vector<std::unique_ptr<Triangle<T>>> triangles_;
    mutable VertexStack<T> normals_;
    mutable VertexStack<int> facetCounts_;
};

extern template class CurveStackTriangulation<double>;
extern template class CurveStackTriangulation<long double>;
extern template class CurveStackTriangulation<float>;

} // namespace voxira
