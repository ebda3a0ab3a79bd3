/*
 * Tests the base GL shape painter: its bounding box and opacity, how paint turns attributes into
 * GL state around the derived draw, what it leaves untouched, and the symbol glyphs. A probe
 * subclass counts draws, records whether GL_COLOR_MATERIAL was enabled during draw, and can throw,
 * so the tests can see state both inside and after paint. The fixture's capture, paint and
 * readback helpers observe the resulting GL commands and state. Each test runs once for every type
 * in the float type list.
 */
#include "core/gl/ShapePainterGL.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "core/gl/SymbolTypeGL.h"
#include "tests/core/gl/GLTestSupport.h"
#include "tests/support/ElementTypes.h"

namespace voxira {
namespace {

using testing::GLPainterFixture;

// Records its draws and what GL looked like during them; throws on request.
template <class T> class ShapePainterProbe : public ShapePainterGL<T> {
public:
    void draw() override
    {
        ++draws;
        // The state is read inside draw because paint may change it again after draw returns.
        colorMaterialWhileDrawing = glIsEnabled(GL_COLOR_MATERIAL);
        // Lets a test check what paint leaves behind when draw fails.
        if (throwBadCast) throw std::bad_cast();
    }
    int draws = 0;
    bool colorMaterialWhileDrawing = false;
    bool throwBadCast = false;
};

template <class T> class ShapePainterGLTest : public GLPainterFixture {
protected:
    // Two points, giving a box with x minimum -1 and z maximum 5.
    Vertices<T> probeShape = testing::glTestVertices<T>({{1, 2, 3}, {-1, 0, 5}});
};
TYPED_TEST_SUITE(ShapePainterGLTest, testing::FloatTypes);

TYPED_TEST(ShapePainterGLTest, BoundingBoxIsTheShapesOrUnset)
{
    // A plain PainterGL has a box of dimension 0 with an empty max vector, and it is opaque.
    PainterGL<TypeParam> base;
    EXPECT_EQ(base.boundingBox().dimension(), 0);
    EXPECT_EQ(base.boundingBox().max().getSize(), 0);
    EXPECT_TRUE(base.isOpaque());

    ShapePainterProbe<TypeParam> painter;
    EXPECT_EQ(painter.boundingBox().dimension(), 0);
    painter.setShape(&this->probeShape);
    const BoundingBox<TypeParam> box = painter.boundingBox();
    ASSERT_EQ(box.dimension(), 3);
    EXPECT_EQ(box.min()[0], TypeParam(-1));
    EXPECT_EQ(box.max()[2], TypeParam(5));
    // In the base shape painter, transparency does not affect isOpaque; the triangle-mesh painter
    // behaves differently.
    painter.getAttributes().setTransparency(10.0f);
    EXPECT_TRUE(painter.isOpaque());
}

TYPED_TEST(ShapePainterGLTest, NoShapeOrInvisibleIssuesNothing)
{
    ShapePainterProbe<TypeParam> painter;
    painter.getAttributes().setColor(Vector<int>(3));
    // GL state is set beforehand so that any overwrite by paint would show.
    glColor4ub(1, 2, 3, 4);
    glPointSize(2.0f);
    // Without a shape, paint issues no GL command at all, even though a colour is set.
    EXPECT_TRUE(this->glCapture([&] { painter.paint(); }).empty());
    EXPECT_EQ(painter.draws, 0);

    painter.setShape(&this->probeShape);
    // When invisible, draw is not called and the current colour, point size and colour material
    // all keep the values set before.
    painter.getAttributes().setVisibility(false);
    this->glPaint([&] { painter.paint(); });
    EXPECT_EQ(painter.draws, 0);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL)); // the viewer's state, untouched
    EXPECT_EQ(this->glCurrentColor(), (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_EQ(this->glFloat(GL_POINT_SIZE), 2.0f);

    // An absent visibility paints.
    painter.getAttributes().clear();
    // isVisible treats an absent visibility as visible, so draw runs once.
    EXPECT_TRUE(painter.isVisible());
    this->glPaint([&] { painter.paint(); });
    EXPECT_EQ(painter.draws, 1);
}

TYPED_TEST(ShapePainterGLTest, AttributesSetTheGLState)
{
    ShapePainterProbe<TypeParam> painter;
    painter.setShape(&this->probeShape);
    Vector<int> color(3);
    // Components pass on modulo 256: 300 arrives as 44. Transparency 128.7 becomes alpha 128.
    color[0] = 300, color[1] = 10, color[2] = 20;
    painter.getAttributes().setColor(color);
    painter.getAttributes().setTransparency(128.7f);
    painter.getAttributes().setLineWidth(3.0f);
    painter.getAttributes().setSymbolSize(7.0f);
    painter.getAttributes().setShininess(12.0f);
    // Colour material ends up disabled after paint whatever it was before; it is on only during
    // draw.
    glDisable(GL_COLOR_MATERIAL);
    this->glPaint([&] { painter.paint(); });
    EXPECT_EQ(painter.draws, 1);
    EXPECT_TRUE(painter.colorMaterialWhileDrawing);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_EQ(this->glCurrentColor(), (std::array<int, 4>{44, 10, 20, 128}));
    EXPECT_EQ(this->glFloat(GL_POINT_SIZE), 7.0f);
    EXPECT_EQ(this->glFloat(GL_LINE_WIDTH), 3.0f);
    GLfloat specular[4], shininess = 0;
    // The specular colour is set to white (1, 1, 1, 1); reading shininess from the back face shows
    // both faces were set.
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glGetMaterialfv(GL_BACK, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 12.0f);
    EXPECT_EQ(std::vector<GLfloat>(specular, specular + 4), std::vector<GLfloat>(4, 1.0f));
}

TYPED_TEST(ShapePainterGLTest, DefaultsSetSizesAndMaterialButNoColour)
{
    ShapePainterProbe<TypeParam> painter;
    painter.setShape(&this->probeShape);
    // With no colour attribute, paint leaves the current colour and colour material alone but
    // applies point size 10, line width 1 and shininess 32 from the defaults.
    glColor4ub(5, 6, 7, 8);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 1.0f);
    this->glPaint([&] { painter.paint(); });
    EXPECT_EQ(this->glCurrentColor(), (std::array<int, 4>{5, 6, 7, 8}));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL)); // never touched without a colour
    EXPECT_EQ(this->glFloat(GL_POINT_SIZE), 10.0f);
    EXPECT_EQ(this->glFloat(GL_LINE_WIDTH), 1.0f);
    GLfloat shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 32.0f);

    // A colour without transparency is opaque.
    painter.getAttributes().setColor(Vector<int>(3));
    painter.getAttributes().getColor()->fill(257);
    // clear removes transparency along with everything else, so the colour set next has no alpha
    // of its own.
    painter.getAttributes().clear();
    Vector<int> gray(3);
    gray.fill(257);
    painter.getAttributes().setColor(gray);
    this->glPaint([&] { painter.paint(); });
    // 257 arrives as 1, and with transparency absent the alpha is 255.
    EXPECT_EQ(this->glCurrentColor(), (std::array<int, 4>{1, 1, 1, 255}));
}

