/*
 * Tests the triangle-mesh painter: setShape accepts only TriMesh shapes, smoothing changes
 * recompute the normals, opacity comes from transparency, and surface, wireframe and other display
 * modes issue different GL primitives. It also checks that a mesh whose coordinates sit in one
 * plain array draws the same as one built by appending vertices, and how empty or malformed meshes
 * are drawn. The fixture holds a fold of two triangles over four corners, and feedback captures
 * are compared against those corners.
 */
#include "core/gl/TriMeshPainterGL.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/gl/DisplayModeGL.h"
#include "core/gl/SymbolTypeGL.h"
#include "tests/core/gl/GLTestSupport.h"
#include "tests/support/ElementTypes.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using testing::glNear;
using testing::GLPoint;

// Corner 3 is raised to z = 1, so the two triangles of the fold do not lie in one plane.
const std::vector<GLPoint> triMeshCorners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};

// A mesh with incidence lists and normals.
template <class T>
TriMesh<T> triMeshOf(std::initializer_list<GLPoint> points,
                     std::initializer_list<std::array<unsigned int, 3>> triangles)
{
    // Points are appended first, then each index triple becomes a triangle, then normals are
    // computed with the triangles already in place.
    TriMesh<T> mesh(3, 0, 0, 0);
    mesh.append(testing::glTestVertices<T>(points));
    std::vector<Vector<unsigned int>> t;
    for (const auto& c : triangles) {
        Vector<unsigned int> v(3);
        v[0] = c[0], v[1] = c[1], v[2] = c[2];
        t.push_back(v);
    }
    mesh.setTriangles(t);
    mesh.computeNormals();
    return mesh;
}

// Two triangles folded along their shared edge.
template <class T> TriMesh<T> triMeshFold()
{
    // Triangles (0, 1, 2) and (1, 3, 2) share the edge between corners 1 and 2.
    return triMeshOf<T>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}}, {{0, 1, 2}, {1, 3, 2}});
}

template <class T> std::vector<Vector<T>> triMeshNormals(const TriMesh<T>& mesh)
{
    std::vector<Vector<T>> n;
    // Collects one normal per vertex index, from 0 up to mesh.size().
    for (int i = 0; i < mesh.size(); ++i)
        n.push_back(mesh.normal(i));
    return n;
}

template <class T> class TriMeshPainterGLTest : public testing::GLPainterFixture {
protected:
    TriMesh<T> mesh = triMeshFold<T>();
};
TYPED_TEST_SUITE(TriMeshPainterGLTest, testing::FloatTypes);

TYPED_TEST(TriMeshPainterGLTest, SetShapeAcceptsOnlyTriangleMeshes)
{
    TriMeshPainterGL<TypeParam> painter;
    // The painter starts in surface mode.
    EXPECT_EQ(painter.getAttributes().getDisplayMode(), DisplayModeSurface);
    painter.setShape(&this->mesh);
    Curve<TypeParam> curve = testing::glTestCurve<TypeParam>({{0, 0, 0}}, true);
    Vertices<TypeParam> vertices = testing::glTestVertices<TypeParam>({{0, 0, 0}});
    QuadMesh<TypeParam> quads;
    // A null pointer, a curve, a vertex set and a quad mesh are all refused.
    Shape<TypeParam>* const refused[] = {nullptr, &curve, &vertices, &quads};
    for (Shape<TypeParam>* s : refused) {
        testing::expectError<TypeError>([&] { painter.setShape(s); },
                                        "void TriMeshPainterGL<T>::setShape(...)",
                                        "Non TriMesh shape passed as function argument");
        // A refused shape leaves the earlier mesh in place.
        EXPECT_EQ(painter.getShape(), &this->mesh);
    }
}

