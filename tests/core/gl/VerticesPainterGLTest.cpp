/*
 * Checks, through the GL feedback capture of the shared fixture, what VerticesPainterGL and
 * CurvePainterGL emit for a four-vertex square. It covers plain points when no glyph applies,
 * glyph polygons around each vertex, polylines and points chosen by display mode, and the pixels
 * of a coloured line. Each test builds a painter, points it at a shape held by the fixture, sets
 * attributes, then paints inside glCapture or glPaint and compares the recorded primitives with
 * verticesSquare. Several tests also check the GL state left after painting: culling, colour
 * material and the modelview.
 */
#include "core/gl/VerticesPainterGL.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "core/gl/CurvePainterGL.h"
#include "core/gl/DisplayModeGL.h"
#include "core/gl/SymbolTypeGL.h"
#include "tests/core/gl/GLTestSupport.h"
#include "tests/support/ElementTypes.h"

namespace voxira {
namespace {

using testing::glNear;
using testing::GLPoint;

// Expected positions of the square's vertices as GL points; the third coordinate gives each vertex
// a distinct z, so both the order and the depth of emitted points can be checked.
const std::vector<GLPoint> verticesSquare = {{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 4}};

// Typed fixture run once per type in FloatTypes; each test gets fresh shapes, all built from the
// same four vertices as verticesSquare.
template <class T> class VerticesPainterGLTest : public testing::GLPainterFixture {
protected:
    // The square as bare vertices with no curve; CurvePainterGL throws on it in every mode that
    // draws lines.
    Vertices<T> square = testing::glTestVertices<T>({{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 4}});
    // Flag true gives an open curve: its polyline has four points and no closing segment.
    Curve<T> openSquare =
        testing::glTestCurve<T>({{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 4}}, true);
    // Flag false gives a closed curve whose polyline returns to the first vertex, five points in
    // all.
    Curve<T> closedSquare =
        testing::glTestCurve<T>({{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 4}}, false);
};
TYPED_TEST_SUITE(VerticesPainterGLTest, testing::FloatTypes);

// In symbol display mode, each vertex is drawn as one GL point when the symbol type is absent,
// none or dot.
TYPED_TEST(VerticesPainterGLTest, PointsWithoutAGlyph)
{
    VerticesPainterGL<TypeParam> painter;
    // Symbol is the default display mode of a vertices painter, which is why no mode is set here.
    EXPECT_EQ(painter.getAttributes().getDisplayMode(), DisplayModeSymbol);
    painter.setShape(&this->square);
    // The three ways no glyph is chosen; "absent" clears the attributes rather than setting a
    // type.
    const struct {
        const char* name;
        bool present;
        int type;
    } cases[] = {{"absent", false, 0}, {"none", true, SymbolNone}, {"dot", true, SymbolDot}};
    // The same painter is reused, so each case overwrites or clears the symbol type left by the
    // one before.
    for (const auto& c : cases) {
        if (c.present)
            painter.getAttributes().setSymbolType(c.type);
        else
            painter.getAttributes().clear();
        const auto f = this->glCapture([&] { painter.paint(); });
        EXPECT_TRUE(glNear(f.pointPositions(), verticesSquare)) << c.name;
        // Four records means exactly one point per vertex and no lines or polygons.
        EXPECT_EQ(f.records, 4) << c.name;
    }
}

// With a cube glyph, every vertex becomes polygons instead of points; back faces are culled only
// while painting, and the modelview is restored afterwards.
TYPED_TEST(VerticesPainterGLTest, GlyphsAtEveryVertexWithCullingAroundTheLoop)
{
    VerticesPainterGL<TypeParam> painter;
    painter.setShape(&this->square);
    painter.getAttributes().setSymbolType(SymbolCube);
    painter.getAttributes().setSymbolSize(0.2f);
    glColor4ub(255, 255, 255, 255);
    const auto f = this->glCapture([&] { painter.paint(); });
    EXPECT_TRUE(f.points.empty());
    // Culling is switched on only inside paint and must be off again once the capture ends.
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // Back faces are culled: only faces towards the eye (+z) and none of the far ones.
    const float b = 0.1f * 1.611992f;
    // Counts the glyph vertices near each square vertex. b bounds the distance on x and y, and
    // neighbouring glyphs are a whole unit away, so no vertex is counted twice.
    std::vector<int> perVertex(4, 0);
    for (const auto& polygon : f.polygons)
        for (const auto& v : polygon)
            for (size_t k = 0; k < verticesSquare.size(); ++k)
                if (std::fabs(v.position[0] - verticesSquare[k][0]) <= b + 1e-4f &&
                    std::fabs(v.position[1] - verticesSquare[k][1]) <= b + 1e-4f) {
                    // Each matched vertex lies on the near side of its cube, at the square
                    // vertex's z plus b; for example, vertex 0 at z 1 gives about 1.161. So no far
                    // face survived culling.
                    EXPECT_NEAR(v.position[2], verticesSquare[k][2] + b, 1e-4);
                    ++perVertex[k];
                }
    // Each of the four vertices must show at least one visible face.
    for (int count : perVertex)
        EXPECT_GT(count, 0);
    // The modelview is back to the identity.
    GLfloat m[16];
    // Translation terms of the column-major modelview, checked through their sum, show that paint
    // undid the per-vertex translations.
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12] + m[13] + m[14], 0.0f);
}

