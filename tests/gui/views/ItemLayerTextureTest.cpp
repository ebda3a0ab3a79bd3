#include <gtest/gtest.h>

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui/views/VxItemLayerTexture.h"

namespace voxira {
namespace {

// A current context with a framebuffer of the layer's size, cleared to opaque grey.
class ItemLayerTexture : public ::testing::Test {
protected:
    void SetUp() override
    {
        surface.create();
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
    }
    void TearDown() override
    {
        texture.release();
        target.reset();
        context.doneCurrent();
    }
    QImage drawOver(const QImage& layer)
    {
        target = std::make_unique<QOpenGLFramebufferObject>(layer.size());
        target->bind();
        QOpenGLFunctions* f = context.functions();
        f->glViewport(0, 0, layer.width(), layer.height());
        f->glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        f->glClear(GL_COLOR_BUFFER_BIT);
        texture.draw(layer);
        return target->toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QImage layerOf(QSize size, const std::vector<QPoint>& inked, QRgb ink)
    {
        QImage layer(size, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        for (const QPoint& p : inked)
            layer.setPixel(p, ink);
        return layer;
    }

    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> target;
    VxItemLayerTexture texture;
};

TEST_F(ItemLayerTexture, RunsCoverEveryInkedPixelAndOnlyInkedTiles)
{
    // A size that is not a whole number of tiles; ink in the corners and in two touching tiles.
    const QSize size(37, 21);
    const std::vector<QPoint> inked = {{0, 0}, {36, 20}, {15, 5}, {16, 5}, {20, 18}};
    drawOver(layerOf(size, inked, qRgba(0, 0, 255, 255)));
    const std::vector<QRect>& runs = texture.lastRuns();
    for (const QPoint& p : inked) {
        SCOPED_TRACE(std::to_string(p.x()) + ", " + std::to_string(p.y()));
        EXPECT_EQ(std::count_if(runs.begin(), runs.end(), [p](const QRect& r) { return r.contains(p); }),
                  1);
    }
    int area = 0;
    for (const QRect& run : runs) {
        EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(run));
        area += run.width() * run.height();
    }
    // (0, 0) and (15, 5)-(16, 5): one run of two tiles; (36, 20) and (20, 18): one run.
    EXPECT_EQ(runs.size(), 2u);
    EXPECT_LT(area, size.width() * size.height());
}

TEST_F(ItemLayerTexture, BlendsPremultipliedInkOverTheFrame)
{
    const QSize size(40, 24);
    QImage layer = layerOf(size, {{3, 4}}, qRgba(0, 0, 255, 255));
    // Half-covering red, premultiplied.
    layer.setPixel(30, 20, qRgba(128, 0, 0, 128));
    const QImage frame = drawOver(layer);
    EXPECT_EQ(frame.pixel(3, 4), qRgb(0, 0, 255));
    const QRgb half = frame.pixel(30, 20);
    EXPECT_NEAR(qRed(half), 128 + 64, 1);
    EXPECT_NEAR(qGreen(half), 64, 1);
    EXPECT_NEAR(qBlue(half), 64, 1);
    // Untouched grey everywhere else, inside and outside the drawn tiles.
    for (QPoint p : {QPoint(4, 4), QPoint(0, 23), QPoint(39, 0), QPoint(20, 12)})
        EXPECT_NEAR(qRed(frame.pixel(p)), 128, 1);
}

TEST_F(ItemLayerTexture, LayerWithoutInkDrawsNothing)
{
    const QImage frame = drawOver(layerOf(QSize(20, 20), {}, 0));
    EXPECT_TRUE(texture.lastRuns().empty());
    EXPECT_NEAR(qRed(frame.pixel(10, 10)), 128, 1);
}

} // namespace
} // namespace voxira