TYPED_TEST(ShapePainterGLTest, SizesNotAboveZeroAreNotPassedToGL)
{
    // Zero, negative and NaN sizes all leave the earlier point size 4 and line width 2; NaN is
    // covered because it is not greater than zero.
    const float sizes[] = {0.0f, -1.0f, std::nanf("")};
    for (float size : sizes) {
        ShapePainterProbe<TypeParam> painter;
        painter.setShape(&this->probeShape);
        painter.getAttributes().setSymbolSize(size);
        painter.getAttributes().setLineWidth(size);
        glPointSize(4.0f);
        glLineWidth(2.0f);
        this->glPaint([&] { painter.paint(); });
        EXPECT_EQ(this->glFloat(GL_POINT_SIZE), 4.0f) << size;
        EXPECT_EQ(this->glFloat(GL_LINE_WIDTH), 2.0f) << size;
    }
}

TYPED_TEST(ShapePainterGLTest, AFailedDrawStillRestoresColourMaterial)
{
    ShapePainterProbe<TypeParam> painter;
    painter.setShape(&this->probeShape);
    painter.getAttributes().setColor(Vector<int>(3));
    painter.throwBadCast = true;
    // The exception passes out of paint, and colour material is still off afterwards.
    EXPECT_THROW(painter.paint(), std::bad_cast);
    EXPECT_TRUE(painter.colorMaterialWhileDrawing);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
}

