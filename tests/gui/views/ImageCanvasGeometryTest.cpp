/*
 * Tests the image canvas geometry helpers, each by running a table of inputs through one function:
 * the per-axis factors from a pixel aspect ratio, the zoom that fits an image to the canvas,
 * snapping a zoom to a power-of-two step, and the draw parameters that pick a reduced copy and its
 * region, pixel zoom and level mapping.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "gui/shell/ImageCanvasGeometry.h"

namespace voxira {
namespace {

namespace G = ImageCanvasGeometry;

// An aspect above 1 shrinks x by its inverse (2 gives x 0.5), and one below 1 shrinks y by the
// aspect itself (0.5 gives y 0.5); zero, negative, NaN and infinite aspects all give 1 on both
// axes.
TEST(ImageCanvasGeometry, AspectFactorsShrinkOneAxisOnly)
{
    const struct {
        float aspect;
        double ax, ay;
    } cases[] = {
        {2.0f, 0.5, 1.0},
        {0.5f, 1.0, 0.5},
        {1.0f, 1.0, 1.0},
        {0.0f, 1.0, 1.0},
        {-2.0f, 1.0, 1.0},
        {std::numeric_limits<float>::quiet_NaN(), 1.0, 1.0},
        {std::numeric_limits<float>::infinity(), 1.0, 1.0},
    };
    for (const auto& c : cases) {
        const QPointF f = G::aspectFactors(c.aspect);
        EXPECT_DOUBLE_EQ(f.x(), c.ax) << c.aspect;
        EXPECT_DOUBLE_EQ(f.y(), c.ay) << c.aspect;
    }
}

// The zoom is the smaller canvas-to-image ratio after the aspect factors: 1000x500 in 400x400
// gives 400 / 1000 = 0.4, and with ax 0.5 the image counts as 500 wide, so 0.8. An empty image or
// canvas gives 1.
TEST(ImageCanvasGeometry, BestFitDrawsTheShortSideWholePixelsLong)
{
    const struct {
        QSize image, canvas;
        float ax, ay;
        float zoom;
    } cases[] = {
        {{1000, 500}, {400, 400}, 1, 1, 0.4f},
        {{500, 1000}, {400, 400}, 1, 1, 0.4f},
        {{300, 300}, {400, 200}, 1, 1, 200.0f / 300.0f},
        {{1000, 500}, {400, 400}, 0.5f, 1, 0.8f}, // aspect ratio 2
        {{3, 7}, {10, 10}, 1, 1, 4.0f / 3.0f},    // round(10 x 3 / 7) = 4 columns
        {{0, 0}, {400, 400}, 1, 1, 1.0f},
        {{100, 100}, {0, 0}, 1, 1, 1.0f},
    };
    // In the 3x7 case the height limits at 10 / 7, but the short side is rounded to whole columns,
    // so the expected zoom is 4 columns over 3 pixels.
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(G::bestFitZoom(c.image, c.canvas, c.ax, c.ay), c.zoom)
            << c.image.width() << "x" << c.image.height();
}

// Down gives the largest step at or below the zoom (0.9 to 0.5, 0.1 to 0.0625); up gives the next
// step above it (0.3 to 0.5, 0.5 to 1.0), except that 1.0 stays 1.0.
TEST(ImageCanvasGeometry, LeavingBestFitSnapsToAZoomStep)
{
    const struct {
        float zoom;
        bool up;
        float snapped;
    } cases[] = {
        {0.3f, true, 0.5f},   {0.3f, false, 0.25f},   {1.7f, true, 2.0f},  {1.7f, false, 1.0f},
        {0.5f, true, 1.0f},   {1.0f, true, 1.0f},     {1.5f, true, 2.0f},  {0.25f, true, 0.5f},
        {0.1f, true, 0.125f}, {0.125f, true, 0.25f},  {0.2f, true, 0.25f}, {1.0f, false, 1.0f},
        {0.5f, false, 0.5f},  {0.1f, false, 0.0625f}, {2.5f, false, 2.0f}, {0.9f, false, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(G::snapZoom(c.zoom, c.up), c.snapped) << c.zoom << (c.up ? " up" : " down");
}

// Copies halve in size. At zoom 0.25, copy 1 is drawn at pixel zoom 0.5, and origin and visible
// area are halved with it: (100, 50) becomes skip (50, 25), and 400x300 becomes 200x150.
TEST(ImageCanvasGeometry, DrawsFromTheSmallestCopyStillWideEnough)
{
    G::DrawInput in;
    in.copies = {{2048, 1536}, {1024, 768}, {512, 384}, {256, 192}};
    in.full = {2048, 1536};
    in.visible = {400, 300};
    in.origin = {100, 50};
    const struct {
        float zoom;
        int copy;
        float pixelZoom;
        int skipPixels, skipRows, cols, rows;
    } cases[] = {
        {1.0f, 0, 1.0f, 100, 50, 400, 300},
        {0.25f, 1, 0.5f, 50, 25, 200, 150},
        {0.125f, 2, 0.5f, 25, 12, 100, 75},
        {2.0f, 0, 2.0f, 100, 50, 400, 300},
    };
    for (const auto& c : cases) {
        in.zoom = c.zoom;
        const G::DrawParameters p = G::drawParameters(in);
        EXPECT_TRUE(p.draw);
        EXPECT_EQ(p.copy, c.copy) << c.zoom;
        EXPECT_FLOAT_EQ(p.pixelZoomX, c.pixelZoom) << c.zoom;
        EXPECT_FLOAT_EQ(p.pixelZoomY, -c.pixelZoom) << c.zoom;
        EXPECT_EQ(p.skipPixels, c.skipPixels) << c.zoom;
        // At zoom 0.125 the quarter copy turns origin row 50 into 12.5, and 12 is expected, so the
        // skip is rounded down.
        EXPECT_EQ(p.skipRows, c.skipRows) << c.zoom;
        EXPECT_EQ(p.cols, c.cols) << c.zoom;
        EXPECT_EQ(p.rows, c.rows) << c.zoom;
    }
}

// With ax 0.5 only the horizontal pixel zoom halves, from 2 to 1. Levels 0.25 to 0.75 give scale 1
// / (0.75 - 0.25) = 2 and bias -0.25 x 2 = -0.5, mapping black to 0 and white to 1.
TEST(ImageCanvasGeometry, DrawParametersApplyAspectAndLevels)
{
    G::DrawInput in;
    in.copies = {{8, 8}};
    in.full = {8, 8};
    in.visible = {8, 8};
    in.zoom = 2;
    in.ax = 0.5f;
    in.black = 0.25f;
    in.white = 0.75f;
    G::DrawParameters p = G::drawParameters(in);
    EXPECT_FLOAT_EQ(p.pixelZoomX, 1.0f);
    EXPECT_FLOAT_EQ(p.pixelZoomY, -2.0f);
    EXPECT_FLOAT_EQ(p.scale, 2.0f);
    EXPECT_FLOAT_EQ(p.bias, -0.5f);

    in.black = in.white = 0.5f; // a closed level range still gives finite numbers
    p = G::drawParameters(in);
    EXPECT_TRUE(std::isfinite(p.scale));
    EXPECT_TRUE(std::isfinite(p.bias));
}

// Origin (8, 8) in the 9x9 image lies at the edge of the 4x4 copy, so skip plus count must be
// clamped to the copy's 4 pixels.
TEST(ImageCanvasGeometry, NeverDrawsBeyondOrFromAnEmptyCopy)
{
    G::DrawInput in;
    in.copies = {{9, 9}, {4, 4}};
    in.full = {9, 9};
    in.zoom = 0.25f;
    in.origin = {8, 8};
    in.visible = {9, 9};
    G::DrawParameters p = G::drawParameters(in);
    EXPECT_EQ(p.copy, 1);
    EXPECT_TRUE(p.draw);
    EXPECT_LE(p.skipPixels + p.cols, 4);
    EXPECT_LE(p.skipRows + p.rows, 4);

    // An empty copy, no copies at all, or an empty full size each turn drawing off.
    in.copies = {{0, 0}};
    EXPECT_FALSE(G::drawParameters(in).draw);
    in.copies = {};
    EXPECT_FALSE(G::drawParameters(in).draw);
    in.copies = {{9, 9}};
    in.full = {0, 0};
    EXPECT_FALSE(G::drawParameters(in).draw);
}

} // namespace
} // namespace voxira
