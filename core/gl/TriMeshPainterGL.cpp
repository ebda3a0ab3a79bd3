#include "core/gl/TriMeshPainterGL.h"

#include "core/foundation/Exception.h"
#include "core/gl/DisplayModeGL.h"
#include "core/gl/GLCalls.h"

namespace voxira {

template <class T> TriMeshPainterGL<T>::TriMeshPainterGL()
{
    ShapePainterAttributesGL a = this->getAttributes();
    a.setDisplayMode(DisplayModeSurface);
    setAttributes(a);
}

template <class T> bool TriMeshPainterGL<T>::isOpaque() const
{
    const ShapePainterAttributesGL& a = this->getAttributes();
    return !a.hasTransparency() || a.getTransparency() == 255.0f;
}

template <class T> void TriMeshPainterGL<T>::setShape(Shape<T>* s)
{
    if (!dynamic_cast<TriMesh<T>*>(s))
        throwError<TypeError>("void TriMeshPainterGL<T>::setShape(...)",
                              "Non TriMesh shape passed as function argument");
    ShapePainterGL<T>::setShape(s);
}

template <class T> void TriMeshPainterGL<T>::setAttributes(const ShapePainterAttributesGL& a)
{
    const ShapePainterAttributesGL& current = this->getAttributes();
    const int before = current.hasSmoothing() ? current.getSmoothing() : -1;
    const int after = a.hasSmoothing() ? a.getSmoothing() : -1;
    ShapePainterGL<T>::setAttributes(a);
    if (before == after || !this->hasShape()) return;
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
    const unsigned int n = static_cast<unsigned int>(mesh.size());
    return t.getSize() >= 3 && t[0] < n && t[1] < n && t[2] < n;
}

template <class T> void vertex3(const T* x)
{
    glVertex3f(static_cast<GLfloat>(x[0]), static_cast<GLfloat>(x[1]), static_cast<GLfloat>(x[2]));
}

// The surface of a mesh whose coordinates are read in place: no slot is handed out, so a
// freshly extracted mesh is drawn without making an object per vertex and normal.
template <class T> void drawPlainSurface(const TriMesh<T>& mesh)
{
    for (int i = 0; i < mesh.nTriangles(); ++i) {
        const Vector<unsigned int>& t = mesh.triangleIndices(i);
        if (!drawable(mesh, t)) continue;
        glBegin(GL_TRIANGLES);
        for (int q = 0; q < 3; ++q) {
            const int c = static_cast<int>(t[q]);
            if (c < mesh.nNormals()) {
                const T* n = mesh.normalCoordinatesOf(c);
                glNormal3f(static_cast<GLfloat>(n[0]), static_cast<GLfloat>(n[1]),
                           static_cast<GLfloat>(n[2]));
            } else {
                glNormal3f(0.0f, 0.0f, 0.0f);
            }
            vertex3(mesh.coordinatesOf(c));
        }
        glEnd();
    }
}

} // namespace

template <class T> void TriMeshPainterGL<T>::drawSurface(const TriMesh<T>& mesh)
{
    if (mesh.hasPlainCoordinates()) {
        drawPlainSurface(mesh);
        return;
    }
    Vector<T> noNormal(3);
    noNormal.setZeros();
    for (int i = 0; i < mesh.nTriangles(); ++i) {
        const Vector<unsigned int>& t = mesh.triangleIndices(i);
        if (!drawable(mesh, t)) continue;
        const int corners[3] = {static_cast<int>(t[0]), static_cast<int>(t[1]),
                                static_cast<int>(t[2])};
        glBegin(GL_TRIANGLES);
        for (int c : corners) {
            // A mesh whose normals were never computed lacks some.
            gl::normal(c < mesh.nNormals() ? mesh.normal(c) : noNormal);
            gl::vertex(mesh.vertex(c));
        }
        glEnd();
    }
}

template <class T> void TriMeshPainterGL<T>::drawMesh(const TriMesh<T>& mesh)
{
    glBegin(GL_LINES);
    if (mesh.hasPlainCoordinates()) {
        for (int i = 0; i < mesh.nTriangles(); ++i) {
            const Vector<unsigned int>& t = mesh.triangleIndices(i);
            if (!drawable(mesh, t)) continue;
            const T* p0 = mesh.coordinatesOf(static_cast<int>(t[0]));
            const T* p1 = mesh.coordinatesOf(static_cast<int>(t[1]));
            const T* p2 = mesh.coordinatesOf(static_cast<int>(t[2]));
            vertex3(p0), vertex3(p1);
            vertex3(p1), vertex3(p2);
            vertex3(p0), vertex3(p2);
        }
        glEnd();
        return;
    }
    for (int i = 0; i < mesh.nTriangles(); ++i) {
        const Vector<unsigned int>& t = mesh.triangleIndices(i);
        if (!drawable(mesh, t)) continue;
        const Vector<T>& p0 = mesh.vertex(static_cast<int>(t[0]));
        const Vector<T>& p1 = mesh.vertex(static_cast<int>(t[1]));
        const Vector<T>& p2 = mesh.vertex(static_cast<int>(t[2]));
        gl::vertex(p0), gl::vertex(p1);
        gl::vertex(p1), gl::vertex(p2);
        gl::vertex(p0), gl::vertex(p2);
    }
    glEnd();
}

template class TriMeshPainterGL<float>;
template class TriMeshPainterGL<double>;
template class TriMeshPainterGL<long double>;

} // namespace voxira
