/*
 * Tests the vertex-stack and curve-stack painters: their default display modes, the GL primitives
 * each issues per layer, the order of curves and vertices in the symbol-curve mode, attributes
 * applied for every layer, and what happens with empty stacks or shapes of the wrong type. The
 * same two three-vertex layers serve as a vertex stack or as a curve stack built from a quad mesh,
 * either open or closed. Feedback captures are compared against the layer positions.
 */
#include "core/gl/CurveStackPainterGL.h"
#include "core/gl/VertexStackPainterGL.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "core/gl/DisplayModeGL.h"
#include "tests/core/gl/GLTestSupport.h"
#include "tests/support/ElementTypes.h"

namespace voxira {
namespace {

using testing::glNear;
using testing::GLPoint;

// Two layers of three vertices, the second at z = 1.
const std::vector<std::vector<GLPoint>> stackLayers = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                                       {{0, 0, 1}, {2, 0, 1}, {0, 2, 1}}};

template <class T> CurveStack<T> stackCurves(bool open)
{
    // open chooses open or closed curves for every layer; a closed curve runs back to its first
    // vertex.
    return CurveStack<T>(testing::glTestQuadMesh<T>(stackLayers, open));
}

template <class T> class StackPainterGLTest : public testing::GLPainterFixture {
};
TYPED_TEST_SUITE(StackPainterGLTest, testing::FloatTypes);

TYPED_TEST(StackPainterGLTest, VertexStackDrawsEveryLayerAsPoints)
{
    VertexStack<TypeParam> stack;
    for (const auto& layer : stackLayers) {
        Vertices<TypeParam> v = testing::glTestVertices<TypeParam>({layer[0], layer[1], layer[2]});
        stack.appendLayer(v);
    }
    VertexStackPainterGL<TypeParam> painter;
    // A vertex-stack painter starts in symbol mode.
    EXPECT_EQ(painter.getAttributes().getDisplayMode(), DisplayModeSymbol);
    painter.setShape(&stack);
    const auto f = this->glCapture([&] { painter.paint(); });
    std::vector<GLPoint> all = stackLayers[0];
    all.insert(all.end(), stackLayers[1].begin(), stackLayers[1].end());
    // Each of the six vertices becomes one point, with the first layer before the second.
    EXPECT_TRUE(glNear(f.pointPositions(), all));
    EXPECT_EQ(f.records, 6);

    // A curve stack given to the vertex-stack painter: its vertices only.
    CurveStack<TypeParam> curves = stackCurves<TypeParam>(false);
    // The vertex painter accepts a curve stack and draws its vertices only.
    painter.setShape(&curves);
    const auto g = this->glCapture([&] { painter.paint(); });
    EXPECT_TRUE(glNear(g.pointPositions(), all));
    EXPECT_TRUE(g.segments.empty());
}

TYPED_TEST(StackPainterGLTest, CurveStackDrawsOneLinePerLayer)
{
    for (bool open : {false, true}) {
        CurveStack<TypeParam> stack = stackCurves<TypeParam>(open);
        CurveStackPainterGL<TypeParam> painter;
        EXPECT_EQ(painter.getAttributes().getDisplayMode(), DisplayModeCurve);
        painter.setShape(&stack);
        const auto runs = this->glCapture([&] { painter.paint(); }).lineRuns();
        // Each layer becomes one line run, whether the curves are open or closed.
        ASSERT_EQ(runs.size(), 2u) << open;
        for (size_t i = 0; i < 2; ++i) {
            std::vector<GLPoint> expected = stackLayers[i];
            // A closed layer of three vertices gives a run of four points, the last equal to the
            // first.
            if (!open) expected.push_back(expected[0]); // a loop back to the first vertex
            EXPECT_TRUE(glNear(runs[i], expected)) << open << " layer " << i;
        }
    }
}

TYPED_TEST(StackPainterGLTest, SymbolCurveModeDrawsEachCurveThenItsVertices)
{
    CurveStack<TypeParam> stack = stackCurves<TypeParam>(true);
    CurveStackPainterGL<TypeParam> painter;
    painter.setShape(&stack);
    painter.getAttributes().setDisplayMode(DisplayModeSymbolCurve);
    // The raw feedback buffer is read directly, because the order of points and lines across
    // layers is what is checked.
    std::vector<GLfloat> buffer(4096);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    painter.paint();
    const GLint n = glRenderMode(GL_RENDER);
    std::string kinds;
    for (GLint i = 0; i < n;) {
        const bool point = GLint(buffer[i]) == GL_POINT_TOKEN;
        kinds += point ? 'p' : 'l';
        // A point record is its token plus x, y, z, 4 floats; a line record is its token plus two
        // 3-D vertices, 7 floats.
        i += point ? 4 : 7;
    }
    // Two open layers of three vertices: each gives two segments, then its three points, so "ll"
    // then "ppp", twice.
    EXPECT_EQ(kinds, "llpppllppp");
    this->usePixelProjection();
}

TYPED_TEST(StackPainterGLTest, EachLayerRepeatsTheAttributes)
{
    CurveStack<TypeParam> stack = stackCurves<TypeParam>(false);
    CurveStackPainterGL<TypeParam> painter;
    painter.setShape(&stack);
    Vector<int> color(3);
    color[0] = 10, color[1] = 20, color[2] = 30;
    painter.getAttributes().setColor(color);
    painter.getAttributes().setLineWidth(2.0f);
    // With lighting off, the captured vertex colour is the attribute colour itself.
    glDisable(GL_LIGHTING);
    const auto f = this->glCapture([&] { painter.paint(); });
    ASSERT_FALSE(f.segments.empty());
    for (const auto& s : f.segments)
        EXPECT_EQ(s[0].color, (std::array<int, 4>{10, 20, 30, 255}));
    // Colour material is off after paint, and the line width 2 stays in effect.
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(this->glFloat(GL_LINE_WIDTH), 2.0f);
}

TYPED_TEST(StackPainterGLTest, EmptyStacksAndWrongShapes)
{
    CurveStack<TypeParam> empty;
    CurveStackPainterGL<TypeParam> curves;
    curves.setShape(&empty);
    // Empty stacks of either kind produce no GL output.
    EXPECT_TRUE(this->glCapture([&] { curves.paint(); }).empty());
    VertexStack<TypeParam> vertexStack;
    VertexStackPainterGL<TypeParam> vertices;
    vertices.setShape(&vertexStack);
    EXPECT_TRUE(this->glCapture([&] { vertices.paint(); }).empty());

    // A vertex stack is not a curve stack, a curve is not a stack.
    curves.setShape(&vertexStack);
    // The wrong shape type is accepted by setShape and fails only when paint casts it.
    EXPECT_THROW(curves.paint(), std::bad_cast);
    Curve<TypeParam> curve = testing::glTestCurve<TypeParam>({{0, 0, 0}}, true);
    vertices.setShape(&curve);
    EXPECT_THROW(vertices.paint(), std::bad_cast);
    // Invisible: nothing, not even the cast.
    vertices.getAttributes().setVisibility(false);
    // The visibility check comes before the cast, so an invisible painter does not throw.
    EXPECT_TRUE(this->glCapture([&] { vertices.paint(); }).empty());
}

} // namespace
} // namespace voxira
