/*
 * Tests QuadMeshPainterGL for each float element type: the normals it computes when a shape is
 * set, and what paint issues in each display mode, read back through GL feedback. Most cases use
 * two fixed meshes, quadTube built closed and quadBent built open. quadNormals flattens the
 * painter's normal mesh so whole normal sets compare at once. The tests cover setShape refusing
 * other shapes while keeping its earlier state, triangle-strip counts, vertex colours, mesh-mode
 * and other-mode lines and points, cap flags, opacity and visibility.
 */
#include "core/gl/QuadMeshPainterGL.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/geometry/TriMesh.h"
#include "core/gl/DisplayModeGL.h"
#include "tests/core/gl/GLTestSupport.h"
#include "tests/support/ElementTypes.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using testing::glNear;
using testing::GLPoint;
using QuadCurves = std::vector<std::vector<GLPoint>>;

// A closed square tube of two curves: its normals point to the axis.
const QuadCurves quadTube = {{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
                             {{1, 0, 1}, {0, 1, 1}, {-1, 0, 1}, {0, -1, 1}}};
// An open strip of two curves of three vertices, bent along its middle.
const QuadCurves quadBent = {{{0, 0, 0}, {1, 0, 0}, {2, 0, 1}}, {{0, 1, 0}, {1, 1, 0}, {2, 1, 1}}};

// Flattens curve by curve, then vertex by vertex, matching the order of the expected normal lists,
// and narrows each component to float.
template <class T> std::vector<GLPoint> quadNormals(const QuadMesh<T>& normals)
{
    std::vector<GLPoint> n;
    for (int i = 0; i < normals.height(); ++i)
        for (int j = 0; j < normals.getCurve(i).size(); ++j) {
            const Vector<T>& v = normals.getCurve(i).vertex(j);
            n.push_back({float(v[0]), float(v[1]), float(v[2])});
        }
    return n;
}

template <class T> class QuadMeshPainterGLTest : public testing::GLPainterFixture {
protected:
    // Built again for each test: the tube is passed open = false (closed), the strip open = true.
    QuadMesh<T> tube = testing::glTestQuadMesh<T>(quadTube, false);
    QuadMesh<T> bent = testing::glTestQuadMesh<T>(quadBent, true);
};
TYPED_TEST_SUITE(QuadMeshPainterGLTest, testing::FloatTypes);

TYPED_TEST(QuadMeshPainterGLTest, SetShapeAcceptsOnlyQuadMeshes)
{
    QuadMeshPainterGL<TypeParam> painter;
    // A new painter starts in surface mode with an empty normal mesh.
    EXPECT_EQ(painter.getAttributes().getDisplayMode(), DisplayModeSurface);
    EXPECT_EQ(painter.getNormals().height(), 0);
    painter.setShape(&this->tube);
    const auto normals = quadNormals(painter.getNormals());
    TriMesh<TypeParam> triangles;
    CurveStack<TypeParam> curves;
    // A null pointer, a triangle mesh and a curve stack are each refused with TypeError; after
    // each one, the painter still holds the tube and its normals are unchanged.
    Shape<TypeParam>* const refused[] = {nullptr, &triangles, &curves};
    for (Shape<TypeParam>* s : refused) {
        testing::expectError<TypeError>([&] { painter.setShape(s); },
                                        "void QuadMeshPainterGL<T>::setShape(...)",
                                        "Non QuadMesh shape passed as function argument");
        EXPECT_EQ(painter.getShape(), &this->tube);
        EXPECT_EQ(quadNormals(painter.getNormals()), normals);
    }
}

TYPED_TEST(QuadMeshPainterGLTest, NormalsOfSmallMeshes)
{
    // A middle vertex of the bent strip takes the normalised sum of its two quads' normals:
    // (0,0,-1) + (h,0,-h) = (0.707,0,-1.707), with length 1.848, gives (0.383,0,-0.924), which is
    // (c,0,-s).
    const float c = 0.38268343f, s = 0.92387953f, h = 0.70710678f;
    const struct {
        const char* name;
        QuadCurves curves;
        bool open;
        std::vector<GLPoint> normals;
    } cases[] = {
        {"one curve", {quadTube[0]}, false, std::vector<GLPoint>(4, {0, 0, 0})},
        // Vertex 0 has the first quad only, vertex 2 the second only.
        {"open bent",
         quadBent,
         true,
         {{0, 0, -1}, {c, 0, -s}, {h, 0, -h}, {0, 0, -1}, {c, 0, -s}, {h, 0, -h}}},
        // Vertices 0 and 3 take the closing quad.
        {"closed tube",
         quadTube,
         false,
         {{-1, 0, 0},
          {0, -1, 0},
          {1, 0, 0},
          {0, 1, 0},
          {-1, 0, 0},
          {0, -1, 0},
          {1, 0, 0},
          {0, 1, 0}}},
        {"degenerate", {quadTube[0], quadTube[0]}, false, std::vector<GLPoint>(8, {0, 0, 0})},
        {"no vertices", {{}, {}}, false, {}},
    };
    for (const auto& k : cases) {
        QuadMesh<TypeParam> mesh = testing::glTestQuadMesh<TypeParam>(k.curves, k.open);
        QuadMeshPainterGL<TypeParam> painter;
        painter.setShape(&mesh);
        // The normal mesh has one curve per input curve even when the curves have no vertices.
        EXPECT_EQ(painter.getNormals().height(), int(k.curves.size())) << k.name;
        EXPECT_TRUE(glNear(quadNormals(painter.getNormals()), k.normals, 1e-5f)) << k.name;
    }
}

TYPED_TEST(QuadMeshPainterGLTest, AMeshThatIsNotThreeDimensionalKeepsZeroNormals)
{
    QuadMesh<TypeParam> flat =
        testing::glTestQuadMesh<TypeParam>({{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}}, true, 2);
    QuadMeshPainterGL<TypeParam> painter;
    // A two-dimensional mesh throws SizeError from the cross product, yet the shape stays set and
    // all four normals stay zero.
    testing::expectError<SizeError>([&] { painter.setShape(&flat); },
                                    "Vector vectorProduct(const Vector&) const",
                                    "At least one vector have a size different from 3");
    EXPECT_EQ(painter.getShape(), &flat);
    EXPECT_EQ(quadNormals(painter.getNormals()), std::vector<GLPoint>(4, {0, 0, 0}));
}

TYPED_TEST(QuadMeshPainterGLTest, SurfaceIsOneStripPerBand)
{
    QuadMeshPainterGL<TypeParam> painter;
    painter.setShape(&this->tube);
    const auto closed = this->glCapture([&] { painter.paint(); });
    // 2n + 2 strip vertices, 2n triangles; the last pair repeats vertex 0 of both curves.
    ASSERT_EQ(closed.polygons.size(), 8u);
    EXPECT_EQ(closed.records, 8);
    const auto last = testing::glTestPositions(closed.polygons.back());
    // The triangle order within the last record is not fixed, so each closing vertex may be at any
    // of its three positions.
    for (const GLPoint& p : {quadTube[0][0], quadTube[1][0]})
        EXPECT_TRUE(glNear(last[1], p) || glNear(last[2], p) || glNear(last[0], p));

    painter.setShape(&this->bent);
    // Three vertices per curve on an open strip make 2 quads, so 4 triangles.
    EXPECT_EQ(this->glCapture([&] { painter.paint(); }).polygons.size(), 4u);

    QuadMesh<TypeParam> three = testing::glTestQuadMesh<TypeParam>(
        {quadBent[0], quadBent[1], {{0, 2, 0}, {1, 2, 0}, {2, 2, 1}}}, true);
    painter.setShape(&three);
    // Two bands of 4 triangles each, one strip per band.
    EXPECT_EQ(this->glCapture([&] { painter.paint(); }).polygons.size(), 8u);

    QuadMesh<TypeParam> single = testing::glTestQuadMesh<TypeParam>({quadTube[0]}, false);
    painter.setShape(&single);
    // A single curve has no band between curves, so nothing is issued.
    EXPECT_TRUE(this->glCapture([&] { painter.paint(); }).empty());
}

TYPED_TEST(QuadMeshPainterGLTest, SurfaceTakesTheVertexColours)
{
    QuadMesh<int>* colors = new QuadMesh<int>(testing::glTestQuadMesh<int>(
        {{{10, 0, 0}, {20, 0, 0}, {30, 0, 0}}, {{40, 0, 0}, {50, 0, 0}, {300, 0, 0}}}, true));
    this->bent.setVertexColors(colors);
    QuadMeshPainterGL<TypeParam> painter;
    painter.setShape(&this->bent);
    painter.getAttributes().setTransparency(128.7f);
    // Unlit, so feedback colours are the raw vertex colours.
    glDisable(GL_LIGHTING);
    const auto f = this->glCapture([&] { painter.paint(); });
    ASSERT_EQ(f.polygons.size(), 4u);
    // Red as x * 10 + y * 30 (+10) from the positions, 300 reduced to its low 8 bits.
    for (const auto& polygon : f.polygons)
        for (const auto& v : polygon) {
            // quadBent's x equals the vertex index j and its y the curve index i, so each fed-back
            // vertex can be matched to its colour entry.
            const int j = int(std::lround(v.position[0])), i = int(std::lround(v.position[1]));
            // The general formula gives 10, 20, 30 on curve 0 and 40, 50 on curve 1; the 300 at
            // (1, 2) is expected as 44.
            const int red = (i == 1 && j == 2) ? 44 : 10 + 10 * j + 30 * i;
            // Alpha 128 shows transparency 128.7 taken as 128, not rounded to 129.
            EXPECT_EQ(v.color, (std::array<int, 4>{red, 0, 0, 128}));
        }

    // Without vertex colours the strips hold no colour call: the attribute colour shows.
    QuadMesh<TypeParam> plain = testing::glTestQuadMesh<TypeParam>(quadBent, true);
    painter.setShape(&plain);
    Vector<int> green(3);
    green[0] = 0, green[1] = 200, green[2] = 0;
    painter.getAttributes().setColor(green);
    for (const auto& polygon : this->glCapture([&] { painter.paint(); }).polygons)
        for (const auto& v : polygon)
            EXPECT_EQ(v.color, (std::array<int, 4>{0, 200, 0, 128}));
}

TYPED_TEST(QuadMeshPainterGLTest, MeshModeDrawsCurvesAndTransversePolylines)
{
    QuadMeshPainterGL<TypeParam> painter;
    painter.setShape(&this->tube);
    painter.getAttributes().setDisplayMode(DisplayModeMesh);
    const auto runs = this->glCapture([&] { painter.paint(); }).lineRuns();
    // Two closed curves, then one transverse polyline per vertex index.
    ASSERT_EQ(runs.size(), 6u);
    for (size_t i = 0; i < 2; ++i) {
        std::vector<GLPoint> loop = quadTube[i];
        loop.push_back(loop[0]);
        // Each closed curve comes back as a loop ending on its first vertex.
        EXPECT_TRUE(glNear(runs[i], loop)) << i;
    }
    for (size_t j = 0; j < 4; ++j)
        EXPECT_TRUE(glNear(runs[2 + j], {quadTube[0][j], quadTube[1][j]})) << j;

    // One curve: the curve, and transverse polylines of one vertex that draw no segment.
    QuadMesh<TypeParam> single = testing::glTestQuadMesh<TypeParam>({quadTube[0]}, false);
    painter.setShape(&single);
    const auto f = this->glCapture([&] { painter.paint(); });
    EXPECT_EQ(f.lineRuns().size(), 1u);
    // Only the four segments of the closed loop: the one-vertex transverse polylines add no
    // records.
    EXPECT_EQ(f.records, 4);
}

TYPED_TEST(QuadMeshPainterGLTest, OtherModesDrawACurveStack)
{
    QuadMeshPainterGL<TypeParam> painter;
    painter.setShape(&this->bent);
    const struct {
        int mode;
        size_t runs, points;
    } cases[] = {{0, 2, 0}, {1, 0, 6}, {2, 2, 0}, {3, 2, 6}};
    for (const auto& c : cases) {
        painter.getAttributes().setDisplayMode(c.mode);
        const auto f = this->glCapture([&] { painter.paint(); });
        EXPECT_EQ(f.lineRuns().size(), c.runs) << c.mode;
        EXPECT_EQ(f.points.size(), c.points) << c.mode;
        EXPECT_TRUE(f.polygons.empty());
    }
    ShapePainterAttributesGL noMode;
    noMode.clear();
    painter.setAttributes(noMode);
    // Attributes cleared of a mode draw the two curves, as modes 0 and 2 do.
    EXPECT_EQ(this->glCapture([&] { painter.paint(); }).lineRuns().size(), 2u);
}

TYPED_TEST(QuadMeshPainterGLTest, CapsAreDrawnByTheirFlags)
{
    QuadMesh<TypeParam> capped = testing::glTestQuadMesh<TypeParam>(quadTube, false);
    capped.buildCaps();
    ASSERT_TRUE(capped.hasBeginCap() && capped.hasEndCap());
    // What each part draws alone, with the same attributes.
    const auto records = [&](QuadMesh<TypeParam>* mesh, int mode) {
        QuadMeshPainterGL<TypeParam> alone;
        alone.getAttributes().setDisplayMode(mode);
        alone.setShape(mesh);
        return this->glCapture([&] { alone.paint(); }).records;
    };
    // Absent means the flag setter is never called; the cases expect it to act as off.
    enum Flag { Absent, Off, On };
    const struct {
        Flag begin, end;
        bool withBegin, withEnd;
    } cases[] = {{Absent, Absent, false, false}, {Off, Off, false, false},
                 {On, Absent, true, false},      {Absent, On, false, true},
                 {On, On, true, true},           {Off, On, false, true}};
    for (int mode : {DisplayModeSurface, DisplayModeMesh, DisplayModeCurve}) {
        const int body = records(&this->tube, mode);
        const int begin = records(capped.getBeginCap(), mode);
        const int end = records(capped.getEndCap(), mode);
        ASSERT_GT(begin, 0);
        ASSERT_GT(end, 0);
        for (const auto& c : cases) {
            QuadMeshPainterGL<TypeParam> painter;
            painter.getAttributes().setDisplayMode(mode);
            if (c.begin != Absent) painter.getAttributes().setBeginCapFlag(c.begin == On);
            if (c.end != Absent) painter.getAttributes().setEndCapFlag(c.end == On);
            painter.setShape(&capped);
            // Each cap adds its records only when its flag was set to true.
            EXPECT_EQ(this->glCapture([&] { painter.paint(); }).records,
                      body + (c.withBegin ? begin : 0) + (c.withEnd ? end : 0))
                << mode << " " << c.begin << " " << c.end;
            // A mesh without caps ignores the flags.
            painter.setShape(&this->tube);
            // The tube has no caps, so whatever flags are set, only the body is drawn.
            EXPECT_EQ(this->glCapture([&] { painter.paint(); }).records, body);
        }
    }
}

TYPED_TEST(QuadMeshPainterGLTest, OpaqueByTransparencyAndInvisibleDrawsNothing)
{
    QuadMeshPainterGL<TypeParam> painter;
    painter.setShape(&this->tube);
    EXPECT_TRUE(painter.isOpaque());
    // Any transparency below 255, even 254.9, makes the painter not opaque.
    painter.getAttributes().setTransparency(254.9f);
    EXPECT_FALSE(painter.isOpaque());
    painter.getAttributes().setTransparency(255.0f);
    EXPECT_TRUE(painter.isOpaque());
    ShapePainterAttributesGL none;
    none.clear();
    painter.setAttributes(none);
    // Cleared attributes count as opaque.
    EXPECT_TRUE(painter.isOpaque());
    painter.getAttributes().setVisibility(false);
    // Hidden attributes make paint issue no feedback record.
    EXPECT_TRUE(this->glCapture([&] { painter.paint(); }).empty());
}

} // namespace
} // namespace voxira
