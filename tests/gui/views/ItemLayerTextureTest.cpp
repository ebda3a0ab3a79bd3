#include <gtest/gtest.h>

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <algorithm>
#include <cstdlib>
#include <memory>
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

TEST_F(ItemLayerTexture, RunsCoverTheInkedTilesOfEachRowClippedToTheLayer)
{
    // Two rows of tiles and a part, three columns and a part: ink in two touching tiles of
    // the first row, in the first tile of the second row and in its clipped last tile.
    const int t = VxItemLayerTexture::tileSide;
    const QSize size(3 * t + 5, t + 5);
    const std::vector<QPoint> inked = {
        {0, 0}, {t - 1, 1}, {t, 1}, {t / 2, t + 2}, {3 * t + 4, t + 4}};
    drawOver(layerOf(size, inked, qRgba(0, 0, 255, 255)));
    const std::vector<QRect> expected = {QRect(0, 0, 2 * t, t), QRect(0, t, t, 5),
                                         QRect(3 * t, t, 5, 5)};
    EXPECT_EQ(texture.lastRuns(), expected);
}

TEST_F(ItemLayerTexture, RunsCoverTheInkEvenWithoutACurrentContext)
{
    // The canvas clears the next frame's layer by these runs alone.
    context.doneCurrent();
    texture.draw(layerOf(QSize(20, 20), {{3, 17}}, qRgba(0, 0, 255, 255)));
    const int t = VxItemLayerTexture::tileSide;
    const std::vector<QRect> expected = {QRect(0, 17 / t * t, t, std::min(t, 20 - 17 / t * t))};
    EXPECT_EQ(texture.lastRuns(), expected);
    ASSERT_TRUE(context.makeCurrent(&surface));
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

TEST_F(ItemLayerTexture, BlendsEachTexelOntoItsOwnPixelUpToTheLayersCutEdges)
{
    // Ink of many colours over whole tiles and the tiles the right and bottom edges cut, some
    // of it translucent; both ways of drawing put each texel on its own pixel.
    const int t = VxItemLayerTexture::tileSide;
    const QSize size(4 * t + 5, 3 * t + 3);
    QImage layer(size, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if ((x * 7 + y * 3) % 5 == 0 || x == size.width() - 1 || y == size.height() - 1) {
                const int a = (x + y) % 3 == 0 ? 128 : 255;
                layer.setPixel(x, y, qRgba((x * 23) % a, (y * 41) % a, (x * y) % a, a));
            }
    for (const bool points : {true, false}) {
        SCOPED_TRACE(points ? "points" : "textured quads");
        texture.allowPoints(points);
        const QImage frame = drawOver(layer);
        EXPECT_EQ(texture.lastDrawUsedPoints(), points);
        int wrong = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb ink = layer.pixel(x, y);
                const QRgb seen = frame.pixel(x, y);
                const auto over = [&](int c) { return c + 128 * (255 - qAlpha(ink)) / 255; };
                if (std::abs(qRed(seen) - over(qRed(ink))) > 1 ||
                    std::abs(qGreen(seen) - over(qGreen(ink))) > 1 ||
                    std::abs(qBlue(seen) - over(qBlue(ink))) > 1)
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(ItemLayerTexture, LayerWithoutInkDrawsNothing)
{
    const QImage frame = drawOver(layerOf(QSize(20, 20), {}, 0));
    EXPECT_TRUE(texture.lastRuns().empty());
    EXPECT_NEAR(qRed(frame.pixel(10, 10)), 128, 1);
}

} // namespace
} // namespace voxira
