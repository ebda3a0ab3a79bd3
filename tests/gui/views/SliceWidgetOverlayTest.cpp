#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/CanvasMode.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/views/VxSliceWidgetCanvas.h"
#include "tests/gui/views/SliceViewsTestSupport.h"

namespace voxira {
namespace {

using testing::SliceViewsStack;

const QRgb overlayBackground = qRgb(60, 60, 60);

// A canvas that is never shown, out of best fit at a zoom, drawing the slice's items onto
// an image with the canvas's own transform.
class SliceOverlay : public ::testing::Test {
protected:
    QImage draw(float zoom, QPoint origin = QPoint(0, 0), QSize size = QSize(160, 160))
    {
        return paint(zoom, origin, size, [this](QPainter& painter) {
            painter.setTransform(canvas.imageTransform());
            canvas.drawItems(*doc.slice(0), painter);
        });
    }
    // The same view, but every item drawn whatever the view shows.
    QImage drawEveryItem(float zoom, QPoint origin, QSize size)
    {
        return paint(zoom, origin, size, [this](QPainter& painter) {
            painter.setTransform(canvas.imageTransform());
            for (int i = 0; i < doc.slice(0)->getNumItems(); ++i)
                canvas.drawItem(*doc.slice(0)->getItem(i), painter);
        });
    }
    // The same view through the canvas's item layer, as the canvas paints itself.
    QImage drawThroughLayer(float zoom, QPoint origin, QSize size)
    {
        return paint(zoom, origin, size,
                     [this](QPainter& painter) { canvas.drawItemLayer(*doc.slice(0), painter); });
    }
    // The canvas set to the view, and an image of the background painted by drawing.
    template <class Drawing> QImage paint(float zoom, QPoint origin, QSize size, Drawing drawing)
    {
        canvas.resize(size);
        canvas.getImageProxy()->setSize(QSize(64, 64));
        canvas.setBestFit(false, true);
        canvas.setZoomFactor(zoom);
        canvas.setViewOrigin(origin);
        QImage image(size, QImage::Format_RGB32);
        image.fill(overlayBackground);
        QPainter painter(&image);
        drawing(painter);
        painter.end();
        return image;
    }
    static int largestChannelDifference(const QImage& a, const QImage& b)
    {
        int largest = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                largest =
                    std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
            }
        return largest;
    }
    static bool near(QRgb pixel, int r, int g, int b)
    {
        return std::abs(qRed(pixel) - r) <= 3 && std::abs(qGreen(pixel) - g) <= 3 &&
               std::abs(qBlue(pixel) - b) <= 3;
    }
    void setLook(Model* model, int symbol, float size, float thickness, bool filled)
    {
        ModelItemProperties& p = model->getItemProperties();
        p.setVertexSymbol(symbol);
        p.setPointSize(size);
        p.setThickness(thickness);
        p.setFilledIn(filled);
        Vector<int> colour(3);
        colour[0] = 0;
        colour[1] = 0;
        colour[2] = 200;
        p.setColor(colour);
    }