// Largest |coordinate| over a glyph's vertices and the number of its polygons.
template <class T> std::pair<float, size_t> glyphExtent(const testing::GLFeedback& f)
{
    // Returns the largest absolute coordinate over every captured polygon vertex, paired with the
    // polygon count.
    float m = 0;
    for (const auto& polygon : f.polygons)
        for (const auto& v : polygon)
            for (float x : v.position)
                m = std::max(m, std::fabs(x));
    return {m, f.polygons.size()};
}

TYPED_TEST(ShapePainterGLTest, GlyphsHaveTheirSizeAndFaces)
{
    // Symbol size 2: the solids' half-extents from their edge factors.
    const struct {
        int type;
        float extent;
        size_t minPolygons;
    } cases[] = {
        {SymbolNone, 0, 0},
        {SymbolDot, 0, 0},
        {6, 0, 0},
        {SymbolSphere, 2.0f, 40},
        {SymbolCube, 1.611992f, 6},
        {SymbolTetrahedron, 3 * float(3.2878976 / std::sqrt(3.0) * 0.7071067811865476), 4},
        {SymbolDiamond, 2.3248947f, 8},
    };
    for (const auto& c : cases) {
        ShapePainterProbe<TypeParam> painter;
        painter.getAttributes().setSymbolSize(2.0f);
        painter.getAttributes().setSymbolType(c.type);
        const auto f = this->glCapture([&] { painter.drawSymbol(); });
        const auto [extent, polygons] = glyphExtent<TypeParam>(f);
        EXPECT_NEAR(extent, c.extent, 1e-3) << c.type;
        EXPECT_GE(polygons, c.minPolygons) << c.type;
        // Glyphs are made of polygons only, with no points or line segments.
        EXPECT_EQ(f.points.size() + f.segments.size(), 0u);
        // Types that draw nothing must leave the capture entirely empty.
        if (c.minPolygons == 0) {
            EXPECT_TRUE(f.empty()) << c.type;
        }
    }
}

TYPED_TEST(ShapePainterGLTest, GlyphSizeIsOneWithoutASymbolSize)
{
    ShapePainterProbe<TypeParam> painter;
    // After clear no symbol size is present, and the glyphs use size 1, half the extents measured
    // at size 2.
    painter.getAttributes().clear();
    const auto f = this->glCapture([&] { painter.drawCube(); });
    EXPECT_NEAR(glyphExtent<TypeParam>(f).first, 0.5f * 1.611992f, 1e-4);
    // The cube's faces: front faces cover the square (-b, b) seen along z.
    const auto d = this->glCapture([&] { painter.drawDiamond(); });
    EXPECT_NEAR(glyphExtent<TypeParam>(d).first, 0.5f * 2.3248947f, 1e-4);
}

TYPED_TEST(ShapePainterGLTest, ALitSphereCoversTheCentre)
{
    ShapePainterProbe<TypeParam> painter;
    painter.getAttributes().setSymbolSize(1.0f);
    painter.getAttributes().setSymbolType(SymbolSphere);
    glColor4ub(255, 255, 255, 255);
    // A white, lit sphere of size 1 must brighten the centre pixel, while the corner keeps the
    // background black with alpha 255.
    this->glPaint([&] { painter.drawSymbol(); });
    const auto centre = this->glPixel(32, 32);
    const auto corner = this->glPixel(2, 2);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 60);
    EXPECT_EQ(corner, (std::array<int, 4>{0, 0, 0, 255}));
}

} // namespace
} // namespace voxira
