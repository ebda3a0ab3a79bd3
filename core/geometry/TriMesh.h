#pragma once

#include <iosfwd>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "core/foundation/Vector.h"
#include "core/geometry/GeometryTypes.h"
#include "core/geometry/Triangle.h"
#include "core/geometry/Vertices.h"

namespace voxira {

// A triangle mesh: a vertex list, triangles given by three vertex numbers each (their order
// fixes the orientation), one normal per vertex and, for every vertex, the ascending numbers
// of the triangles that use it. A vertex number is a position in the vertex list.
//
// Incidence lists exist only when the mesh was read, or built with append or resize and then
// setTriangles; addTriangle leaves them alone. The operations that need a list refuse a
// vertex without one with UsageError, and the ones that read coordinates refuse a triangle
// naming a vertex beyond the list. Normals exist after computeNormals, smoothNormals or
// reading, and are not updated when vertices or triangles change.
//
// Square roots and normalisations throw TypeError for int; volume then computes in integers.
template <class T> class Edge;
template <class T> class TriMeshInsideRows;

// An allocator whose vectors leave new elements of a plain type uninitialised when resized
// without a value, for arrays that are written in full before they are read.
template <class E> struct UninitialisedAllocator : std::allocator<E> {
    template <class U> struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <class U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A> void construct(U* p, A&&... a)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

template <class T> class TriMesh : public Vertices<T> {
public:
    // No server, no triangles, no normals, no incidence lists.
    TriMesh();
    // The vertex list of these four values; no triangles, no normals, no incidence lists.
    TriMesh(int dimension, int size, int capacity, int growth);
    // The vertices of the list only, on its server.
    explicit TriMesh(const Vertices<T>& vertices);
    // Shares the server; own copies of the triangles, the normals and the lists.
    TriMesh(const TriMesh& other);
    // Shares the server as the copy does, and takes over the triangles, the normals and the
    // lists without copying them; other keeps its vertices only.
    TriMesh(TriMesh&& other);
    // An empty shape of this class that then reads the file (Shape::load).
    explicit TriMesh(const std::string& fileName);
    ~TriMesh() override;

    TriMesh& operator=(const TriMesh& other);
    // As the move constructor takes other.
    TriMesh& operator=(TriMesh&& other);
    // From another mesh: the whole mesh, as the copy constructor takes it. From any other
    // vertex list: the vertex part only, the triangles and normals stay. std::bad_cast for
    // other shapes.
    void copy(const VertexClient<T>& other) override;
    TriMesh* clone() const override;
    int type() const override { return 8; }

    // --- Triangles ---
    // Appends the triangle (a, b, c); nothing is checked and the lists are not touched.
    void addTriangle(unsigned int a, unsigned int b, unsigned int c);
    // The triangles become a copy of these; the lists are rebuilt from them, ascending. Every
    // vertex named must have a list, else UsageError and nothing changes.
    void setTriangles(const std::vector<Vector<unsigned int>>& triangles);
    // The same from three vertex numbers per triangle, taken over without copying; a count
    // that is no multiple of three is refused with UsageError.
    void setTriangles(std::vector<unsigned int>&& numbers);
    int nTriangles() const { return static_cast<int>(corners_.size() / 3); }
    // A view of the three stored vertex numbers of triangle i, valid until the triangles
    // change; it cannot be resized. No range test.
    Vector<unsigned int> triangleIndices(int i)
    {
        // The view may change the corners behind the lists' back.
        listsExact_ = false;
        return corners(i);
    }
    const Vector<unsigned int> triangleIndices(int i) const { return corners(i); }
    // A closed view of triangle i sharing this mesh's server. ValueError for i beyond the
    // triangles.
    Triangle<T> triangle(const unsigned int i) const;
    // Removes triangle i; later triangles move down one number, in the lists too. ValueError
    // for i beyond the triangles, and nothing changes. The normals are not touched.
    void removeTriangle(unsigned int i);
    // A copy of the list of vertex v.
    std::list<unsigned int> incidentTriangles(int v) const;
    // The distinct vertices sharing a triangle with v, ascending, v itself excluded.
    std::list<unsigned int> neighbours(int v) const;

    // --- Vertices ---
    // Appends other's vertices (not its triangles or normals), then gives every vertex a list,
    // new ones empty. The normals are not extended.
    void append(const Vertices<T>& other) override;
    // n vertices, the added ones on the server entries after the last; one list per vertex.
    void resize(unsigned int n);
    // Removes every triangle using vertex v, then the vertex with its normal and its list;
    // the vertex numbers above v move down one in the remaining triangles.
    void removeVertex(int v);

    // --- Normals ---
    // Per vertex the normalised sum of the unit normals (B - A) x (C - B) of the triangles
    // using it; the zero vector for a vertex in no triangle.
    void computeNormals();
    // computeNormals, then passes in which every vertex with neighbours takes the normalised
    // sum of its own and its neighbours' normals of the previous pass.
    void smoothNormals(int iterations);
    // Normal i becomes a copy of n; UsageError for i beyond the normals.
    void setNormal(int i, const Vector<T>& n);
    // No range test: i below the number of normals.
    Vector<T>& normal(int i) { return normals_.vertex(i); }
    const Vector<T>& normal(int i) const { return normals_.vertex(i); }
    int nNormals() const { return normals_.size(); }
    // Normal i read without handing out its slot; no range test.
    const T* normalCoordinatesOf(int i) const { return normals_.coordinatesOf(i); }
    // Whether coordinatesOf and normalCoordinatesOf give three coordinates for every vertex
    // and normal: a 3-D mesh whose vertex store, and normals' store if any, were filled at
    // once and handed out no slot (a slot handed out may have been resized).
    bool hasPlainCoordinates() const;

    // --- Measures and queries ---
    // The surface area; 0 without triangles.
    T area() const;
    // The signed enclosed volume, positive when the triangles turn counter-clockwise seen from
    // outside. SizeError without vertices or without triangles.
    T volume() const;
    // The radius of the sphere of the same absolute volume. SizeError unless the mesh is 3-D.
    T equivalentRadius() const;
    // The distance from p to the mesh, and the nearest point found: vertex 0 unless a
    // triangle is strictly nearer. SizeError for a mesh without vertices.
    T closestPoint(const Vector<T>& p, Vector<T>& closest) const;
    // Whether p lies inside the closed surface or on it, by the parity of the crossings of a
    // segment from p to beyond the bounding box. SizeError unless the mesh is 3-D.
    bool contains(const Vector<T>& p) const;

    // --- Files ---
    // Replaces the mesh by the mesh section at the stream's position and returns its type
    // code. Without normals in the section they are computed. A malformed section throws
    // FileFormatError and leaves the mesh as it was.
    int read(std::istream& is) override;
    // Writes the mesh section. A mesh that names vertices it does not have or holds fewer
    // normals than vertices is refused before anything is written; a stream failure throws
    // FileWriteError.
    void write(std::ostream& os) const override;
    // Writes the mesh as ASCII STL under its name, each facet with its triangle's unit normal.
    void writeAsciiSTL(std::ostream& os) const;

private:
    friend class TriMeshInsideRows<T>;

    // How the segment from p = segment.vertex(0) to its far end meets triangle t in the inside
    // test, whose segment box is lo..hi.
    enum Contact { contactNone, contactCrossing, contactNearEdge, contactOnSurface };
    int segmentContact(int t, const Edge<T>& segment, const T (&lo)[3], const T (&hi)[3],
                       Triangle<T>& view, Vector<T>& crossing) const;

    // The corners of triangle t as a shallow vector, built in place (moving one would copy).
    Vector<unsigned int> corners(int t) const
    {
        return Vector<unsigned int>(ShallowView{},
                                    const_cast<unsigned int*>(&corners_[3 * std::size_t(t)]), 3);
    }
    // Triangle t, refused with UsageError when it names a vertex beyond the list.
    const Vector<unsigned int> checkedTriangle(int t, const char* where) const;
    void requireTriangles(const char* where) const;
    void requireList(int v, const char* where) const;
    // Points the view at the vertices of triangle t.
    void pointAt(Triangle<T>& view, const Vector<unsigned int>& t) const;
    Triangle<T> makeView() const;
    // Checks every number against the lists, then takes the corners and rebuilds the lists.
    void takeTriangles(std::vector<unsigned int>& numbers, const char* where);
    // computeNormals for a 3-D mesh of a floating type whose normal store is the fresh array.
    void sumNormals(T* fresh);
    int nLists() const { return static_cast<int>(incidenceStart_.size()) - 1; }
    // The lists gain or lose entries at the end, new ones empty.
    void resizeLists(int n);
    // Takes other's triangles, normals and lists, leaving it none.
    void takeOver(TriMesh& other);

    // Three vertex numbers per triangle.
    std::vector<unsigned int> corners_;
    Vertices<T> normals_;
    // List v is incident_[incidenceStart_[v]] up to incidenceStart_[v + 1].
    std::vector<std::size_t, UninitialisedAllocator<std::size_t>> incidenceStart_{0};
    std::vector<unsigned int, UninitialisedAllocator<unsigned int>> incident_;
    // Whether every corner names a list and list v holds, ascending, every triangle once per
    // corner naming v: true from the last rebuild of the lists on, until a triangle is added or
    // a view that may change the corners is handed out, or lists are cut off.
    bool listsExact_ = true;
};

#define VOXIRA_EXTERN_TRI_MESH(T) extern template class TriMesh<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_EXTERN_TRI_MESH)
#undef VOXIRA_EXTERN_TRI_MESH

} // namespace voxira
