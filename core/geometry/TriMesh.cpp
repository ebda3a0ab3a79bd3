#include "core/geometry/TriMesh.h"

namespace voxira {

template <class T>
TriMesh<T>::TriMesh(int dimension, int size, int capacity, int growth)
    : Vertices<T>(dimension, size, capacity, growth)
{
}

template <class T> TriMesh<T>::~TriMesh() = default;

template <class T> void TriMesh<T>::append(const Vertices<T>& other)
{
    Vertices<T>::append(other);
    incidence_.resize(this->size());
}

template <class T> void TriMesh<T>::setTriangles(const std::vector<Vector<unsigned int>>& triangles)
{
    triangles_ = triangles;
    const unsigned int n = static_cast<unsigned int>(triangles_.size());
    for (unsigned int t = 0; t < n; ++t)
        for (int q = 0; q < 3; ++q)
            incidence_[triangles_[t][q]].push_back(t);
}

template <class T> void TriMesh<T>::computeNormals()
{
    const int n = this->size();
    const int d = this->dimension();
    Vertices<T> normals(d, n, 0, 0);
    for (int i = 0; i < n; ++i)
        normals.vertex(i).setZeros();

    const VertexServer<T>* store = this->server();
    Vector<T> ab(d), bc(d), u(3);
    for (const Vector<unsigned int>& t : triangles_) {
        const Vector<T>& a = store->vertex(t[0]);
        const Vector<T>& b = store->vertex(t[1]);
        const Vector<T>& c = store->vertex(t[2]);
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
            normals.vertex(t[q]) += u;
    }
    for (int i = 0; i < n; ++i)
        normals.vertex(i).normalize();
    normals_ = normals;
}

#define VOXIRA_INSTANTIATE_TRI_MESH(T) template class TriMesh<T>;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_TRI_MESH)
#undef VOXIRA_INSTANTIATE_TRI_MESH

} // namespace voxira