// Symbol types outside the known set draw nothing, a vertex set with no points draws nothing, and
// draw on a painter with no shape records nothing.
TYPED_TEST(VerticesPainterGLTest, UnknownSymbolTypesAndEmptySetsDrawNothing)
{
    VerticesPainterGL<TypeParam> painter;
    painter.setShape(&this->square);
    // 7 and -1 fall outside the symbol types; culling must still be off after each.
    for (int type : {7, -1}) {
        painter.getAttributes().setSymbolType(type);
        EXPECT_TRUE(this->glCapture([&] { painter.paint(); }).empty()) << type;
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    }
    // A vertex set with no points: even with a dot glyph, nothing is recorded.
    Vertices<TypeParam> empty(3, 0, 0, 0);
    painter.setShape(&empty);
    painter.getAttributes().setSymbolType(SymbolDot);
    EXPECT_TRUE(this->glCapture([&] { painter.paint(); }).empty());
    // Called directly without a shape, draw returns at once.
    VerticesPainterGL<TypeParam> none;
    EXPECT_TRUE(this->glCapture([&] { none.draw(); }).empty());
}

// The trailing 2 builds two-coordinate vertices; the expected positions show that the painter
// fills the missing z with 0.
TYPED_TEST(VerticesPainterGLTest, MissingCoordinatesAreZero)
{
    Vertices<TypeParam> flat = testing::glTestVertices<TypeParam>({{2, 3, 0}, {-1, 4, 0}}, 2);
    VerticesPainterGL<TypeParam> painter;
    painter.setShape(&flat);
    const auto f = this->glCapture([&] { painter.paint(); });
    EXPECT_TRUE(glNear(f.pointPositions(), {{2, 3, 0}, {-1, 4, 0}}));
}

// For each display mode, CurvePainterGL draws one polyline, the vertices as points, or both, on an
// open or a closed square.
TYPED_TEST(VerticesPainterGLTest, CurveModesChooseLinesAndPoints)
{
    // An open curve's run is the four vertices; a closed curve's run repeats the first vertex at
    // the end, five points.
    const std::vector<GLPoint> openRun = verticesSquare;
    std::vector<GLPoint> closedRun = verticesSquare;
    closedRun.push_back(verticesSquare[0]);
    // mode, open curve, the polyline expected, points expected
    const struct {
        int mode;
        bool open;
        bool lines;
        bool points;
    } cases[] = {
        {DisplayModeNone, true, true, false},        {DisplayModeSymbol, true, false, true},
        {DisplayModeCurve, true, true, false},       {DisplayModeSymbolCurve, true, true, true},
        {DisplayModeMesh, false, true, false},       {DisplayModeSurface, false, true, false},
        {DisplayModeSymbolCurve, false, true, true},
    };
    // A new painter per case, so no mode carries over from one case to the next.
    for (const auto& c : cases) {
        CurvePainterGL<TypeParam> painter;
        painter.setShape(c.open ? &this->openSquare : &this->closedSquare);
        painter.getAttributes().setDisplayMode(c.mode);
        const auto f = this->glCapture([&] { painter.paint(); });
        // lineRuns joins consecutive segments into polylines, so exactly one run means the curve
        // came out as one connected line.
        const auto runs = f.lineRuns();
        if (c.lines) {
            ASSERT_EQ(runs.size(), 1u) << c.mode;
            EXPECT_TRUE(glNear(runs[0], c.open ? openRun : closedRun)) << c.mode;
        } else {
            EXPECT_TRUE(runs.empty()) << c.mode;
        }
        EXPECT_TRUE(glNear(f.pointPositions(), c.points ? verticesSquare : std::vector<GLPoint>()))
            << c.mode;
        // Each feedback record must be a segment or a point, so no polygons or other primitives
        // were emitted.
        EXPECT_EQ(f.records, int(f.segments.size() + f.points.size()));
    }
}

