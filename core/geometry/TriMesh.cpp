#include "core/geometry/TriMesh.h"

#include <algorithm>
#include <typeinfo>

#include "core/foundation/Exception.h"

namespace voxira {

namespace {
const char* const triangleWhere =
    "Vector< unsigned int > TriMesh<T>::triangle(const unsigned int i)";
const char* const removeTriangleWhere =
    "Vector< unsigned int > TriMesh<T>::removeTriangle(unsigned int i)";
const char* const setTrianglesWhere =
    "void TriMesh<T>::setTriangles(const std::vector<Vector<unsigned int>>&)";
const char* const computeNormalsWhere = "void TriMesh<T>::computeNormals()";
const char* const beyondVertices = "Triangle vertex number beyond the vertex count";
const char* const noList = "Vertex without an incidence list";
} // namespace

template <class T> TriMesh<T>::TriMesh() = default;

template <class T>
TriMesh<T>::TriMesh(int dimension, int size, int capacity, int growth)
    : Vertices<T>(dimension, size, capacity, growth)
{
}

template <class T> TriMesh<T>::TriMesh(const Vertices<T>& vertices) : Vertices<T>(vertices) {}

template <class T> TriMesh<T>::TriMesh(const std::string& fileName) : TriMesh()
{
    this->load(fileName);
}

template <class T>
TriMesh<T>::TriMesh(const TriMesh& other)
    : Vertices<T>(other), triangles_(other.triangles_), normals_(other.normals_),
      incidence_(other.incidence_)
{
    // The normals are handed out by reference for writing, so copies keep their own.
    normals_.detach();
}

template <class T> TriMesh<T>::~TriMesh() = default;

template <class T> TriMesh<T>& TriMesh<T>::operator=(const TriMesh& other)
{
    this->copy(other);
    return *this;
}

template <class T> void TriMesh<T>::copy(const VertexClient<T>& other)
{
    if (&other == this) return;
    const TriMesh* mesh = dynamic_cast<const TriMesh*>(&other);
    Vertices<T>::copy(other);
    if (!mesh) return;
    triangles_ = mesh->triangles_;
    normals_ = mesh->normals_;
    normals_.detach();
    incidence_ = mesh->incidence_;
}

template <class T> TriMesh<T>* TriMesh<T>::clone() const
{
    return new TriMesh(*this);
}

// --- Checks ---

template <class T>
const Vector<unsigned int>& TriMesh<T>::checkedTriangle(int t, const char* where) const
{
    const Vector<unsigned int>& tri = triangles_[t];
    const unsigned int n = static_cast<unsigned int>(this->size());
    if (tri.getSize() != 3 || tri[0] >= n || tri[1] >= n || tri[2] >= n)
        throwError<UsageError>(where, beyondVertices);
    return tri;
}

template <class T> void TriMesh<T>::requireTriangles(const char* where) const
{
    for (int t = 0; t < nTriangles(); ++t)
        checkedTriangle(t, where);
}

template <class T> void TriMesh<T>::requireList(int v, const char* where) const
{
    if (v < 0 || v >= static_cast<int>(incidence_.size())) throwError<UsageError>(where, noList);
}

template <class T> Triangle<T> TriMesh<T>::makeView() const
{
    Triangle<T> view;
    view.setServer(this->server());
    view.resize(3, false);
    return view;
}

template <class T> void TriMesh<T>::pointAt(Triangle<T>& view, const Vector<unsigned int>& t) const
{
    for (int q = 0; q < 3; ++q)
        view.setIndex(q, this->index(static_cast<int>(t[q])));
}

// --- Triangles ---

template <class T> void TriMesh<T>::addTriangle(unsigned int a, unsigned int b, unsigned int c)
{
    Vector<unsigned int> t(3);
    t[0] = a;
    t[1] = b;
    t[2] = c;
    triangles_.push_back(std::move(t));
}

template <class T> void TriMesh<T>::rebuildIncidence()
{
    for (std::list<unsigned int>& l : incidence_)
        l.clear();
    const unsigned int m = static_cast<unsigned int>(triangles_.size());
    for (unsigned int t = 0; t < m; ++t)
        for (int q = 0; q < 3; ++q)
            incidence_[triangles_[t][q]].push_back(t);
}

template <class T> void TriMesh<T>::setTriangles(const std::vector<Vector<unsigned int>>& triangles)
{
    const std::size_t lists = incidence_.size();
    for (const Vector<unsigned int>& t : triangles)
        if (t.getSize() != 3 || t[0] >= lists || t[1] >= lists || t[2] >= lists)
            throwError<UsageError>(setTrianglesWhere, noList);
    triangles_ = triangles;
    // Rebuilt, not appended to: entries of earlier triangles would name triangles that no
    // longer exist.
    rebuildIncidence();
}

template <class T> Triangle<T> TriMesh<T>::triangle(const unsigned int i) const
{
    if (i >= triangles_.size())
        throwError<ValueError>(triangleWhere, "Wrong value for searching a Triangle");
    Triangle<T> view = makeView();
    pointAt(view, checkedTriangle(static_cast<int>(i), triangleWhere));
    return view;
}

template <class T> void TriMesh<T>::removeTriangle(unsigned int i)
{
    if (i >= triangles_.size())
        throwError<ValueError>(removeTriangleWhere, "Wrong value for removing a Triangle");
    triangles_.erase(triangles_.begin() + i);
    for (std::list<unsigned int>& l : incidence_) {
        l.remove(i);
        for (unsigned int& t : l)
            if (t > i) --t;
    }
}

template <class T> std::list<unsigned int> TriMesh<T>::incidentTriangles(int v) const
{
    requireList(v, "std::list<unsigned int> TriMesh<T>::incidentTriangles(int) const");
    return incidence_[v];
}

template <class T> std::list<unsigned int> TriMesh<T>::neighbours(int v) const
{
    requireList(v, "std::list<unsigned int> TriMesh<T>::neighbours(int) const");
    std::list<unsigned int> result;
    for (unsigned int t : incidence_[v])
        for (int q = 0; q < 3; ++q) {
            const unsigned int w = triangles_[t][q];
            if (w != static_cast<unsigned int>(v)) result.push_back(w);
        }
    result.sort();
    result.unique();
    return result;
}

// --- Vertices ---

template <class T> void TriMesh<T>::append(const Vertices<T>& other)
{
    Vertices<T>::append(other);
    incidence_.resize(this->size());
}

template <class T> void TriMesh<T>::resize(unsigned int n)
{
    Vertices<T>::resize(static_cast<int>(n), true);
    incidence_.resize(n);
}

template <class T> void TriMesh<T>::removeVertex(int v)
{
    const char* const where = "void TriMesh<T>::removeVertex(int)";
    if (v < 0 || v >= this->size())
        throwError<UsageError>(where, "Vertex position outside the list");
    requireList(v, where);
    // Highest number first, so the numbers still waiting stay valid.
    const std::list<unsigned int> used = incidence_[v];
    for (auto t = used.rbegin(); t != used.rend(); ++t)
        removeTriangle(*t);
    if (v < normals_.size()) normals_.removeVertex(v);
    Vertices<T>::removeVertex(v);
    // Vertex numbers are positions: the vertices after v moved down one.
    const unsigned int removed = static_cast<unsigned int>(v);
    for (Vector<unsigned int>& t : triangles_)
        for (int q = 0; q < t.getSize(); ++q)
            if (t[q] > removed) --t[q];
    incidence_.erase(incidence_.begin() + v);
}

// --- Normals ---

template <class T> void TriMesh<T>::computeNormals()
{
    const int n = this->size();
    const int d = this->dimension();
    Vertices<T> normals(d, n, 0, 0);
    for (int i = 0; i < n; ++i)
        normals.vertex(i).setZeros();

    // One pass over the triangles without allocation: the unit normal (B - A) x (C - B) is
    // formed in place, as Triangle<T>::normal forms it.
    Vector<T> ab(d), bc(d), u(3);
    for (int k = 0; k < nTriangles(); ++k) {
        const Vector<unsigned int>& t = checkedTriangle(k, computeNormalsWhere);
        const Vector<T>& a = this->vertex(static_cast<int>(t[0]));
        const Vector<T>& b = this->vertex(static_cast<int>(t[1]));
        const Vector<T>& c = this->vertex(static_cast<int>(t[2]));
        for (int i = 0; i < d; ++i) {
            ab[i] = b[i] - a[i];
            bc[i] = c[i] - b[i];
        }
        // The cross product refuses other dimensions with its SizeError.
        if (d != 3) u = ab.vectorProduct(bc);
        u[0] = ab[1] * bc[2] - ab[2] * bc[1];
        u[1] = ab[2] * bc[0] - ab[0] * bc[2];
        u[2] = ab[0] * bc[1] - ab[1] * bc[0];
        u.normalize();
        for (int q = 0; q < 3; ++q)
            normals.vertex(static_cast<int>(t[q])) += u;
    }
    for (int i = 0; i < n; ++i)
        normals.vertex(i).normalize();
    normals_ = normals;
}

template <class T> void TriMesh<T>::smoothNormals(int iterations)
{
    const int n = this->size();
    if (iterations > 0 && static_cast<int>(incidence_.size()) < n)
        throwError<UsageError>("void TriMesh<T>::smoothNormals(int)", noList);
    computeNormals();
    for (int pass = 0; pass < iterations; ++pass) {
        // Every vertex reads the normals of the previous pass only.
        Vertices<T> next(normals_);
        next.detach();
        for (int j = 0; j < n; ++j) {
            const std::list<unsigned int> around = neighbours(j);
            if (around.empty()) continue;
            Vector<T> sum = normals_.vertex(j);
            for (unsigned int w : around)
                sum += normals_.vertex(static_cast<int>(w));
            sum.normalize();
            next.vertex(j) = sum;
        }
        normals_ = next;
    }
}

template <class T> void TriMesh<T>::setNormal(int i, const Vector<T>& n)
{
    if (i < 0 || i >= normals_.size())
        throwError<UsageError>("void TriMesh<T>::setNormal(int,const Vector<T>&)",
                               "Normal position outside the normals");
    normals_.vertex(i) = n;
}

#define VOXIRA_INSTANTIATE_TRI_MESH(T) template class TriMesh<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_TRI_MESH)
#undef VOXIRA_INSTANTIATE_TRI_MESH

} // namespace voxira
