/*
 * Vertexwise arithmetic and statistics for quad meshes, and colouring from per-vertex values.
 * Addition and subtraction go through combine, which applies a Shape operator to each curve pair
 * and to matching caps. mean is built on += and a final /=. variance gives one averaged value per
 * vertex in a matrix, which makeVertexColors can turn into a colour mesh for setVertexColors to
 * take over.
 */
#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "core/foundation/ElementArithmetic.h"
#include "core/foundation/ElementTypes.h"
#include "core/geometry/QuadMesh.h"
#include "core/imaging/Colormap.h"

namespace voxira {

namespace {
const char* const addWhere = "void QuadMesh<T>::operator+=(const QuadMesh&)";
const char* const subtractWhere = "void QuadMesh<T>::operator-=(const QuadMesh&)";
const char* const varianceWhere = "Matrix<T> QuadMesh<T>::variance(...) const";
} // namespace

// --- Addition and subtraction ---

template <class T>
template <class Op>
void QuadMesh<T>::combine(const Shape<T>& other, const char* where, Op op)
{
    // A reference cast, so a shape that is not a QuadMesh raises std::bad_cast before anything
    // changes.
    const QuadMesh& mesh = dynamic_cast<const QuadMesh&>(other);
    if (mesh.height() != this->height()) throwError<SizeError>(where, "Incompatible mesh heights");
    try {
        // Curves pair by index, and op dispatches to the Shape operators, so a mismatched curve
        // pair throws UsageError after the earlier curves have already changed.
        for (int i = 0; i < this->height(); ++i)
            op(this->getCurve(i), mesh.getCurve(i));
        // A cap present only here is dropped, and one present only in mesh is ignored. Caps are
        // QuadMeshes, so op runs combine again on them.
        if (beginCap_) {
            if (mesh.beginCap_)
                op(*beginCap_, *mesh.beginCap_);
            else
                removeBeginCap();
        }
        if (endCap_) {
            if (mesh.endCap_)
                op(*endCap_, *mesh.endCap_);
            else
                removeEndCap();
        }
    } catch (Exception& e) {
        // The trace gains this function's name before the exception is thrown again as an
        // Exception.
        e.addTrace(where);
        throw Exception(e);
    }
}

template <class T> void QuadMesh<T>::operator+=(const Shape<T>& other)
{
    combine(other, addWhere, [](Shape<T>& a, const Shape<T>& b) { a += b; });
}

template <class T> void QuadMesh<T>::operator-=(const Shape<T>& other)
{
    combine(other, subtractWhere, [](Shape<T>& a, const Shape<T>& b) { a -= b; });
}

// --- Mean and variance ---

template <class T> QuadMesh<T> QuadMesh<T>::mean(const std::vector<QuadMesh*>& meshes)
{
    QuadMesh result;
    if (meshes.empty()) return result;
    result = *meshes.front();
    // Detaching keeps the sums below from writing through a server shared with the first mesh.
    result.detach();
    try {
        // For int the final division truncates: x values 1, 2 and 2 sum to 5 and give 1.
        for (std::size_t m = 1; m < meshes.size(); ++m)
            result += *meshes[m];
    } catch (Exception& e) {
        e.addTrace("QuadMesh<T> QuadMesh<T>::mean(...)");
        throw Exception(e);
    }
    // Divides the caps too: they are child shapes.
    result /= static_cast<T>(meshes.size());
    return result;
}

template <class T> Matrix<T> QuadMesh<T>::variance(const std::vector<QuadMesh*>& meshes) const
{
    const int h = this->height();
    const int n = getCurveSize();
    if (meshes.empty()) throwError<SizeError>(varianceWhere, "The list of meshes is empty");
    requireRegular(varianceWhere);
    // Each mesh needs at least h curves, and each of those curves at least n vertices. Larger
    // meshes are accepted, and only their leading part is read.
    for (const QuadMesh* m : meshes) {
        bool fits = m->height() >= h;
        for (int j = 0; fits && j < h; ++j)
            fits = m->getCurve(j).size() >= n;
        if (!fits) throwError<SizeError>(varianceWhere, "Incompatible mesh dimensions");
    }
    // Entry (j, k) collects, over all meshes, the sdistance of vertex k of curve j to the same
    // vertex of this mesh, then is divided by the mesh count; values 4 and 2 from two meshes give
    // 3.
    Matrix<T> acc(h, n);
    acc.setZeros();
    for (const QuadMesh* m : meshes)
        for (int j = 0; j < h; ++j)
            for (int k = 0; k < n; ++k)
                acc(j, k) += m->getCurve(j).vertex(k).sdistance(this->getCurve(j).vertex(k));
    const T count = static_cast<T>(meshes.size());
    for (int j = 0; j < h; ++j)
        for (int k = 0; k < n; ++k)
            acc(j, k) = element::div(acc(j, k), count);
    return acc;
}

// --- Vertex colours ---

template <class T> void QuadMesh<T>::setVertexColors(QuadMesh<int>* colors)
{
    // Handing back the pointer already held must not reset it, because reset would delete the
    // object that is then stored again.
    if (colors && colors == vertexColors_.get()) return;
    // The old colours go first, so a null argument just clears them. After a size mismatch none
    // are left, and colors is not taken over and stays the caller's.
    vertexColors_.reset();
    if (!colors) return;
    if (colors->height() != this->height() || colors->getCurveSize() != getCurveSize())
        throwError<SizeError>("void QuadMesh<T>::setVertexColors(...)",
                              "Incompatible color array dimensions");
    vertexColors_.reset(colors);
}

template <class T>
QuadMesh<int> QuadMesh<T>::makeVertexColors(const Matrix<T>& values, const Colormap& colormap)
{
    const T max = values.max().max();
    const T min = values.min().min();
    const int last = colormap.getSize() - 1;
    if (last < 0)
        throwError<ColormapError>("QuadMesh<int> QuadMesh<T>::makeVertexColors(...)",
                                  "The colormap is empty");
    const int rows = values.getRows();
    const int cols = values.getCols();
    QuadMesh<int> colors(3, rows, cols, 0, 0, false);
    const unsigned char* red = colormap.getRed();
    const unsigned char* green = colormap.getGreen();
    const unsigned char* blue = colormap.getBlue();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            const T v = values(i, j);
            int index = 0;
            // Equal extremes, as in a constant matrix, give every vertex colour entry 0.
            if (max != min) {
                if constexpr (isFloating<T>) {
                    // The span maps onto 0..255 whatever the colormap size, then clamps to the
                    // last entry. With min 0, max 10 and v 5 this gives floor(127.5) = 127, which
                    // a 64-entry colormap clamps to 63.
                    const T scaled = std::floor((v - min) / (max - min) * static_cast<T>(255));
                    // Not a number stays at 0.
                    if (scaled > 0) index = scaled < last ? static_cast<int>(scaled) : last;
                } else {
                    // The integer quotient (v - min) / (max - min): 1 at the maximum, else 0;
                    // compared directly, so a span beyond the int range cannot wrap.
                    index = v == max ? std::min(255, last) : 0;
                }
            }
            Vector<int>& c = colors.getCurve(i).vertex(j);
            c[0] = red[index];
            c[1] = green[index];
            c[2] = blue[index];
        }
    }
    return colors;
}

#define VOXIRA_INSTANTIATE_QUAD_MESH_STATISTICS(T)                                                 \
    template void QuadMesh<T>::operator+=(const Shape<T>&);                                        \
    template void QuadMesh<T>::operator-=(const Shape<T>&);                                        \
    template QuadMesh<T> QuadMesh<T>::mean(const std::vector<QuadMesh*>&);                         \
    template Matrix<T> QuadMesh<T>::variance(const std::vector<QuadMesh*>&) const;                 \
    template void QuadMesh<T>::setVertexColors(QuadMesh<int>*);                                    \
    template QuadMesh<int> QuadMesh<T>::makeVertexColors(const Matrix<T>&, const Colormap&);
VOXIRA_FOR_EACH_GEOMETRY_TYPE(VOXIRA_INSTANTIATE_QUAD_MESH_STATISTICS)
#undef VOXIRA_INSTANTIATE_QUAD_MESH_STATISTICS

} // namespace voxira
