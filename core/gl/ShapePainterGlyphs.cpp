/*
 * Draws the glyph solids of ShapePainterGL in immediate-mode GL, each centred on the origin of the
 * current matrix, so callers translate first, as VerticesPainterGL::drawSymbols does inside a push
 * and pop. drawSymbol picks one drawing method by the symbol type. Each polyhedron's size is
 * glyphSize() times an edge factor, so its volume matches a sphere of radius glyphSize(). Normals
 * are set per face, while the sphere gets smooth GLU normals.
 */
#include <GL/gl.h>
#include <GL/glu.h>

#include "core/gl/ShapePainterGL.h"
#include "core/gl/SymbolTypeGL.h"

namespace voxira {

namespace {

// Edge factors that give each solid the volume of a sphere of radius 1.
constexpr float cubeEdge = 1.611992f;         // (4 pi / 3)^(1/3)
constexpr float tetrahedronEdge = 3.2878976f; // (8 sqrt(2) pi)^(1/3)
constexpr float diamondEdge = 2.3248947f;     // 2 (pi / 2)^(1/3)

// GL attaches the current normal to every vertex emitted after it, so one call before a face's
// vertices shades that face flat.
void face(float nx, float ny, float nz)
{
    glNormal3f(nx, ny, nz);
}

} // namespace

// Types without a solid here, None and Dot among them, draw nothing; VerticesPainterGL draws those
// as points without calling this.
template <class T> void ShapePainterGL<T>::drawSymbol()
{
    switch (attributes.getSymbolType()) {
    case SymbolSphere:
        drawSphere();
        break;
    case SymbolCube:
        drawCube();
        break;
    case SymbolTetrahedron:
        drawTetrahedron();
        break;
    case SymbolDiamond:
        drawDiamond();
        break;
    default:
        break;
    }
}

template <class T> void ShapePainterGL<T>::drawSphere()
{
    // A quadric is made and freed on every call, and the glyph is skipped when GLU cannot make
    // one; the radius is the glyph size itself.
    GLUquadric* quadric = gluNewQuadric();
    if (!quadric) return;
    gluQuadricDrawStyle(quadric, GLU_FILL);
    gluQuadricNormals(quadric, GLU_SMOOTH);
    gluSphere(quadric, glyphSize(), 8, 6);
    gluDeleteQuadric(quadric);
}

template <class T> void ShapePainterGL<T>::drawCube()
{
    // Half the edge: a glyph size of 1 gives b ≈ 0.806, a cube of edge 1.612.
    const float b = glyphSize() * 0.5f * cubeEdge;
    glBegin(GL_QUADS);
    face(0, 0, 1);
    glVertex3f(b, b, b), glVertex3f(-b, b, b), glVertex3f(-b, -b, b), glVertex3f(b, -b, b);
    face(1, 0, 0);
    glVertex3f(b, b, b), glVertex3f(b, -b, b), glVertex3f(b, -b, -b), glVertex3f(b, b, -b);
    face(0, 0, -1);
    glVertex3f(b, b, -b), glVertex3f(b, -b, -b), glVertex3f(-b, -b, -b), glVertex3f(-b, b, -b);
    face(-1, 0, 0);
    glVertex3f(-b, b, -b), glVertex3f(-b, -b, -b), glVertex3f(-b, -b, b), glVertex3f(-b, b, b);
    face(0, 1, 0);
    glVertex3f(b, b, b), glVertex3f(b, b, -b), glVertex3f(-b, b, -b), glVertex3f(-b, b, b);
    face(0, -1, 0);
    glVertex3f(b, -b, b), glVertex3f(-b, -b, b), glVertex3f(-b, -b, -b), glVertex3f(b, -b, -b);
    glEnd();
}

template <class T> void ShapePainterGL<T>::drawTetrahedron()
{
    // Regular, centred on its centroid, the base in the plane z = -f; the edge is 2h.
    const float h = glyphSize() * tetrahedronEdge * 0.5f;
    // k is the inradius of the base triangle, with b at its circumradius 2k, and f = h / sqrt(6)
    // is a quarter of the height, which puts the centroid at z = 0; size 1 gives h ≈ 1.644, k ≈
    // 0.949, f ≈ 0.671.
    const float k = static_cast<float>(h / 1.7320508075688772);
    const float f = static_cast<float>(k * 0.7071067811865476);
    const float a[3] = {-h, -k, -f}, b[3] = {0, 2 * k, -f}, c[3] = {h, -k, -f},
                d[3] = {0, 0, 3 * f};
    glBegin(GL_TRIANGLES);
    face(0, 0, -1);
    glVertex3fv(a), glVertex3fv(b), glVertex3fv(c);
    face(-0.8164966f, 0.47140452f, 0.33333334f);
    glVertex3fv(d), glVertex3fv(b), glVertex3fv(a);
    face(0.8164966f, 0.47140452f, 0.33333334f);
    glVertex3fv(d), glVertex3fv(c), glVertex3fv(b);
    face(0, -0.94280905f, 0.33333334f);
    glVertex3fv(d), glVertex3fv(a), glVertex3fv(c);
    glEnd();
}

template <class T> void ShapePainterGL<T>::drawDiamond()
{
    // A square bipyramid: the square (+-b, +-b, 0), the apexes (0, 0, +-b).
    const float b = glyphSize() * 0.5f * diamondEdge;
    // The apexes lie as far from the centre as the square's half-side, so every face leans at 45
    // degrees and each unit normal has two components of 1/sqrt(2).
    const float n = 0.70710677f;
    glBegin(GL_TRIANGLES);
    face(0, n, n);
    glVertex3f(0, 0, b), glVertex3f(b, b, 0), glVertex3f(-b, b, 0);
    face(-n, 0, n);
    glVertex3f(0, 0, b), glVertex3f(-b, b, 0), glVertex3f(-b, -b, 0);
    face(0, -n, n);
    glVertex3f(0, 0, b), glVertex3f(-b, -b, 0), glVertex3f(b, -b, 0);
    face(n, 0, n);
    glVertex3f(0, 0, b), glVertex3f(b, -b, 0), glVertex3f(b, b, 0);
    glEnd();
    glBegin(GL_TRIANGLES);
    face(0, n, -n);
    glVertex3f(0, 0, -b), glVertex3f(-b, b, 0), glVertex3f(b, b, 0);
    face(n, 0, -n);
    glVertex3f(0, 0, -b), glVertex3f(b, b, 0), glVertex3f(b, -b, 0);
    face(0, -n, -n);
    glVertex3f(0, 0, -b), glVertex3f(b, -b, 0), glVertex3f(-b, -b, 0);
    face(-n, 0, -n);
    glVertex3f(0, 0, -b), glVertex3f(-b, -b, 0), glVertex3f(-b, b, 0);
    glEnd();
}

template class ShapePainterGL<float>;
template class ShapePainterGL<double>;
template class ShapePainterGL<long double>;

} // namespace voxira
