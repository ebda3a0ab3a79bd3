#include <gtest/gtest.h>

#include <QImage>
#include <QOpenGLWidget>

#include "core/gl/BackgroundGL.h"
#include "core/gl/QuadMeshPainterGL.h"
#include "tests/core/gl/GLTestSupport.h"

namespace voxira {
namespace {

// A viewer reduced to its paint order: the background, then one quadrangular mesh.
class PainterWidgetGL : public QOpenGLWidget {
public:
    explicit PainterWidgetGL(QuadMeshPainterGL<float>& p) : painter(p)
    {
        setFormat(testing::glCompatibilityFormat());
    }
    int paints = 0;

protected:
    void initializeGL() override { testing::glViewerState(); }
    void paintGL() override
    {
        ++paints;
        background.paint();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2, 2, -2, 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        painter.paint();
    }

private:
    BackgroundGL background;
    QuadMeshPainterGL<float>& painter;
};

TEST(PainterWidgetGL, GrabbedFramebufferShowsBackgroundAndMesh)
{
    // A flat square of two curves facing the eye, red, without a specular highlight.
    QuadMesh<float> mesh =
        testing::glTestQuadMesh<float>({{{-1, -1, 0}, {1, -1, 0}}, {{-1, 1, 0}, {1, 1, 0}}}, true);
    QuadMeshPainterGL<float> painter;
    painter.setShape(&mesh);
    Vector<int> red(3);
    red[0] = 255, red[1] = 0, red[2] = 0;
    ShapePainterAttributesGL a;
    a.clear();
    a.setDisplayMode(5);
    a.setColor(red);
    painter.setAttributes(a);

    PainterWidgetGL widget(painter);
    widget.resize(64, 64);
    widget.show();
    const QImage image = widget.grabFramebuffer();
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(widget.paints, 0);
    ASSERT_GE(image.width(), 64);
    const int w = image.width(), h = image.height();
    // The mesh covers the middle; the gradient shows at the top and bottom edges.
    const QColor middle = image.pixelColor(w / 2, h / 2);
    EXPECT_GT(middle.red(), 200); // the gradient has 56 there
    EXPECT_LT(middle.green(), 20);
    EXPECT_LT(middle.blue(), 20);
    const QColor top = image.pixelColor(w / 2, 1), bottom = image.pixelColor(w / 2, h - 2);
    EXPECT_NEAR(top.blue(), 255, 8);
    EXPECT_NEAR(top.green(), 170, 8);
    EXPECT_NEAR(bottom.blue(), 85, 8);
    EXPECT_NEAR(bottom.red(), 28, 8);
}

} // namespace
} // namespace voxira
