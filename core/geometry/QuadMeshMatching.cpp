#include <array>

#include "core/foundation/ElementTypes.h"
#include "core/geometry/QuadMesh.h"
#include "core/geometry/TriMesh.h"

namespace voxira {

namespace {

using Triple = std::array<long double, 3>;

// The centre (mean vertex) of a closed curve of n three-dimensional vertices and twice its
// vector area, the sum of the cross products of consecutive vertices about the centre: it
// points to the side from which the curve turns counter-clockwise.
template <class T> bool curveSpan(const Curve<T>& curve, int n, Triple& centre, Triple& area)
{
    centre = {0, 0, 0};
    area = {0, 0, 0};
    for (int j = 0; j < n; ++j) {
        const Vector<T>& v = curve.vertex(j);
        if (v.getSize() < 3) return false;
        for (int k = 0; k < 3; ++k)
            centre[k] += static_cast<long double>(v[k]) / n;
    }
    for (int j = 0; j < n; ++j) {
        const Vector<T>& a = curve.vertex(j);
        const Vector<T>& b = curve.vertex((j + 1) % n);
        Triple u, w;
        for (int k = 0; k < 3; ++k) {
            u[k] = static_cast<long double>(a[k]) - centre[k];
            w[k] = static_cast<long double>(b[k]) - centre[k];
        }
        area[0] += u[1] * w[2] - u[2] * w[1];
        area[1] += u[2] * w[0] - u[0] * w[2];
        area[2] += u[0] * w[1] - u[1] * w[0];
    }
    return true;
}

// Whether the bands, triangulated in the order of their vertices, face into the region the
// closed curves enclose. A face (lower j, lower j + 1, upper j) points along the curve's
// tangent crossed with the step to the next curve: outward when the curves turn
// counter-clockwise seen from where they step to. The vector areas of consecutive curves are
// weighed against the steps between their centres over the whole mesh, so that one decision
// keeps the bands consistent with one another.
template <class T> bool facesInward(const QuadMesh<T>& mesh)
{
    const int h = mesh.height();
    const int n = mesh.getCurveSize();
    if (mesh.isOpen() || h < 2 || n < 3) return false;
    Triple lowCentre, lowArea, centre, area;
    if (!curveSpan(mesh.getCurve(0), n, lowCentre, lowArea)) return false;
    long double agreement = 0;
    for (int i = 1; i < h; ++i) {
        if (!curveSpan(mesh.getCurve(i), n, centre, area)) return false;
        for (int k = 0; k < 3; ++k)
            agreement += (lowArea[k] + area[k]) * (centre[k] - lowCentre[k]);
        lowCentre = centre;
        lowArea = area;
    }
    return agreement < 0;
}

} // namespace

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
        // Curves that turn the other way get each quad split along its other diagonal and
        // wound backwards: the same faces as the reversed curves give, facing outward.
        const bool reversed = facesInward(*this);
        const auto addQuad = [&mesh, reversed](unsigned int a, unsigned int b, unsigned int c,
                                               unsigned int d) {
            if (reversed) {
                mesh.addTriangle(a, c, d);
                mesh.addTriangle(a, d, b);
            } else {
                mesh.addTriangle(a, b, c);
                mesh.addTriangle(c, b, d);
            }
        };
        for (int i = 1; i < h && n > 0; ++i) {
            const unsigned int p = (i - 1) * n;
            const unsigned int q = i * n;
            for (unsigned int j = 0; j + 1 < n; ++j)
                addQuad(p + j, p + j + 1, q + j, q + j + 1);
            // The quad from the last vertex back to the first.
            if (!this->isOpen()) addQuad(p + n - 1, p, q + n - 1, q);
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