TYPED_TEST(TriMeshPainterGLTest, SmoothingChangesRecomputeTheNormals)
{
    using T = TypeParam;
    TriMesh<T> plain = triMeshFold<T>(), twice = triMeshFold<T>();
    // Reference meshes with smoothing 0 and 2, for comparing the painter's result.
    plain.smoothNormals(0);
    twice.smoothNormals(2);
    Vector<T> marker(3);
    marker.fill(T(9));
    // A marker normal of all 9s shows whether normals were recomputed: it survives only if they
    // were not.
    this->mesh.setNormal(0, marker);
    const std::vector<Vector<T>> marked = triMeshNormals(this->mesh);

    TriMeshPainterGL<T> painter;
    ShapePainterAttributesGL a = painter.getAttributes();
    a.setSmoothing(3);
    painter.setAttributes(a); // no mesh yet: nothing happens, nothing is remembered
    painter.setShape(&this->mesh);
    EXPECT_EQ(triMeshNormals(this->mesh), marked);
    // The stored smoothing is already 3, so no recomputation happens and the marker stays.
    painter.setAttributes(a); // the same value again
    EXPECT_EQ(triMeshNormals(this->mesh), marked);
    a.setLineWidth(4.0f);
    painter.setAttributes(a); // another attribute only
    // Changing only the line width does not touch the normals.
    EXPECT_EQ(triMeshNormals(this->mesh), marked);

    a.setSmoothing(2);
    painter.setAttributes(a);
    // 3 to 2 is a change, so the mesh's normals now equal those smoothed twice.
    EXPECT_EQ(triMeshNormals(this->mesh), triMeshNormals(twice));
    // Smoothing 2 really differs from 0, so the comparison above is meaningful.
    EXPECT_NE(triMeshNormals(twice), triMeshNormals(plain));

    ShapePainterAttributesGL withoutSmoothing;
    this->mesh.setNormal(0, marker);
    painter.setAttributes(withoutSmoothing); // 2 to absent: unsmoothed normals
    EXPECT_EQ(triMeshNormals(this->mesh), triMeshNormals(plain));
    // setAttributes replaces the whole set, so smoothing is now absent.
    EXPECT_FALSE(painter.getAttributes().hasSmoothing());

    this->mesh.setNormal(0, marker);
    a.setSmoothing(0);
    painter.setAttributes(a); // absent to 0 is a change too
    // The absent-to-0 change gives the unsmoothed normals again.
    EXPECT_EQ(triMeshNormals(this->mesh), triMeshNormals(plain));
}

TYPED_TEST(TriMeshPainterGLTest, OpaqueByTransparency)
{
    const struct {
        bool present;
        float value;
        bool opaque;
    } cases[] = {{false, 0, true}, {true, 255.0f, true}, {true, 254.9f, false}, {true, 0, false}};
    for (const auto& c : cases) {
        TriMeshPainterGL<TypeParam> painter;
        ShapePainterAttributesGL a;
        a.clear();
        if (c.present) a.setTransparency(c.value);
        painter.setAttributes(a);
        EXPECT_EQ(painter.isOpaque(), c.opaque) << c.present << " " << c.value;
    }
}

TYPED_TEST(TriMeshPainterGLTest, SurfaceIsOneTrianglePerTriangleInCornerOrder)
{
    TriMeshPainterGL<TypeParam> painter;
    painter.setShape(&this->mesh);
    const auto f = this->glCapture([&] { painter.paint(); });
    // One polygon per triangle, with its corners in the order the triangle stores them.
    ASSERT_EQ(f.polygons.size(), 2u);
    EXPECT_TRUE(glNear(testing::glTestPositions(f.polygons[0]),
                       {triMeshCorners[0], triMeshCorners[1], triMeshCorners[2]}));
    EXPECT_TRUE(glNear(testing::glTestPositions(f.polygons[1]),
                       {triMeshCorners[1], triMeshCorners[3], triMeshCorners[2]}));
    EXPECT_EQ(f.records, 2);

    // Nothing is cached: a triangle added later is drawn at once.
    this->mesh = triMeshOf<TypeParam>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}},
                                      {{0, 1, 2}, {1, 3, 2}, {0, 1, 3}});
    // Painting again right after the mesh is replaced shows all three triangles.
    EXPECT_EQ(this->glCapture([&] { painter.paint(); }).polygons.size(), 3u);
}

