/*
 * Tests BoundingBoxPainterGL for each float element type on the shared GL fixture. GL feedback
 * capture records which line segments and colours paint issues, and whether it leaves lighting on.
 * A pixel read checks the rasterised edges. boxFrom builds corners from coordinate lists of any
 * length, so boxes with unequal corners can be made; boxColor builds the three-component colour
 * vector.
 */
#include "core/gl/BoundingBoxPainterGL.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/core/gl/GLTestSupport.h"
#include "tests/support/ElementTypes.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

using testing::glNear;
using testing::GLPoint;

// Each corner takes the length of its own list, so the two corners may differ in dimension, as the
// size-error test needs.
template <class T>
BoundingBox<T> boxFrom(std::initializer_list<float> lo, std::initializer_list<float> hi)
{
    Vector<T> a(int(lo.size())), b(int(hi.size()));
    int i = 0;
    for (float x : lo)
        a[i++] = T(x);
    i = 0;
    for (float x : hi)
        b[i++] = T(x);
    return BoundingBox<T>(a, b);
}

Vector<int> boxColor(int r, int g, int b)
{
    Vector<int> c(3);
    c[0] = r, c[1] = g, c[2] = b;
    return c;
}

template <class T> class BoundingBoxPainterGLTest : public testing::GLPainterFixture {
};
TYPED_TEST_SUITE(BoundingBoxPainterGLTest, testing::FloatTypes);

TYPED_TEST(BoundingBoxPainterGLTest, EmitsTwoLoopsAndFourEdgesUnlit)
{
    BoundingBoxPainterGL<TypeParam> painter;
    painter.setBoundingBox(boxFrom<TypeParam>({0, 0, 0}, {1, 2, 3}));
    painter.setColor(boxColor(300, -1, 255));
    painter.setLineWidth(2.0f);
    // Lighting is off while the box is drawn: feedback colours are the box colour itself.
    const auto f = this->glCapture([&] { painter.paint(); });
    // lineRuns joins segments that continue one another, so each face loop at z = 0 and z = 3 is
    // one run of five points closing on its first, followed by the four vertical edges as separate
    // runs.
    const std::vector<std::vector<GLPoint>> expected = {
        {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}},
        {{0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {0, 2, 3}, {0, 0, 3}},
        {{0, 0, 0}, {0, 0, 3}},
        {{1, 0, 0}, {1, 0, 3}},
        {{1, 2, 0}, {1, 2, 3}},
        {{0, 2, 0}, {0, 2, 3}}};
    const auto runs = f.lineRuns();
    ASSERT_EQ(runs.size(), expected.size());
    for (size_t i = 0; i < runs.size(); ++i)
        EXPECT_TRUE(glNear(runs[i], expected[i])) << i;
    // 4 + 4 + 4 edges, each one line record, so paint issues no points or polygons.
    EXPECT_EQ(f.segments.size(), 12u);
    EXPECT_EQ(f.records, 12);
    for (const auto& s : f.segments)
        EXPECT_EQ(s[0].color, (std::array<int, 4>{44, 255, 255, 255}));
    // SetUp turned lighting on; it is on again after paint even though the box was drawn unlit.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(this->glFloat(GL_LINE_WIDTH), 2.0f);
    EXPECT_TRUE(painter.isOpaque());
    EXPECT_EQ(painter.boundingBox().max()[1], TypeParam(2));
}

TYPED_TEST(BoundingBoxPainterGLTest, DrawsNothingForEmptyOrHiddenBoxes)
{
    const struct {
        const char* name;
        BoundingBox<TypeParam> box;
        Vector<int> color;
        bool visible;
        // Least number of segments expected; zero means no feedback record at all.
        size_t segments;
    } cases[] = {
        {"point", boxFrom<TypeParam>({1, 1, 1}, {1, 1, 1}), boxColor(1, 1, 1), true, 0},
        {"unset", BoundingBox<TypeParam>(), boxColor(1, 1, 1), true, 0},
        {"hidden", boxFrom<TypeParam>({0, 0, 0}, {1, 1, 1}), boxColor(1, 1, 1), false, 0},
        {"flat", boxFrom<TypeParam>({0, 0, 0}, {1, 1, 0}), boxColor(1, 1, 1), true, 8},
        {"two axes", boxFrom<TypeParam>({0, 0}, {1, 1}), boxColor(1, 1, 1), true, 0},
        {"short colour", boxFrom<TypeParam>({0, 0, 0}, {1, 1, 1}), Vector<int>(2), true, 0},
        {"nan", boxFrom<TypeParam>({0, 0, 0}, {1, 1, std::nanf("")}), boxColor(1, 1, 1), true, 4},
    };
    BoundingBoxPainterGL<TypeParam> fresh;
    EXPECT_TRUE(this->glCapture([&] { fresh.paint(); }).empty());
    EXPECT_EQ(fresh.getColor(), boxColor(255, 255, 255));
    EXPECT_EQ(fresh.getBoundingBox().dimension(), 3);
    for (const auto& c : cases) {
        BoundingBoxPainterGL<TypeParam> painter;
        painter.setBoundingBox(c.box);
        painter.setColor(c.color);
        painter.setVisible(c.visible);
        glDisable(GL_LIGHTING);
        const auto f = this->glCapture([&] { painter.paint(); });
        // GL may drop the zero-length vertical edges of a flat box and clips what a NaN
        // corner coordinate touches: at least the segments given are drawn.
        if (c.segments > 0)
            EXPECT_GE(f.segments.size(), c.segments) << c.name;
        else
            EXPECT_TRUE(f.empty()) << c.name;
        EXPECT_EQ(bool(glIsEnabled(GL_LIGHTING)), c.segments > 0) << c.name;
    }
}

TYPED_TEST(BoundingBoxPainterGLTest, CornersOfDifferentSizesThrowBeforeDrawing)
{
    BoundingBoxPainterGL<TypeParam> painter;
    painter.setBoundingBox(boxFrom<TypeParam>({0, 0, 0}, {1, 1, 1, 1}));
    glDisable(GL_LIGHTING);
    // Mismatched corner sizes throw from sdistance, and lighting stays off, so the throw comes
    // before any GL state changes.
    testing::expectError<SizeError>([&] { painter.paint(); },
                                    "T Vector<T>::sdistance(const Vector&) const",
                                    "The two vectors have different sizes");
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

TYPED_TEST(BoundingBoxPainterGLTest, AYellowEdgeWhereExpected)
{
    BoundingBoxPainterGL<TypeParam> painter;
    // x = -1.03 is the centre of pixel column 15 under the pixel projection.
    painter.setBoundingBox(boxFrom<TypeParam>({-1.03125f, -1.03125f, 0}, {1.03125f, 1.03125f, 1}));
    painter.setColor(boxColor(255, 255, 0));
    this->glPaint([&] { painter.paint(); });
    // Column 15 at the middle row is on the left edge, and row 48 at the middle column on the top
    // edge.
    EXPECT_EQ(this->glPixel(15, 32), (std::array<int, 4>{255, 255, 0, 255}));
    EXPECT_EQ(this->glPixel(32, 48), (std::array<int, 4>{255, 255, 0, 255}));
    // The centre pixel lies inside the outline; the vertical edges project onto the corners, so it
    // keeps the black clear colour.
    EXPECT_EQ(this->glPixel(32, 32), (std::array<int, 4>{0, 0, 0, 255}));
}

} // namespace
} // namespace voxira