    SliceViewsStack doc{1, 64, 64};
    VxSliceWidgetCanvas canvas;
};

TEST_F(SliceOverlay, GlyphOfEachVertexSymbol)
{
    // Point size 3.9 gives s = 3; drawn at zoom 4 with a one-pixel outline, so that sizes in
    // image pixels are the ink's extent / 4.
    const struct {
        int symbol;
        double width, height; // image pixels
        bool cross;
    } cases[] = {
        {VertexSymbol::Cube, 6, 6, true},        // ceil(3 sqrt(pi))
        {VertexSymbol::Dot, 1, 1, false},        // the vertex's own pixel
        {VertexSymbol::Diamond, 8, 8, true},     // 2 ceil(3 sqrt(pi / 2))
        {VertexSymbol::Sphere, 6, 6, true},      // the circle of radius 3
        {VertexSymbol::Tetrahedron, 6, 6, true}, // r = 4: x +- 3, y - 4 to y + 2
    };
    doc.addItem(doc.points, doc.slice(0), {{10, 10}});
    for (const auto& c : cases) {
        setLook(doc.points, c.symbol, 3.9f, 0.2f, false);
        const QImage image = draw(4.0f);
        const QRect ink = testing::sliceViewsInkBox(image, overlayBackground);
        SCOPED_TRACE(ModelItemProperties::vertexSymbolName(c.symbol));
        EXPECT_NEAR((ink.width() - 1) / 4.0, c.width, 0.3);
        EXPECT_NEAR((ink.height() - 1) / 4.0, c.height, 0.3);
        // The vertex (10, 10) is at the centre of its displayed pixel, (42, 42).
        EXPECT_NEAR(ink.center().x(), 42, 2);
        EXPECT_EQ(image.pixel(42, 42) != overlayBackground, c.cross);
    }
}

TEST_F(SliceOverlay, ContourPenFollowsThicknessAndZoom)
{
    // Thickness 1.5: below one device pixel at zoom 0.5 (cosmetic), one image pixel at 2.
    doc.lines->getItemProperties().setThickness(1.5f);
    doc.addItem(doc.lines, doc.slice(0), {{2, 20}, {60, 20}});
    const struct {
        float zoom;
        int rows; // device pixels of ink across the line
    } cases[] = {{0.5f, 1}, {1.0f, 1}, {2.0f, 2}, {4.0f, 4}};
    for (const auto& c : cases) {
        const QImage image = draw(c.zoom, QPoint(0, 0), QSize(300, 200));
        int rows = 0;
        const int column = static_cast<int>(30 * c.zoom);
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(column, y) != overlayBackground) ++rows;
        EXPECT_EQ(rows, c.rows) << "zoom " << c.zoom;
        EXPECT_TRUE(near(image.pixel(column, static_cast<int>(20.5 * c.zoom)), 255, 0, 0));
    }
}

TEST_F(SliceOverlay, PolylineStaysOpenAndPolygonClosedUnfilled)
{
    const testing::Pixels corner = {{2, 2}, {20, 2}, {20, 20}};
    ModelItem* line = doc.addItem(doc.lines, doc.slice(0), corner);
    QImage image = draw(1.0f);
    // The closing edge would run through (11, 11).
    EXPECT_EQ(image.pixel(11, 11), overlayBackground);
    EXPECT_NE(image.pixel(10, 2), overlayBackground);
    delete line;

    doc.contours->getItemProperties().setFilledIn(true);
    doc.addItem(doc.contours, doc.slice(0), corner);
    image = draw(1.0f);
    EXPECT_NE(image.pixel(11, 11), overlayBackground);
    EXPECT_EQ(image.pixel(17, 6), overlayBackground); // inside: never filled
}

TEST_F(SliceOverlay, FilledPointSetUsesHalfBrightBrushAndModelOpacity)
{
    // Cube of side ceil(6 sqrt(pi)) = 11 around (10, 10); (7, 7) is inside, off the cross.
    doc.addItem(doc.points, doc.slice(0), {{10, 10}});
    const struct {
        float transparency;
        int r, g, b;
    } cases[] = {
        {255.0f, 0, 0, 100},  // darker(200) of (0, 0, 200)
        {127.5f, 30, 30, 80}, // half over the background (60, 60, 60)
    };
    for (const auto& c : cases) {
        setLook(doc.points, VertexSymbol::Cube, 6.0f, 1.0f, true);
        doc.points->getProperties().setTransparency(c.transparency);
        const QImage image = draw(2.0f);
        EXPECT_TRUE(near(image.pixel(15, 15), c.r, c.g, c.b))
            << c.transparency << ": " << std::hex << image.pixel(15, 15);
    }
    setLook(doc.points, VertexSymbol::Cube, 6.0f, 1.0f, false);
    EXPECT_EQ(draw(2.0f).pixel(15, 15), overlayBackground);
}

