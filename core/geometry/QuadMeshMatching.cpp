#include "core/foundation/ElementTypes.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/TriMesh.h"

namespace voxira {

template <class T> unsigned int QuadMesh<T>::findMatch(const QuadMesh& other) const
{
    const int h = this->height();
    const int n = getCurveSize();
    if (other.height() != h || other.getCurveSize() != n)
        throwError<SizeError>("unsigned int QuadMesh::findMatch(const QuadMesh&) const",
                              "Incompatible mesh dimensions");
    const char* const where = "unsigned int QuadMesh<T>::findMatch(const QuadMesh&) const";
    if (this->isOpen() || other.isOpen()) throwError<TypeError>(where, "Cannot match open meshes");
    requireRegular(where);
    other.requireRegular(where);
    if (h == 0 || n < 2) return 0;

    // The order of the sums is fixed: it decides ties in floating point.
    auto score = [&](int s) {
        T sum = 0;
        for (int i = 0; i < h; ++i) {
            const Curve<T>& a = this->getCurve(i);
            const Curve<T>& b = other.getCurve(i);
            for (int k = 0; k < n - s; ++k)
                sum += a.vertex(s + k).scalarProduct(b.vertex(k));
            for (int l = 0; l < s; ++l)
                sum += a.vertex(l).scalarProduct(b.vertex(n - s + l));
        }
        return sum;
    };
    T best = score(0);
    unsigned int result = 0;
    for (int s = 1; s < n; ++s) {
        const T sum = score(s);
        // Strictly greater: ties keep the smaller shift, and a score that is not a number
        // never wins.
        if (sum > best) {
            best = sum;
            result = static_cast<unsigned int>(s);
        }
    }
    return result;
}

template <class T> unsigned int QuadMesh<T>::match(const QuadMesh& other)
{
    const unsigned int s = findMatch(other);
    const int k = static_cast<int>(s);
    for (int i = 0; i < this->height(); ++i)
        this->getCurve(i).shift(k);
    for (QuadMesh* cap : {beginCap_.get(), endCap_.get()})
        if (cap)
            for (int i = 0; i < cap->height(); ++i)
                cap->getCurve(i).shift(k);
    return s;
}

template <class T> TriMesh<T> QuadMesh<T>::toTriMesh(const bool flag) const
{
    (void)flag;
    if constexpr (!isFloating<T>) {
        throwError<TypeError>("TriMesh<int> QuadMesh<int>::toTriMesh(const bool) const",
                              "Method undefined for type 'int'");
    } else {
        requireRegular("TriMesh<T> QuadMesh<T>::toTriMesh(const bool) const");
        const int h = this->height();
        const unsigned int n = static_cast<unsigned int>(getCurveSize());
        TriMesh<T> mesh(3, h * static_cast<int>(n), 0, 0);
        for (int i = 0; i < h; ++i) {
            const Curve<T>& curve = this->getCurve(i);
            for (unsigned int j = 0; j < n; ++j)
                mesh.vertex(static_cast<int>(i * n + j)) = curve.vertex(static_cast<int>(j));
        }
        for (int i = 1; i < h && n > 0; ++i) {
            const unsigned int p = (i - 1) * n;
            const unsigned int q = i * n;
            for (unsigned int j = 0; j + 1 < n; ++j) {
                mesh.addTriangle(p + j, p + j + 1, q + j);
                mesh.addTriangle(q + j, p + j + 1, q + j + 1);
            }
            if (!this->isOpen()) {
                // The quad from the last vertex back to the first.
                mesh.addTriangle(p + n - 1, p, q + n - 1);
                mesh.addTriangle(q + n - 1, p, q);
            }
        }
        return mesh;
    }
}

template <class T>
QuadMesh<int> QuadMesh<T>::nearestVertexPositions(const VertexStack<T>& other) const
{
    return QuadMesh<int>(CurveStack<T>::nearestVertexPositions(other));
}

#define VOXIRA_INSTANTIATE_QUAD_MESH_MATCHING(T)                                                   \
    template unsigned int QuadMesh<T>::findMatch(const QuadMesh&) const;                           \
    template unsigned int QuadMesh<T>::match(const QuadMesh&);                                     \
    template TriMesh<T> QuadMesh<T>::toTriMesh(const bool) const;                                  \
    template QuadMesh<int> QuadMesh<T>::nearestVertexPositions(const VertexStack<T>&) const;
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_QUAD_MESH_MATCHING)
#undef VOXIRA_INSTANTIATE_QUAD_MESH_MATCHING

} // namespace voxira
