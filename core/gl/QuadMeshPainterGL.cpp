/*
 * Paints a quad mesh as a lit surface, a wire frame or a curve stack, then paints its caps with
 * fresh painters of the same kind. setShape must come before drawing: it checks the type and fills
 * a per-vertex normal mesh. To do so it writes two triangle normals per quad into a temporary
 * grid, then averages the triangles around each vertex. drawSurface reads these normals together
 * with the optional vertex colours and draws nothing when either no longer matches the mesh's
 * dimensions.
 */
#include "core/gl/QuadMeshPainterGL.h"

#include "core/foundation/Exception.h"
#include "core/gl/CurvePainterGL.h"
#include "core/gl/DisplayModeGL.h"
#include "core/gl/GLCalls.h"

namespace voxira {

namespace {

// Every curve of the mesh has n vertices.
template <class M> bool hasCurvesOf(const M& mesh, int height, int n)
{
    // Guards every indexed read below: a different height or any curve of another size makes the
    // grid unusable.
    if (mesh.height() != height) return false;
    for (int i = 0; i < height; ++i)
        if (mesh.getCurve(i).size() != n) return false;
    return true;
}

// The grid's form of a triangle normal: -unit((B - A) x (C - B)).
template <class T>
Vector<T> storedNormal(const Vector<T>& a, const Vector<T>& b, const Vector<T>& c)
{
    // Worked case: A=(0,0,0), B=(1,0,0), C=(1,1,0) give (1,0,0) x (0,1,0) = (0,0,1), which is
    // returned as (0,0,-1).
    Vector<T> n = (b - a).vectorProduct(c - b);
    n.normalize();
    return -n;
}

} // namespace

// Rows -1 .. height-1 make height+1 rows of n+1 cells, two vectors each; height 3 and n 4 give
// 2*4*5 = 40 vectors.
template <class T>
QuadMeshPainterGL<T>::FaceNormalGrid::FaceNormalGrid(int height, int curveSize)
    : width(curveSize + 1),
      cells(2 * static_cast<std::size_t>(height + 1) * static_cast<std::size_t>(curveSize + 1))
{
}

template <class T> QuadMeshPainterGL<T>::QuadMeshPainterGL()
{
    ShapePainterAttributesGL a = this->getAttributes();
    a.setDisplayMode(DisplayModeSurface);
    this->setAttributes(a);
}

template <class T> QuadMeshPainterGL<T>::~QuadMeshPainterGL() = default;

template <class T> bool QuadMeshPainterGL<T>::isOpaque() const
{
    const ShapePainterAttributesGL& a = this->getAttributes();
    return !a.hasTransparency() || a.getTransparency() == 255.0f;
}

template <class T> void QuadMeshPainterGL<T>::setShape(Shape<T>* s)
{
    QuadMesh<T>* mesh = dynamic_cast<QuadMesh<T>*>(s);
    if (!mesh)
        throwError<TypeError>("void QuadMeshPainterGL<T>::setShape(...)",
                              "Non QuadMesh shape passed as function argument");
    ShapePainterGL<T>::setShape(s);
    const int height = mesh->height();
    const int n = mesh->getCurveSize();
    normals = QuadMesh<T>(3, height, n, 0, 0, false);
    // Zero until computed, so that a failed computation leaves no unset values.
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < n; ++j)
            normals.getCurve(i).vertex(j).setZeros();
    // A mesh whose curves differ in size has no quads to take normals from.
    if (!hasCurvesOf(*mesh, height, n)) return;
    // The grid lives only during the computation. It is released on success and on any exception,
    // and the exception is rethrown after the shape has already been recorded.
    faceNormals = std::make_unique<FaceNormalGrid>(height, n);
    try {
        computeFaceNormals(*mesh);
        computeVertexNormals(*mesh);
    } catch (...) {
        faceNormals.reset();
        throw;
    }
    faceNormals.reset();
}

