/*
 * Checks ProjectionGL's mode switching and BackgroundGL's colour state without drawing. It then
 * paints BackgroundGL through GLPainterFixture and reads back pixels, depth and GL state. The
 * painting tests cover the default vertical gradient, the matrices and flags that paint leaves
 * behind, the depth buffer cleared to 1 in both modes, and the exact colour of a uniform
 * background.
 */
#include "core/gl/BackgroundGL.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/gl/ProjectionGL.h"
#include "tests/core/gl/GLTestSupport.h"
#include "tests/support/ExpectError.h"

namespace voxira {
namespace {

// Makes a Vector<int> with one entry per listed value, in order.
Vector<int> backgroundColor(std::initializer_list<int> c)
{
    Vector<int> v(int(c.size()));
    int i = 0;
    for (int x : c)
        v[i++] = x;
    return v;
}

class BackgroundGLTest : public testing::GLPainterFixture {
protected:
    // Compares only the first three channels, each within eps; the fourth channel is ignored.
    static bool near(const std::array<int, 4>& a, std::array<int, 3> b, int eps)
    {
        for (int k = 0; k < 3; ++k)
            if (std::abs(a[k] - b[k]) > eps) return false;
        return true;
    }
};

TEST(ProjectionGL, SwitchingKeepsTheStrength)
{
    ProjectionGL p;
    EXPECT_TRUE(p.isPerspective());
    EXPECT_FALSE(p.isOrthographic());
    EXPECT_EQ(p.getStrength(), 1.0f);
    p.setStrength(4.0f);
    p.setOrthographic();
    EXPECT_TRUE(p.isOrthographic());
    p.setPerspective();
    EXPECT_TRUE(p.isPerspective());
    EXPECT_EQ(p.getStrength(), 4.0f);
    const ProjectionGL copy = p;
    EXPECT_EQ(copy.getStrength(), 4.0f);
}

// setColor pastes the given components over the first ones. Three components keep the old fourth
// value, 255. Five components do not fit, so the call throws and leaves the colour unchanged.
TEST(BackgroundGL, SetColorPastesOverTheFirstComponents)
{
    BackgroundGL b;
    EXPECT_EQ(b.getColor(), backgroundColor({85, 170, 255, 255}));
    EXPECT_TRUE(b.isGradient());
    b.setColor(backgroundColor({255, 0, 0}));
    EXPECT_EQ(b.getColor(), backgroundColor({255, 0, 0, 255}));
    testing::expectError<SizeError>(
        [&] {
            b.setColor(backgroundColor({1, 2, 3, 4, 5}));
        },
        "Vector Vector<T>::paste(...)", "Vector to large to be pasted at specified position");
    EXPECT_EQ(b.getColor(), backgroundColor({255, 0, 0, 255}));
    // The copy keeps its own colour; later changes to b do not reach it.
    BackgroundGL copy = b;
    b.setColor(backgroundColor({0, 0, 0, 0}));
    EXPECT_EQ(copy.getColor(), backgroundColor({255, 0, 0, 255}));
    copy.setGradient(false);
    EXPECT_FALSE(copy.isGradient());
}

TEST_F(BackgroundGLTest, DefaultGradientRunsFromAThirdToTheFullColour)
{
    GLdouble before[16], after[16], modelview[16];
    glMatrixMode(GL_PROJECTION);
    glGetDoublev(GL_PROJECTION_MATRIX, before);
    glMatrixMode(GL_MODELVIEW);
    // The translation before paint shows that paint leaves the modelview as identity. On the 4x4
    // matrix, entries 0, 5, 10 and 15 read 1.
    glTranslatef(1, 2, 3);
    BackgroundGL background;
    glPaint([&] { background.paint(); });
    for (int x : {0, 31, 63}) {
        // The bottom row is about a third of the top colour: 85/3 ≈ 28, 170/3 ≈ 56.7, 255/3 = 85.
        EXPECT_TRUE(near(glPixel(x, 0), {28, 56, 85}, 2)) << x;
        EXPECT_TRUE(near(glPixel(x, 63), {85, 170, 255}, 2)) << x;
    }
    const auto middle = glPixel(32, 32);
    // The middle row lies halfway between them: (28+85)/2 ≈ 56, (56.7+170)/2 ≈ 113, (85+255)/2 =
    // 170.
    EXPECT_TRUE(near(middle, {56, 113, 170}, 3));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    glGetDoublev(GL_PROJECTION_MATRIX, after);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    EXPECT_EQ(std::vector<GLdouble>(before, before + 16), std::vector<GLdouble>(after, after + 16));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0 : 0.0) << i;
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_TRUE(depthMask);
}

TEST_F(BackgroundGLTest, PaintClearsTheDepthBuffer)
{
    for (bool gradient : {true, false}) {
        // Something near the eye first.
        glDisable(GL_LIGHTING);
        // A quad at z = 5 writes depth below 1 first, so a depth of 1.0 after paint shows the
        // clear.
        glBegin(GL_QUADS);
        glVertex3f(-2, -2, 5), glVertex3f(2, -2, 5), glVertex3f(2, 2, 5), glVertex3f(-2, 2, 5);
        glEnd();
        BackgroundGL background;
        background.setGradient(gradient);
        glPaint([&] { background.paint(); });
        GLfloat depth = 0;
        glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_EQ(depth, 1.0f) << gradient;
        // The pixel projection is set again before the next round draws its quad.
        usePixelProjection();
    }
}

TEST_F(BackgroundGLTest, UniformBackgroundClearsToItsColour)
{
    BackgroundGL background;
    background.setGradient(false);
    background.setColor(backgroundColor({0, 0, 0, 0}));
    glPaint([&] { background.paint(); });
    // A uniform background must match all four channels exactly, alpha included.
    EXPECT_EQ(glPixel(5, 60), (std::array<int, 4>{0, 0, 0, 0}));
    background.setColor(backgroundColor({255, 51, 0, 255}));
    glPaint([&] { background.paint(); });
    EXPECT_EQ(glPixel(40, 3), (std::array<int, 4>{255, 51, 0, 255}));
}

} // namespace
} // namespace voxira
