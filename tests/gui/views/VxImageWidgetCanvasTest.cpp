/*
 * Drives a VxImageWidgetCanvas with in-memory images and checks both its geometry and its drawn
 * pixels. CanvasWithImage fixes a canvas at zoom 1 outside best fit. The geometry tests use it to
 * read back the visible size, the clamped origin and the widget-to-image mapping that follow from
 * zoom and pixel aspect ratio. CanvasReadBack shows a 24 by 24 canvas, draws an image at a given
 * zoom and given black and white levels, and grabs the framebuffer. The tests then compare that
 * shot pixel by pixel with values worked out from the block pattern, allowing 2 per channel.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/imaging/Colormap.h"
#include "core/imaging/Image.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxPreferences.h"
#include "gui/views/VxImageWidgetCanvas.h"
#include "tests/gui/views/ImageViewsTestSupport.h"

namespace voxira {
namespace {

// A canvas of the given size showing one image of the given size, out of best fit at zoom 1.
struct CanvasWithImage {
    // The calibration is set before the size and the image reach the proxy. Best fit is then
    // turned off so that the explicit zoom of 1 governs the geometry checks.
    CanvasWithImage(QSize canvasSize, QSize imageSize, float aspect = 1.0f)
        : image(imageSize.width(), imageSize.height(), 8)
    {
        canvas.resize(canvasSize);
        PixelCalibration calibration;
        calibration.setAspectRatio(aspect);
        proxy().setPixelCalibration(calibration);
        proxy().setSize(imageSize);
        proxy().addImage(&image);
        canvas.setBestFit(false, true);
        canvas.setZoomFactor(1.0f);
    }
    VxImageProxy& proxy() { return *canvas.getImageProxy(); }
    // Declared before canvas, so it is built first and destroyed last. The proxy holds its address
    // for the canvas's whole life.
    Image image;
    VxImageWidgetCanvas canvas;
};

TEST(VxImageWidgetCanvas, StartsInBestFitAtZoomOne)
{
    VxImageWidgetCanvas canvas;
    EXPECT_TRUE(canvas.isBestFit());
    EXPECT_EQ(canvas.getZoom(), 1.0f);
    EXPECT_EQ(canvas.getOrigin(), QPoint(0, 0));
    // Repeated calls return the same proxy, which CanvasWithImage::proxy relies on when it
    // dereferences it each time.
    EXPECT_EQ(canvas.getImageProxy(), canvas.getImageProxy());
    EXPECT_TRUE(canvas.hasMouseTracking());
    EXPECT_EQ(canvas.focusPolicy(), Qt::StrongFocus);
}

TEST(VxImageWidgetCanvas, VisibleSizeAndClampedOrigin)
{
    // With a 200 by 100 canvas and a 400 by 300 image, the visible size is the canvas divided by
    // the scale, rounded up and capped at the image. Zoom 3 gives 200 / 3 = 66.7, so 67, and 100 /
    // 3 = 33.3, so 34. Zoom 0.25 would give 800 by 400, capped to 400 by 300. An aspect of 2
    // halves the horizontal scale. The origin is clamped into the range from 0 to image minus
    // visible, so at zoom 1 the origin (500, -5) becomes (200, 0).
    const struct {
        float zoom, aspect;
        QPoint origin;
        QSize visible;
        QPoint clamped;
    } cases[] = {
        {1.0f, 1.0f, {500, -5}, {200, 100}, {200, 0}},
        {2.0f, 1.0f, {30, 40}, {100, 50}, {30, 40}},
        {3.0f, 1.0f, {0, 0}, {67, 34}, {0, 0}},
        {1.0f, 2.0f, {10, 10}, {400, 100}, {0, 10}}, // pixels drawn half as wide
        {0.25f, 1.0f, {10, 10}, {400, 300}, {0, 0}}, // the whole image fits
    };
    for (const auto& c : cases) {
        CanvasWithImage view({200, 100}, {400, 300}, c.aspect);
        view.canvas.setZoomFactor(c.zoom);
        view.canvas.setViewOrigin(c.origin);
        EXPECT_EQ(view.canvas.getVisibleSize(), c.visible) << c.zoom;
        EXPECT_EQ(view.canvas.getOrigin(), c.clamped) << c.zoom;
        // The largest allowed origin is image size minus visible size, which is (0, 0) wherever
        // the whole image fits.
        EXPECT_EQ(view.canvas.getMaxOrigin(),
                  QPoint(400 - c.visible.width(), 300 - c.visible.height()));
        EXPECT_EQ(view.canvas.getVisibleRect(), QRect(c.clamped, c.visible));
    }
}

TEST(VxImageWidgetCanvas, MapsWidgetPositionsToImagePixels)
{
    // The horizontal scale is zoom divided by aspect, here 2 / 2 = 1, while the vertical scale is
    // the zoom, 2. The origin (20, 30) is added after dividing.
    CanvasWithImage view({200, 100}, {400, 300}, 2.0f);
    view.canvas.setZoomFactor(2.0f);
    view.canvas.setViewOrigin(QPoint(20, 30));
    EXPECT_EQ(view.canvas.mapToImage(QPoint(0, 0)), QPoint(20, 30));
    // x: 15 / (2 * 0.5) = 15; y: 21 / 2 = 10.5, truncated.
    EXPECT_EQ(view.canvas.mapToImage(QPoint(15, 21)), QPoint(35, 40));
    // toVector turns a point into a two-element vector, x first, keeping signs.
    const Vector<int> v = VxImageWidgetCanvas::toVector(QPoint(7, -3));
    ASSERT_EQ(v.getSize(), 2);
    EXPECT_EQ(v[0], 7);
    EXPECT_EQ(v[1], -3);
}

TEST(VxImageWidgetCanvas, CentresAndReportsTheViewCentre)
{
    CanvasWithImage view({200, 100}, {400, 300});
    // Centring puts the point half the visible 200 by 100 away from the origin: (250 - 100, 150 -
    // 50) = (150, 100). getViewCenter adds the half back.
    view.canvas.centerOn(QPoint(250, 150));
    EXPECT_EQ(view.canvas.getOrigin(), QPoint(150, 100));
    EXPECT_EQ(view.canvas.getViewCenter(), QPoint(250, 150));
    // The origin would be (-100, -50) and is clamped to (0, 0).
    view.canvas.centerOn(QPoint(0, 0));
    EXPECT_EQ(view.canvas.getOrigin(), QPoint(0, 0));
    view.canvas.clear();
    EXPECT_EQ(view.canvas.getOrigin(), QPoint(0, 0));
}

TEST(VxImageWidgetCanvas, BestFitFollowsTheImageAndTheCanvas)
{
    VxImageWidgetCanvas canvas;
    canvas.resize(400, 400);
    Image image(1000, 500, 8);
    // The canvas starts in best fit, so adding the image sets the zoom at once to the smaller of
    // 400 / 1000 = 0.4 and 400 / 500 = 0.8.
    canvas.getImageProxy()->setSize(QSize(1000, 500));
    canvas.getImageProxy()->addImage(&image);
    EXPECT_FLOAT_EQ(canvas.getZoom(), 0.4f);
    EXPECT_EQ(canvas.getVisibleSize(), QSize(1000, 500));
    EXPECT_EQ(canvas.getMaxOrigin(), QPoint(0, 0));
    // Leaving best fit with false as the second argument gives 0.25 here, a power of two below the
    // fitted 0.4.
    canvas.setBestFit(false, false);
    EXPECT_FLOAT_EQ(canvas.getZoom(), 0.25f);
    canvas.setZoomFactor(1.7f);
    // Returning to best fit recomputes 0.4, whatever zoom was set in between.
    canvas.setBestFit(true, true);
    EXPECT_FLOAT_EQ(canvas.getZoom(), 0.4f);
}

// Read-back of what the canvas draws, at the canvas's top-left corner.
class CanvasReadBack : public ::testing::Test {
protected:
    QImage draw(Image& image, float zoom, float black = 0.0f, float white = 1.0f)
    {
        // The canvas must be shown and exposed before grabFramebuffer returns its drawing. Best
        // fit is turned off so that the requested zoom is used.
        canvas.resize(24, 24);
        canvas.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        canvas.getImageProxy()->setSize(QSize(image.getCols(), image.getRows()));
        canvas.getImageProxy()->addImage(&image);
        canvas.setBestFit(false, true);
        canvas.setZoomFactor(zoom);
        canvas.setBlackAndWhite(black, white);
        return canvas.grabFramebuffer();
    }
    // Matches when each channel is within 2 of the expected value.
    static bool near(QRgb a, int r, int g, int b)
    {
        return std::abs(qRed(a) - r) <= 2 && std::abs(qGreen(a) - g) <= 2 &&
               std::abs(qBlue(a) - b) <= 2;
    }
    static int level(int v, float black, float white)
    {
        // Maps a byte through the black and white levels and clamps. With levels 0.25 and 0.75, a
        // byte of 20 gives a negative value and shows as 0, and a byte of 200 goes above 1 and
        // shows as 255.
        const float shown = (v / 255.0f - black) / (white - black);
        return static_cast<int>(std::lround(std::clamp(shown, 0.0f, 1.0f) * 255));
    }
    VxImageWidgetCanvas canvas;
};

// 8 x 8 in 2 x 2 blocks, so that every zoom shows whole blocks: block (bi, bj) holds byte
// b of its pixels as 40 * bi + 10 * bj + 60 * b + 20.
Image canvasBlockImage(int depth)
{
    Image image(8, 8, depth);
    const int bpp = image.getBytesPerPixel();
    // Blocks are 2 by 2, so i / 2 and j / 2 pick the block. Values above 255 wrap in the unsigned
    // char cast: block (3, 3) byte 2 is 120 + 30 + 120 + 20 = 290, stored as 34.
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j)
            for (int b = 0; b < bpp; ++b)
                image.getData()[(i * 8 + j) * bpp + b] =
                    static_cast<unsigned char>(40 * (i / 2) + 10 * (j / 2) + 60 * b + 20);
    return image;
}

int canvasBlockValue(int row, int col, int b)
{
    // The mask repeats the wrap of the stored bytes, so expected and stored values agree for every
    // block.
    return (40 * (row / 2) + 10 * (col / 2) + 60 * b + 20) & 0xff;
}

TEST_F(CanvasReadBack, GreyAndRgbAtEveryZoomAndLevel)
{
    // Pixels beyond the drawn image must show the background colour from the preferences.
    const QColor background = VxPreferences::getImageCanvasBackgroundColor();
    for (int depth : {8, 24}) {
        Image image = canvasBlockImage(depth);
        for (float zoom : {0.5f, 1.0f, 2.0f}) {
            for (auto levels : {std::pair{0.0f, 1.0f}, std::pair{0.25f, 0.75f}}) {
                const QImage shot = draw(image, zoom, levels.first, levels.second);
                // The image covers 8 * zoom pixels from the top-left corner, that is 4, 8 or 16 of
                // the 24.
                const int side = static_cast<int>(8 * zoom);
                for (int y = 0; y < 24; ++y) {
                    for (int x = 0; x < 24; ++x) {
                        const QRgb got = shot.pixel(x, y);
                        if (x >= side || y >= side) {
                            ASSERT_TRUE(
                                near(got, background.red(), background.green(), background.blue()))
                                << depth << " " << zoom << " at " << x << "," << y;
                            continue;
                        }
                        // Dividing a canvas pixel by the zoom and truncating gives its image
                        // pixel. At zoom 0.5, canvas x 3 is image column 6; at zoom 2 it is column
                        // 1.
                        const int row = static_cast<int>(y / zoom);
                        const int col = static_cast<int>(x / zoom);
                        int rgb[3];
                        // Grey images repeat byte 0 in all three channels, while RGB images take
                        // red, green and blue from bytes 0, 1 and 2.
                        for (int b = 0; b < 3; ++b)
                            rgb[b] = level(canvasBlockValue(row, col, depth == 8 ? 0 : b),
                                           levels.first, levels.second);
                        ASSERT_TRUE(near(got, rgb[0], rgb[1], rgb[2]))
                            << depth << " " << zoom << " " << levels.first << " at " << x << ","
                            << y << ": " << qRed(got) << " " << qGreen(got) << " " << qBlue(got);
                    }
                }
                // The proxy is emptied here because the next draw adds the image again.
                canvas.getImageProxy()->clearImages();
            }
        }
    }
}

TEST_F(CanvasReadBack, IndexedThroughItsColormapWithoutLevels)
{
    Image image = canvasBlockImage(8);
    // The expected colour of index i is (i, 255 - i, i / 2). Levels of 0.25 and 0.75 are passed
    // but must leave these colours unchanged.
    image.setColormap(testing::viewsColormap(false));
    for (float zoom : {0.5f, 1.0f, 2.0f}) {
        const QImage shot = draw(image, zoom, 0.25f, 0.75f);
        const int side = static_cast<int>(8 * zoom);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const int i =
                    canvasBlockValue(static_cast<int>(y / zoom), static_cast<int>(x / zoom), 0);
                ASSERT_TRUE(near(shot.pixel(x, y), i, 255 - i, i / 2))
                    << zoom << " at " << x << "," << y;
            }
        canvas.getImageProxy()->clearImages();
    }
}

TEST_F(CanvasReadBack, IdentityColormapIsDrawnAsGreyWithLevels)
{
    Image image = canvasBlockImage(8);
    // A 256-entry grey colormap is drawn as plain grey, so the levels apply here, unlike in the
    // indexed test. Pixel (3, 5) is row 5, column 3, which is block (2, 1) with the value 80 + 10
    // + 20 = 110.
    image.setGreyColormap(256);
    const QImage shot = draw(image, 1.0f, 0.25f, 0.75f);
    EXPECT_TRUE(near(shot.pixel(3, 5), level(canvasBlockValue(5, 3, 0), 0.25f, 0.75f),
                     level(canvasBlockValue(5, 3, 0), 0.25f, 0.75f),
                     level(canvasBlockValue(5, 3, 0), 0.25f, 0.75f)));
}

TEST_F(CanvasReadBack, SixteenBitSamplesAreScaledToTheirRange)
{
    Image image(8, 8, 16);
    // Samples rise by 1000 per pixel in row-major order and are copied in the machine's byte
    // order. The largest, 63000, fits in 16 bits.
    for (int k = 0; k < 64; ++k) {
        const unsigned short v = static_cast<unsigned short>(k * 1000);
        std::memcpy(image.getData() + 2 * k, &v, 2);
    }
    const QImage shot = draw(image, 1.0f);
    // Pixel (5, 5) is sample 5 * 8 + 5 = 45, with value 45000. It is expected at 45000 / 65535 *
    // 255 = 175.1, so 175, which means samples are scaled against the full 16-bit range.
    const int expected = static_cast<int>(std::lround(45 * 1000 / 65535.0 * 255));
    EXPECT_TRUE(near(shot.pixel(5, 5), expected, expected, expected)) << qRed(shot.pixel(5, 5));
}

} // namespace
} // namespace voxira