template <class T> void QuadMeshPainterGL<T>::computeFaceNormals(const QuadMesh<T>& mesh)
{
    FaceNormalGrid& grid = *faceNormals;
    const int height = mesh.height();
    const int n = mesh.getCurveSize();
    Vector<T> zero(3);
    zero.setZeros();
    const auto P = [&mesh](int i, int j) -> const Vector<T>& { return mesh.getCurve(i).vertex(j); };
    // A closed mesh whose curves have no vertex has no quad either.
    if (n > 0) {
        // Row r holds the quad between curves r and r+1 at position j, stored in cell j+1, so cell
        // 0 and the outer rows are left for padding.
        for (int r = 0; r + 1 < height; ++r) {
            for (int j = 0; j + 1 < n; ++j) {
                grid.first(r, j + 1) = storedNormal(P(r, j), P(r, j + 1), P(r + 1, j));
                grid.second(r, j + 1) = storedNormal(P(r, j + 1), P(r + 1, j + 1), P(r + 1, j));
            }
            // Cell n is the wrap-around quad from vertex n-1 to vertex 0: zero for an open mesh
            // and computed for a closed one. Cell 0 copies it so that vertex 0 sees that quad on
            // its left.
            if (mesh.isOpen()) {
                grid.first(r, n) = zero;
                grid.second(r, n) = zero;
            } else {
                grid.first(r, n) = storedNormal(P(r, n - 1), P(r, 0), P(r + 1, n - 1));
                grid.second(r, n) = storedNormal(P(r, 0), P(r + 1, 0), P(r + 1, n - 1));
            }
            grid.first(r, 0) = grid.first(r, n);
            grid.second(r, 0) = grid.second(r, n);
        }
    }
    // The padding rows are zeroed across all cells, so vertices on the first and last curves
    // gather only the quads on their inner side.
    for (int c = 0; c <= n; ++c) {
        grid.first(height - 1, c) = zero;
        grid.second(height - 1, c) = zero;
        grid.first(-1, c) = zero;
        grid.second(-1, c) = zero;
    }
}

template <class T> void QuadMeshPainterGL<T>::computeVertexNormals(const QuadMesh<T>& mesh)
{
    FaceNormalGrid& g = *faceNormals;
    const int n = mesh.getCurveSize();
    // Vertex (i, j) reads cells j and j+1 of rows i-1 and i, and at the borders the padding adds
    // nothing. On a flat mesh every non-zero term is the same unit vector, so the sum normalises
    // back to it.
    for (int i = 0; i < mesh.height(); ++i) {
        for (int j = 0; j < n; ++j) {
            // Both triangles of the four quads around the vertex.
            Vector<T>& N = normals.getCurve(i).vertex(j);
            N = g.first(i - 1, j);
            N += g.second(i, j + 1);
            N += g.second(i - 1, j);
            N += g.first(i - 1, j + 1);
            N += g.second(i - 1, j + 1);
            N += g.first(i, j);
            N += g.second(i, j);
            N += g.first(i, j + 1);
            N.normalize();
        }
    }
}

template <class T> void QuadMeshPainterGL<T>::draw()
{
    if (!this->hasShape()) return;
    QuadMesh<T>& mesh = dynamic_cast<QuadMesh<T>&>(*this->getShape());
    // An absent mode draws as mode 0, a curve stack.
    switch (this->getAttributes().getDisplayMode()) {
    case DisplayModeSurface:
        drawSurface(mesh);
        break;
    case DisplayModeMesh:
        drawWireFrame(mesh);
        break;
    default:
        CurveStackPainterGL<T>::draw();
        break;
    }
    const ShapePainterAttributesGL& a = this->getAttributes();
    // Each cap needs its flag present and true, and the mesh must have that cap; presence is
    // tested first because these getters throw on an absent flag.
    if (a.hasBeginCapFlag() && a.getBeginCapFlag() && mesh.hasBeginCap())
        drawCap(mesh.getBeginCap());
    if (a.hasEndCapFlag() && a.getEndCapFlag() && mesh.hasEndCap()) drawCap(mesh.getEndCap());
}

