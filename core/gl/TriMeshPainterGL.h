#pragma once

#include "core/geometry/TriMesh.h"
#include "core/gl/VerticesPainterGL.h"

namespace voxira {

// Draws a triangle mesh as a lit surface with its vertex normals (display mode Surface, the
// default), as a wireframe (Mesh) or as its vertices (any other mode). A change of the
// smoothing attribute recomputes and smooths the mesh's normals, which belong to the mesh.
template <class T> class TriMeshPainterGL : public VerticesPainterGL<T> {
public:
    TriMeshPainterGL();
    ~TriMeshPainterGL() override = default;

    // Opaque unless the transparency is present and not exactly 255.
    bool isOpaque() const override;
    // TypeError for a null pointer or a shape that is not a TriMesh<T>; the previous shape
    // stays. The normals are not touched.
    void setShape(Shape<T>* s) override;
    void setShape(TriMesh<T>* mesh) { setShape(static_cast<Shape<T>*>(mesh)); }
    // Replaces the attributes; with a mesh set and a changed smoothing value (absent counts
    // as -1), smooths the mesh's normals that many passes.
    void setAttributes(const ShapePainterAttributesGL& a) override;
    void draw() override;

protected:
    void drawSurface(const TriMesh<T>& mesh);
    void drawMesh(const TriMesh<T>& mesh);
};

extern template class TriMeshPainterGL<float>;
extern template class TriMeshPainterGL<double>;
extern template class TriMeshPainterGL<long double>;

} // namespace voxira
