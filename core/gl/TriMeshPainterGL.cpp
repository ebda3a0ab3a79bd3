/*
 * Draws a TriMesh<T> in one of three ways chosen by the display mode in draw: per-triangle lit
 * surfaces, a wireframe of edges, or the vertex drawing inherited from VerticesPainterGL. setShape
 * admits only meshes, which lets draw and setAttributes downcast the stored shape. Both mesh
 * drawings read corners through MeshCorners, which takes coordinates in place or through the
 * vertex objects, and skip triangles whose indices fall outside the mesh.
 */
#include "core/gl/TriMeshPainterGL.h"

#include "core/foundation/Exception.h"
#include "core/gl/DisplayModeGL.h"
#include "core/gl/GLCalls.h"

namespace voxira {

template <class T> TriMeshPainterGL<T>::TriMeshPainterGL()
{
    // The VerticesPainterGL constructor set Symbol and this overrides it. The call resolves to
    // this class's setAttributes, which returns early because no shape is set yet.
    ShapePainterAttributesGL a = this->getAttributes();
    a.setDisplayMode(DisplayModeSurface);
    setAttributes(a);
}

template <class T> bool TriMeshPainterGL<T>::isOpaque() const
{
    const ShapePainterAttributesGL& a = this->getAttributes();
    // The comparison is exact, so 254.9 counts as transparent.
    return !a.hasTransparency() || a.getTransparency() == 255.0f;
}

template <class T> void TriMeshPainterGL<T>::setShape(Shape<T>* s)
{
    // A null pointer also fails the cast. The base setter runs only after the check, so a refused
    // shape leaves the previous one in place.
    if (!dynamic_cast<TriMesh<T>*>(s))
        throwError<TypeError>("void TriMeshPainterGL<T>::setShape(...)",
                              "Non TriMesh shape passed as function argument");
    ShapePainterGL<T>::setShape(s);
}

template <class T> void TriMeshPainterGL<T>::setAttributes(const ShapePainterAttributesGL& a)
{
    const ShapePainterAttributesGL& current = this->getAttributes();
    // Both values are read before the replacement, because current refers to the stored attributes
    // that the next call overwrites. Example: absent before and 2 after gives -1 and 2, so
    // smoothNormals(2) runs.
    const int before = current.hasSmoothing() ? current.getSmoothing() : -1;
    const int after = a.hasSmoothing() ? a.getSmoothing() : -1;
    ShapePainterGL<T>::setAttributes(a);
    if (before == after || !this->hasShape()) return;
    // setShape here admits only TriMesh<T>, so the downcast matches the stored shape.
    static_cast<TriMesh<T>*>(this->getShape())->smoothNormals(after);
}

template <class T> void TriMeshPainterGL<T>::draw()
{
    if (!this->hasShape()) return;
    const TriMesh<T>& mesh = static_cast<const TriMesh<T>&>(*this->getShape());
    switch (this->getAttributes().getDisplayMode()) {
    case DisplayModeSurface:
        drawSurface(mesh);
        break;
    case DisplayModeMesh:
        drawMesh(mesh);
        break;
    default:
        VerticesPainterGL<T>::draw();
        break;
    }
}

namespace {

// A triangle naming a vertex the mesh does not have is not drawn.
template <class T> bool drawable(const TriMesh<T>& mesh, const Vector<unsigned int>& t)
{
    // The indices are unsigned, so one upper-bound test per corner covers the whole range.
    const unsigned int n = static_cast<unsigned int>(mesh.size());
    return t.getSize() >= 3 && t[0] < n && t[1] < n && t[2] < n;
}

template <class T> void vertex3(const T* x)
{
    glVertex3f(static_cast<GLfloat>(x[0]), static_cast<GLfloat>(x[1]), static_cast<GLfloat>(x[2]));
}

// A mesh's vertices and normals as OpenGL takes them: read in place when the mesh allows it
// (no slot is handed out, so a freshly extracted mesh is drawn without making an object per
// vertex and normal), through the slots otherwise (a slot handed out may have been resized).
template <class T> class MeshCorners {
public:
    // plain_ is read once, so one access path holds for the whole drawing pass.
    explicit MeshCorners(const TriMesh<T>& mesh) : mesh_(mesh), plain_(mesh.hasPlainCoordinates())
    {
    }
    void vertex(int c) const
    {
        if (plain_)
            vertex3(mesh_.coordinatesOf(c));
        else
            gl::vertex(mesh_.vertex(c));
    }
    // A mesh whose normals were never computed lacks some: those are zero.
    void normal(int c) const
    {
        // Example: a mesh of 10 vertices and no normals gets a zero normal at every corner.
        if (c >= mesh_.nNormals()) {
            glNormal3f(0.0f, 0.0f, 0.0f);
        } else if (plain_) {
            const T* n = mesh_.normalCoordinatesOf(c);
            glNormal3f(static_cast<GLfloat>(n[0]), static_cast<GLfloat>(n[1]),
                       static_cast<GLfloat>(n[2]));
        } else {
            gl::normal(mesh_.normal(c));
        }
    }

private:
    const TriMesh<T>& mesh_;
    bool plain_;
};

} // namespace

template <class T> void TriMeshPainterGL<T>::drawSurface(const TriMesh<T>& mesh)
{
    const MeshCorners<T> corners(mesh);
    for (int i = 0; i < mesh.nTriangles(); ++i) {
        const Vector<unsigned int>& t = mesh.triangleIndices(i);
        if (!drawable(mesh, t)) continue;
        // Each triangle gets its own glBegin/glEnd pair. The normal goes before each vertex
        // because GL binds the current normal to the vertex emitted next.
        glBegin(GL_TRIANGLES);
        for (int q = 0; q < 3; ++q) {
            const int c = static_cast<int>(t[q]);
            corners.normal(c);
            corners.vertex(c);
        }
        glEnd();
    }
}

template <class T> void TriMeshPainterGL<T>::drawMesh(const TriMesh<T>& mesh)
{
    const MeshCorners<T> corners(mesh);
    // All edges go in one GL_LINES batch, two vertices a segment. Triangle (0, 1, 2) gives 0-1,
    // 1-2 and 0-2, and an edge shared by two triangles is drawn twice.
    glBegin(GL_LINES);
    for (int i = 0; i < mesh.nTriangles(); ++i) {
        const Vector<unsigned int>& t = mesh.triangleIndices(i);
        if (!drawable(mesh, t)) continue;
        const int p0 = static_cast<int>(t[0]);
        const int p1 = static_cast<int>(t[1]);
        const int p2 = static_cast<int>(t[2]);
        corners.vertex(p0), corners.vertex(p1);
        corners.vertex(p1), corners.vertex(p2);
        corners.vertex(p0), corners.vertex(p2);
    }
    glEnd();
}

template class TriMeshPainterGL<float>;
template class TriMeshPainterGL<double>;
template class TriMeshPainterGL<long double>;

} // namespace voxira