template <class T> void QuadMeshPainterGL<T>::drawSurface(const QuadMesh<T>& mesh)
{
    const int height = mesh.height();
    const int n = mesh.getCurveSize();
    // Normals of another mesh form (the mesh changed without a new setShape) or curves of
    // different sizes would be read out of range: such a mesh has no surface to draw.
    if (!hasCurvesOf(mesh, height, n) || !hasCurvesOf(normals, height, n)) return;
    const QuadMesh<int>* colors = mesh.getVertexColors();
    // Colours shaped unlike the mesh are ignored rather than read out of range, and the surface
    // then takes whatever GL colour is current.
    if (colors && !hasCurvesOf(*colors, height, n)) colors = nullptr;
    const ShapePainterAttributesGL& a = this->getAttributes();
    // Without a transparency the alpha is opaque; 127.9 truncates to 127, and 300 wraps to 44.
    const GLubyte alpha = a.hasTransparency() ? gl::alphaByte(a.getTransparency()) : 255;
    const auto corner = [&](int i, int j) {
        if (colors) {
            const Vector<int>& c = colors->getCurve(i).vertex(j);
            glColor4ub(gl::colorByte(c.getSize() > 0 ? c[0] : 0),
                       gl::colorByte(c.getSize() > 1 ? c[1] : 0),
                       gl::colorByte(c.getSize() > 2 ? c[2] : 0), alpha);
        }
        gl::normal(normals.getCurve(i).vertex(j));
        gl::vertex(mesh.getCurve(i).vertex(j));
    };
    // Each strip covers the band between curves i-1 and i, alternating their vertices, and a
    // closed mesh repeats vertex 0 of both curves to close the band. A mesh of height 1 draws no
    // strip.
    for (int i = 1; i < height; ++i) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int j = 0; j < n; ++j) {
            corner(i - 1, j);
            corner(i, j);
        }
        if (!mesh.isOpen() && n > 0) {
            corner(i - 1, 0);
            corner(i, 0);
        }
        glEnd();
    }
}

template <class T> void QuadMeshPainterGL<T>::drawWireFrame(QuadMesh<T>& mesh)
{
    // Longitudinal lines: each curve is painted under this painter's attributes, display mode
    // included.
    CurvePainterGL<T> linePainter;
    linePainter.ShapePainterGL<T>::setAttributes(this->getAttributes());
    const int height = mesh.height();
    for (int i = 0; i < height; ++i) {
        linePainter.setShape(&mesh.getCurve(i));
        linePainter.paint();
    }
    const int n = mesh.getCurveSize();
    if (n == 0 || !hasCurvesOf(mesh, height, n)) return;
    // The transverse polylines through the vertices of equal position.
    Curve<T> across;
    // The transverse curve takes the mesh's server and is filled with indices, entry k being the
    // index of vertex j on curve k.
    across.setServer(mesh.server());
    across.resize(height, true);
    across.setOpen(true);
    linePainter.setShape(&across);
    for (int j = 0; j < n; ++j) {
        for (int k = 0; k < height; ++k)
            across.setIndex(k, mesh.getCurve(k).index(j));
        linePainter.paint();
    }
}

template <class T> void QuadMeshPainterGL<T>::drawCap(QuadMesh<T>* cap)
{
    // The new painter recomputes the cap's normals in setShape, and because it takes these
    // attributes first, the cap's own caps follow the same flags.
    QuadMeshPainterGL capPainter;
    capPainter.setAttributes(this->getAttributes());
    capPainter.setShape(cap);
    capPainter.paint();
}

template class QuadMeshPainterGL<float>;
template class QuadMeshPainterGL<double>;
template class QuadMeshPainterGL<long double>;

} // namespace voxira