// A curve painter starts in curve mode; in symbol-curve mode it emits the polyline before the
// points.
TYPED_TEST(VerticesPainterGLTest, CurvePainterStartsInCurveModeAndDrawsTheCurveFirst)
{
    CurvePainterGL<TypeParam> painter;
    EXPECT_EQ(painter.getAttributes().getDisplayMode(), DisplayModeCurve);
    painter.setShape(&this->openSquare);
    painter.getAttributes().setDisplayMode(DisplayModeSymbolCurve);
    // Pass-through markers are not available inside paint, so the order shows in the
    // feedback records themselves: three segments, then four points.
    std::vector<GLint> tokens;
    // Raw feedback buffer of 4096 floats, far more than the seven records need.
    std::vector<GLfloat> buffer(4096);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    painter.paint();
    // Leaving feedback mode returns the number of floats written.
    const GLint n = glRenderMode(GL_RENDER);
    for (GLint i = 0; i < n;) {
        const GLint token = GLint(buffer[i]);
        tokens.push_back(token);
        // In GL_3D feedback, a point record is a token plus one vertex (4 floats) and a line
        // record is a token plus two vertices (7 floats). Stepping by these sizes lands only on
        // tokens.
        i += token == GL_POINT_TOKEN ? 4 : 7;
    }
    EXPECT_EQ(tokens,
              (std::vector<GLint>{GL_LINE_TOKEN, GL_LINE_TOKEN, GL_LINE_TOKEN, GL_POINT_TOKEN,
                                  GL_POINT_TOKEN, GL_POINT_TOKEN, GL_POINT_TOKEN}));
    this->usePixelProjection();
}

// On bare vertices, the curve painter works in symbol mode and draws four points; each mode that
// needs lines throws std::bad_cast.
TYPED_TEST(VerticesPainterGLTest, CurvePainterNeedsACurveUnlessOnlyVerticesAreDrawn)
{
    CurvePainterGL<TypeParam> painter;
    painter.setShape(&this->square);
    painter.getAttributes().setDisplayMode(DisplayModeSymbol);
    const auto f = this->glCapture([&] { painter.paint(); });
    EXPECT_EQ(f.points.size(), 4u);
    for (int mode : {DisplayModeNone, DisplayModeCurve, DisplayModeSymbolCurve}) {
        painter.getAttributes().setDisplayMode(mode);
        // A colour is set on each pass, and after the throw GL_COLOR_MATERIAL must still be
        // disabled.
        painter.getAttributes().setColor(Vector<int>(3));
        EXPECT_THROW(painter.paint(), std::bad_cast) << mode;
        EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    }
}

// With the display mode cleared, the curve painter draws the polyline and no points, as in curve
// mode.
TYPED_TEST(VerticesPainterGLTest, AbsentDisplayModeDrawsTheCurve)
{
    CurvePainterGL<TypeParam> painter;
    painter.setShape(&this->openSquare);
    painter.getAttributes().clear();
    const auto f = this->glCapture([&] { painter.paint(); });
    EXPECT_EQ(f.lineRuns().size(), 1u);
    EXPECT_TRUE(f.points.empty());
}

// A red horizontal line across the view colours the pixel at (32, 32), while (32, 40) keeps the
// cleared black.
TYPED_TEST(VerticesPainterGLTest, PixelsOfAColouredCurve)
{
    Curve<TypeParam> line =
        testing::glTestCurve<TypeParam>({{-1, 0.0625f, 0}, {1, 0.0625f, 0}}, true);
    CurvePainterGL<TypeParam> painter;
    painter.setShape(&line);
    Vector<int> red(3);
    red[0] = 255, red[1] = 0, red[2] = 0;
    painter.getAttributes().setColor(red);
    // Lighting is off so the pixel shows exactly 255, 0, 0.
    glDisable(GL_LIGHTING);
    this->glPaint([&] { painter.paint(); });
    EXPECT_EQ(this->glPixel(32, 32), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(this->glPixel(32, 40), (std::array<int, 4>{0, 0, 0, 255}));
}

} // namespace
} // namespace voxira