TEST_F(SliceOverlay, SelectionMarkersInWidgetPixels)
{
    ModelItem* item = doc.addItem(doc.contours, doc.slice(0), {{10, 10}, {20, 10}, {30, 10}});
    const struct {
        std::string bits;
        bool circle, square, unselected;
    } cases[] = {
        {"101", true, true, false},
        {"010", false, false, true},
        {"000", false, false, false},
    };
    for (const auto& c : cases) {
        item->getSelection().setAll(false);
        SliceViewsStack::select(item, c.bits);
        // At zoom 1 the markers sit on X = x, Y = y; they keep their size at zoom 3.
        for (float zoom : {1.0f, 3.0f}) {
            const QImage image = draw(zoom);
            const auto at = [&](int x, int y, int dx, int dy) {
                return image.pixel(static_cast<int>((x + 0.5f) * zoom) + dx,
                                   static_cast<int>((y + 0.5f) * zoom) + dy);
            };
            SCOPED_TRACE(c.bits + " at zoom " + std::to_string(zoom));
            // Inside the yellow ring, and inside the white frame between the two outlines.
            EXPECT_EQ(near(at(10, 10, 0, 3), 255, 255, 0), c.circle);
            EXPECT_EQ(near(at(30, 10, 3, 3), 255, 255, 255), c.square);
            EXPECT_EQ(near(at(20, 10, 3, 3), 255, 255, 255), c.unselected);
            EXPECT_FALSE(near(at(20, 10, 0, 3), 255, 255, 0));
        }
    }
}

TEST_F(SliceOverlay, FollowsTheViewOrigin)
{
    doc.addItem(doc.contours, doc.slice(0), {{30, 30}, {40, 30}});
    const QImage image = draw(2.0f, QPoint(20, 20), QSize(64, 64));
    // (35, 30) - (20, 20) = (15, 10), at zoom 2 the centre (31, 21).
    EXPECT_TRUE(near(image.pixel(31, 21), 255, 0, 0));
}

// Items around the view's edges, each with selection markers: the ones whose glyphs, pens or
// markers reach into the view must be drawn as if nothing were left out.
class SliceOverlayEdges : public SliceOverlay {
protected:
    void SetUp() override
    {
        setLook(doc.points, VertexSymbol::Tetrahedron, 5.0f, 3.0f, true);
        doc.points->getProperties().setTransparency(255.0f);
        doc.contours->getItemProperties().setThickness(4.0f);
        int x = 0;
        for (int y : {0, 1, 2, 3, 5, 8, 13, 19, 26, 34, 43, 53, 63}) {
            doc.addItem(doc.points, doc.slice(0), {{x % 64, y}});
            doc.addItem(doc.contours, doc.slice(0),
                        {{y, x % 64}, {y + 1, x % 64}, {y, (x + 2) % 64}});
            x += 23;
        }
        for (int i = 0; i < doc.slice(0)->getNumItems(); ++i) {
            ModelItem* item = doc.slice(0)->getItem(i);
            SliceViewsStack::select(item, std::string(item->getVertices().size(), '1'));
        }
    }
};

TEST_F(SliceOverlayEdges, LeavingOutItemsBeyondTheViewChangesNoPixel)
{
    const struct {
        float zoom;
        QPoint origin;
    } views[] = {{4.0f, {20, 20}}, {4.0f, {0, 0}},   {2.0f, {30, 10}}, {8.0f, {25, 40}},
                 {0.5f, {0, 0}},   {1.0f, {40, 40}}, {3.0f, {-5, 50}}};
    for (const auto& v : views) {
        SCOPED_TRACE("zoom " + std::to_string(v.zoom) + " at " + std::to_string(v.origin.x()) +
                     ", " + std::to_string(v.origin.y()));
        const QImage culled = draw(v.zoom, v.origin, QSize(96, 80));
        EXPECT_EQ(culled, drawEveryItem(v.zoom, v.origin, QSize(96, 80)));
    }
}