TYPED_TEST(TriMeshPainterGLTest, SurfaceNormalsLightTheMesh)
{
    // A flat square facing the eye, lit by the default light along -z.
    TriMesh<TypeParam> square = triMeshOf<TypeParam>(
        {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
    TriMeshPainterGL<TypeParam> painter;
    painter.setShape(&square);
    Vector<int> white(3);
    white.fill(255);
    painter.getAttributes().setColor(white);
    this->glPaint([&] { painter.paint(); });
    const auto lit = this->glPixel(32, 32);
    // The lit centre must be bright in red, while the corner keeps the black background.
    EXPECT_GT(lit[0], 150);
    EXPECT_EQ(this->glPixel(2, 2), (std::array<int, 4>{0, 0, 0, 255}));
}

TYPED_TEST(TriMeshPainterGLTest, WireframeDrawsThreeEdgesPerTriangle)
{
    TriMeshPainterGL<TypeParam> painter;
    painter.setShape(&this->mesh);
    painter.getAttributes().setDisplayMode(DisplayModeMesh);
    const auto f = this->glCapture([&] { painter.paint(); });
    // Each triangle (a, b, c) gives edges a-b, b-c, a-c, so the shared edge 1-2 is drawn twice,
    // once per triangle.
    const int edges[6][2] = {{0, 1}, {1, 2}, {0, 2}, {1, 3}, {3, 2}, {1, 2}};
    ASSERT_EQ(f.segments.size(), 6u);
    for (int e = 0; e < 6; ++e) {
        EXPECT_TRUE(glNear(f.segments[e][0].position, triMeshCorners[edges[e][0]])) << e;
        EXPECT_TRUE(glNear(f.segments[e][1].position, triMeshCorners[edges[e][1]])) << e;
    }
    // Wireframe mode issues segments only, no polygons.
    EXPECT_TRUE(f.polygons.empty());
}

// The fold with its vertices written in one array, as an extraction fills its mesh.
template <class T> TriMesh<T> plainFold()
{
    TriMesh<T> mesh(3, 4, 0, 0);
    // The mesh is sized to four vertices before their coordinates are written.
    mesh.resize(4);
    // Vertex v occupies xyz[3v] to xyz[3v + 2], so corner 3 (1, 1, 1) fills xyz[9] to xyz[11].
    T* xyz = mesh.server()->freshCoordinates();
    for (std::size_t v = 0; v < triMeshCorners.size(); ++v)
        for (int i = 0; i < 3; ++i)
            xyz[3 * v + i] = static_cast<T>(triMeshCorners[v][i]);
    // The same two triangles as the fold, given as one flat list of six indices.
    mesh.setTriangles(std::vector<unsigned int>{0, 1, 2, 1, 3, 2});
    mesh.computeNormals();
    return mesh;
}

bool sameFeedback(const testing::GLFeedbackVertex& a, const testing::GLFeedbackVertex& b)
{
    // Compares position and colour only.
    return a.position == b.position && a.color == b.color;
}

TYPED_TEST(TriMeshPainterGLTest, MeshesReadInPlaceDrawAsMeshesReadBySlot)
{
    TriMesh<TypeParam> plain = plainFold<TypeParam>();
    ASSERT_TRUE(plain.hasPlainCoordinates());
    // The fixture mesh, built by appending vertices, lacks plain coordinates, so the two painters
    // read vertices by different paths.
    ASSERT_FALSE(this->mesh.hasPlainCoordinates());
    for (DisplayModeGL mode : {DisplayModeSurface, DisplayModeMesh}) {
        SCOPED_TRACE(mode);
        TriMeshPainterGL<TypeParam> bySlot, inPlace;
        bySlot.setShape(&this->mesh);
        inPlace.setShape(&plain);
        bySlot.getAttributes().setDisplayMode(mode);
        inPlace.getAttributes().setDisplayMode(mode);
        const auto expected = this->glCapture([&] { bySlot.paint(); });
        const auto f = this->glCapture([&] { inPlace.paint(); });
        // Record counts, polygons and segments must match one for one in both modes.
        EXPECT_EQ(f.records, expected.records);
        ASSERT_EQ(f.polygons.size(), expected.polygons.size());
        for (std::size_t p = 0; p < f.polygons.size(); ++p) {
            ASSERT_EQ(f.polygons[p].size(), expected.polygons[p].size());
            for (std::size_t v = 0; v < f.polygons[p].size(); ++v)
                EXPECT_TRUE(sameFeedback(f.polygons[p][v], expected.polygons[p][v])) << p;
        }
        ASSERT_EQ(f.segments.size(), expected.segments.size());
        for (std::size_t e = 0; e < f.segments.size(); ++e)
            for (int end = 0; end < 2; ++end)
                EXPECT_TRUE(sameFeedback(f.segments[e][end], expected.segments[e][end])) << e;
        // Drawing handed out no slot.
        EXPECT_TRUE(plain.hasPlainCoordinates());
    }
}

TYPED_TEST(TriMeshPainterGLTest, OtherModesDrawTheVertices)
{
    TriMeshPainterGL<TypeParam> painter;
    painter.setShape(&this->mesh);
    // Modes 0 to 3 are neither surface nor wireframe, and each draws the vertices as symbols.
    for (int mode : {0, 1, 2, 3}) {
        painter.getAttributes().setDisplayMode(mode);
        painter.getAttributes().setSymbolType(SymbolDot);
        const auto f = this->glCapture([&] { painter.paint(); });
        // Dot symbols give one point at each of the four corners.
        EXPECT_TRUE(glNear(f.pointPositions(), triMeshCorners)) << mode;
        painter.getAttributes().setSymbolType(SymbolDiamond);
        const auto g = this->glCapture([&] { painter.paint(); });
        // Diamond symbols give polygons and no points.
        EXPECT_TRUE(g.points.empty());
        EXPECT_FALSE(g.polygons.empty()) << mode;
    }
    ShapePainterAttributesGL noMode;
    noMode.clear();
    painter.setAttributes(noMode);
    // With every attribute absent, the four vertices still come out as points.
    EXPECT_EQ(this->glCapture([&] { painter.paint(); }).points.size(), 4u);
}

TYPED_TEST(TriMeshPainterGLTest, AMeshWithoutTrianglesStillAppliesTheAttributes)
{
    // One vertex and no triangles.
    TriMesh<TypeParam> bare = triMeshOf<TypeParam>({{0, 0, 0}}, {});
    TriMeshPainterGL<TypeParam> painter;
    painter.setShape(&bare);
    Vector<int> color(3);
    color[0] = 1, color[1] = 2, color[2] = 3;
    painter.getAttributes().setColor(color);
    painter.getAttributes().setSymbolSize(6.0f);
    for (int mode : {DisplayModeSurface, DisplayModeMesh}) {
        painter.getAttributes().setDisplayMode(mode);
        // Neither surface nor wireframe mode issues anything for this mesh.
        EXPECT_TRUE(this->glCapture([&] { painter.paint(); }).empty()) << mode;
        // The colour, point size and colour material state are applied even though nothing is
        // drawn; alpha is 255 with transparency absent.
        EXPECT_EQ(this->glCurrentColor(), (std::array<int, 4>{1, 2, 3, 255}));
        EXPECT_EQ(this->glFloat(GL_POINT_SIZE), 6.0f);
        EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    }
}

TYPED_TEST(TriMeshPainterGLTest, MalformedMeshesDrawWhatTheyHold)
{
    // A triangle naming a missing vertex is left out; missing normals are zero.
    TriMesh<TypeParam> mesh(3, 0, 0, 0);
    mesh.append(testing::glTestVertices<TypeParam>({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    mesh.addTriangle(0, 1, 2);
    // Index 9 names no vertex, since the mesh holds only three.
    mesh.addTriangle(0, 1, 9);
    ASSERT_EQ(mesh.nNormals(), 0);
    TriMeshPainterGL<TypeParam> painter;
    painter.setShape(&mesh);
    // Only the valid triangle is drawn, even though the mesh has no normals at all.
    EXPECT_EQ(this->glCapture([&] { painter.paint(); }).polygons.size(), 1u);
    painter.getAttributes().setDisplayMode(DisplayModeMesh);
    // Wireframe gives the three edges of that one triangle.
    EXPECT_EQ(this->glCapture([&] { painter.paint(); }).segments.size(), 3u);
}

} // namespace
} // namespace voxira