TEST_F(SliceOverlayEdges, TheItemLayerShowsWhatDrawingOnTheTargetShows)
{
    // Opaque items: the same pixels; translucent point sets: within the rounding of one more
    // composition.
    for (float transparency : {255.0f, 100.0f}) {
        doc.points->getProperties().setTransparency(transparency);
        for (float zoom : {0.5f, 1.0f, 4.0f}) {
            SCOPED_TRACE("transparency " + std::to_string(transparency) + ", zoom " +
                         std::to_string(zoom));
            const QImage direct = draw(zoom, QPoint(5, 5), QSize(120, 100));
            const QImage layered = drawThroughLayer(zoom, QPoint(5, 5), QSize(120, 100));
            EXPECT_LE(largestChannelDifference(direct, layered), transparency == 255.0f ? 0 : 1);
        }
    }
}

// The canvas shown, over the pattern image: what it shows with its items against the items
// drawn straight onto what it shows without them.
class SliceOverlayShown : public SliceOverlayEdges {
protected:
    void SetUp() override
    {
        SliceOverlayEdges::SetUp();
        canvas.resize(120, 100);
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
        canvas.getImageProxy()->setSize(QSize(64, 64));
        canvas.getImageProxy()->addImage(&image);
        canvas.setBestFit(false, true);
        canvas.setSlice(doc.slice(0));
    }
    QImage grab(CanvasMode mode)
    {
        canvas.setCanvasMode(mode);
        return canvas.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
    }
    // The frame with items, and the image-only frame with the items drawn onto it.
    std::pair<QImage, QImage> shownAndExpected()
    {
        QImage expected = grab(CanvasModeImages);
        const QImage shown = grab(CanvasModeImagesAndItems);
        QPainter painter(&expected);
        painter.setTransform(canvas.imageTransform());
        canvas.drawItems(*doc.slice(0), painter);
        painter.end();
        return {shown, expected};
    }
    void moveItem(ModelItem* item, int dx, int dy)
    {
        Vertices<int> v = item->getVertices();
        Vertices<int> moved(2, 0, v.size(), 1);
        Vector<int> p(2);
        for (int i = 0; i < v.size(); ++i) {
            p[0] = v.vertex(i)[0] + dx;
            p[1] = v.vertex(i)[1] + dy;
            moved.appendVertex(p);
        }
        item->setVertices(moved);
    }

    Image image = testing::viewsPatternImage(64, 64, 8);
};

TEST_F(SliceOverlayShown, ShowsWhatDrawingOnTheFrameShows)
{
    for (float transparency : {255.0f, 100.0f}) {
        doc.points->getProperties().setTransparency(transparency);
        for (float zoom : {0.5f, 1.0f, 4.0f}) {
            SCOPED_TRACE("transparency " + std::to_string(transparency) + ", zoom " +
                         std::to_string(zoom));
            canvas.setZoomFactor(zoom);
            canvas.setViewOrigin(QPoint(5, 5));
            // Translucent ink is composed twice on the canvas (layer, then frame): one more
            // rounding.
            const auto [shown, expected] = shownAndExpected();
            EXPECT_LE(largestChannelDifference(shown, expected), transparency == 255.0f ? 1 : 2);
            EXPECT_NE(shown, grab(CanvasModeImages));
        }
    }
}

TEST_F(SliceOverlayShown, InkOfAnEarlierFrameGoesWhenItsItemsMoveOrTheCanvasResizes)
{
    canvas.setZoomFactor(2.0f);
    canvas.setViewOrigin(QPoint(0, 0));
    grab(CanvasModeImagesAndItems);
    for (int i = 0; i < doc.slice(0)->getNumItems(); ++i)
        moveItem(doc.slice(0)->getItem(i), 7, 3);
    {
        const auto [shown, expected] = shownAndExpected();
        EXPECT_LE(largestChannelDifference(shown, expected), 1);
    }
    canvas.resize(90, 130);
    {
        const auto [shown, expected] = shownAndExpected();
        ASSERT_EQ(shown.size(), QSize(90, 130));
        EXPECT_LE(largestChannelDifference(shown, expected), 1);
    }
    // No items left: the frame is the image alone.
    while (doc.slice(0)->getNumItems() > 0)
        delete doc.slice(0)->getItem(0);
    EXPECT_EQ(grab(CanvasModeImagesAndItems), grab(CanvasModeImages));
}

} // namespace
} // namespace voxira
