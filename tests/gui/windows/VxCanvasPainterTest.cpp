/*
 * These tests check VxCanvasPainter, which draws one ModelItem onto a 120 by 120 white RGB image
 * through a VxWMConverter that maps world coordinates onto canvas pixels. Each test builds a
 * one-item scene in a red colour, picks a square converter, draws through canvasPainterDraw and
 * then measures the bounding box of every non-white pixel. They cover lengths that round down to
 * nothing, the outlines of the vertex symbols, the marks on selected vertices and the rotation set
 * for a non-zero angle. The last test checks the pen, brush and transform left on the painter
 * after it draws an item with no vertices.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTransform>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/ModelItemProperties.h"
#include "core/stack/ModelProperties.h"
#include "gui/windows/registration/VxCanvasPainter.h"
#include "gui/windows/registration/VxWMConverter.h"

namespace voxira {
namespace {

// Copies the listed values, in order, into a Vector<int> of exactly that length; the size is cast
// because the Vector constructor takes an int count.
Vector<int> canvasPainterVector(std::initializer_list<int> values)
{
    Vector<int> v(static_cast<int>(values.size()));
    int i = 0;
    for (int value : values)
        v[i++] = value;
    return v;
}

// A model of the primitive with one item holding the vertices (world coordinates).
struct CanvasPainterScene {
    Model model;
    ModelItem item;

    // The primitive is set on the model and the item is linked to it before any vertex is
    // appended; every vertex is a two-element world point, and the red colour is what the pixel
    // checks look for.
    CanvasPainterScene(int primitive, std::initializer_list<std::pair<int, int>> vertices)
    {
        model.getProperties().setPrimitive(primitive);
        item.setModel(&model);
        for (const auto& [x, y] : vertices)
            item.appendVertex(canvasPainterVector({x, y}));
        item.getProperties().setColor(canvasPainterVector({255, 0, 0}));
    }
};

// Both rectangles start at the origin, so only the ratio of the two sizes matters: 1000 over 100
// gives the tenth scale, and equal sizes give the identity.
VxWMConverter canvasPainterConverter(int world, int model)
{
    VxWMConverter converter;
    converter.setWorld(0, 0, world, world);
    converter.setModel(0, 0, model, model);
    return converter;
}

// The painter lives in an inner scope so that it is destroyed, ending the painting, before the
// image is returned; the transform is copied out while the painter is still alive.
QImage canvasPainterDraw(const ModelItem& item, const WMConverter& converter,
                         QPoint offset = QPoint(), float angle = 0.0f, QTransform* left = nullptr)
{
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        VxCanvasPainter painter(&image);
        painter.setConverter(converter);
        painter.setOffset(offset);
        painter.setAngle(angle);
        painter.drawItem(item);
        if (left) *left = painter.transform();
    }
    return image;
}

// The bounding rectangle of the pixels that are not white.
QRect canvasPainterInk(const QImage& image)
{
    // Uniting an empty rectangle with a 1 by 1 rectangle gives that rectangle, so the box grows
    // from the first inked pixel, and an image with no ink returns an empty QRect.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) box = box.united(QRect(x, y, 1, 1));
    return box;
}

// The model rectangle is given as corner plus size and comes back in corner form: 3 + 10 - 1 = 12
// and 4 + 20 - 1 = 23.
TEST(VxWMConverter, ModelRectangleInCornerForm)
{
    VxWMConverter converter;
    converter.setModel(3, 4, 10, 20);
    EXPECT_EQ(converter.getModel(), QRect(QPoint(3, 4), QPoint(12, 23)));
}

// Any length that would convert to zero is clamped, so the dot keeps a radius of 1 pixel and the
// line a thickness of 1 pixel.
TEST(VxCanvasPainter, LengthsThatConvertToNothingStillDrawOnePixel)
{
    // Point size 3 and thickness 2 over a tenth of the size give 0 canvas pixels.
    const VxWMConverter tenth = canvasPainterConverter(1000, 100);
    CanvasPainterScene points(Primitive::Polypoint, {{500, 500}});
    points.item.getProperties().setPointSize(3.0f);
    points.item.getProperties().setVertexSymbol(VertexSymbol::Dot);
    const QRect disc = canvasPainterInk(canvasPainterDraw(points.item, tenth));
    ASSERT_FALSE(disc.isEmpty());
    EXPECT_LE(disc.width(), 4); // radius 1
    EXPECT_GE(disc.width(), 3);

    CanvasPainterScene line(Primitive::Polyline, {{100, 500}, {900, 500}});
    line.item.getProperties().setThickness(2.0f);
    const QRect stroke = canvasPainterInk(canvasPainterDraw(line.item, tenth));
    ASSERT_FALSE(stroke.isEmpty());
    EXPECT_EQ(stroke.height(), 1);
    // The stroke spans the two converted end points inclusively, hence the added pixel.
    EXPECT_EQ(stroke.width(), tenth.worldToModelX(900) - tenth.worldToModelX(100) + 1);
}

// Dot, Sphere, Unknown and a plain 17 must all give pixel-identical images; the first image is
// kept and every later one is compared with it.
TEST(VxCanvasPainter, DotSphereAndUnknownSymbolsDrawTheSameCircle)
{
    const VxWMConverter identity = canvasPainterConverter(120, 120);
    QImage first;
    for (int symbol :
         {int(VertexSymbol::Dot), int(VertexSymbol::Sphere), int(VertexSymbol::Unknown), 17}) {
        SCOPED_TRACE(symbol);
        CanvasPainterScene scene(Primitive::Polypoint, {{60, 60}});
        scene.item.getProperties().setPointSize(5.0f);
        scene.item.getProperties().setVertexSymbol(symbol);
        scene.item.getProperties().setFilledIn(true);
        const QImage image = canvasPainterDraw(scene.item, identity);
        const QRect ink = canvasPainterInk(image);
        // A radius of 5 gives a diameter of 11, and the pen may add one more pixel.
        EXPECT_GE(ink.width(), 2 * 5 + 1);
        EXPECT_LE(ink.width(), 2 * 5 + 2);
        EXPECT_EQ(ink.width(), ink.height());
        EXPECT_EQ(image.pixel(60, 60), qRgb(255, 0, 0)); // filled in
        if (first.isNull())
            first = image;
        else
            EXPECT_EQ(image, first);
    }
}

TEST(VxCanvasPainter, SymbolsKeepTheAreaOfTheDisc)
{
    const VxWMConverter identity = canvasPainterConverter(120, 120);
    struct Case {
        int symbol;
        int width; // of the drawn outline, pen included
        int height;
    };
    // r = 10: square side 17, diamond half-diagonal 12, triangle half-base 9 and height 15.
    const Case cases[] = {{VertexSymbol::Cube, 18, 18},
                          {VertexSymbol::Diamond, 25, 25},
                          {VertexSymbol::Tetrahedron, 19, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        CanvasPainterScene scene(Primitive::Polypoint, {{60, 60}});
        scene.item.getProperties().setPointSize(10.0f);
        scene.item.getProperties().setVertexSymbol(c.symbol);
        const QRect ink = canvasPainterInk(canvasPainterDraw(scene.item, identity));
        EXPECT_NEAR(ink.width(), c.width, 1);
        EXPECT_NEAR(ink.height(), c.height, 1);
    }
}

// Only the middle vertex at (60, 60) is selected; scanning left from its centre the pixels go
// white, black, white, black, which gives two one-pixel borders.
TEST(VxCanvasPainter, SelectedVerticesGetNestedSquares)
{
    const VxWMConverter identity = canvasPainterConverter(120, 120);
    CanvasPainterScene scene(Primitive::Polyline, {{30, 30}, {60, 60}, {90, 30}});
    scene.item.getSelection().select(true, 1, true);
    const QImage image = canvasPainterDraw(scene.item, identity);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(image.pixel(60, 60), white);           // inside the inner square
    EXPECT_EQ(image.pixel(59, 60), black);           // inner border
    EXPECT_EQ(image.pixel(58, 60), white);           // between the borders
    EXPECT_EQ(image.pixel(57, 60), black);           // outer border
    EXPECT_EQ(image.pixel(30, 30), qRgb(255, 0, 0)); // an unselected vertex has no mark
    // Three pixels left of an unselected vertex, where a selected one would have its outer border,
    // no black is drawn.
    EXPECT_NE(image.pixel(27, 30), black);
}

// With a world of 101 and a model of 101, the centre of the canvas image is (50, 50); the offset
// (7, 3) is added after the turn.
TEST(VxCanvasPainter, TurnsAboutTheCentreOfTheCanvasImageOnlyForANonZeroAngle)
{
    const VxWMConverter converter = canvasPainterConverter(101, 101); // centre (50, 50)
    CanvasPainterScene scene(Primitive::Polyline, {{50, 50}, {90, 50}});
    const QPoint offset(7, 3);

    QTransform none;
    canvasPainterDraw(scene.item, converter, offset, 0.0f, &none);
    // An angle of exactly zero gives a pure translation, so the origin lands on the offset.
    EXPECT_FALSE(none.isRotating());
    EXPECT_EQ(none.map(QPointF(0, 0)), QPointF(7, 3));

    QTransform small;
    // Even 0.05 degrees sets a rotation; the centre maps only by the offset to (57, 53), and the
    // vertex right of it moves down the screen.
    canvasPainterDraw(scene.item, converter, offset, 0.05f, &small);
    EXPECT_TRUE(small.isRotating());
    const QPointF centre = small.map(QPointF(50, 50));
    EXPECT_NEAR(centre.x(), 57.0, 1e-9);
    EXPECT_NEAR(centre.y(), 53.0, 1e-9);
    EXPECT_GT(small.map(QPointF(90, 50)).y(), 53.0); // clockwise on the screen

    // A quarter turn takes the vertex right of the centre below it.
    const QImage turned = canvasPainterDraw(scene.item, converter, QPoint(), 90.0f);
    // After a quarter turn the segment from (50, 50) to (90, 50) becomes the column x = 50 from y
    // = 50 to 90, which is 41 pixels tall.
    EXPECT_EQ(canvasPainterInk(turned), QRect(50, 50, 1, 41));
}

// An item with no vertices draws nothing, but the painter still ends with a black pen, a white
// brush and the offset translation set.
TEST(VxCanvasPainter, ItemWithoutVerticesLeavesTheSelectionPenSet)
{
    Model model;
    model.getProperties().setPrimitive(Primitive::Polygon);
    ModelItem item;
    item.setModel(&model);
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    VxCanvasPainter painter(&image);
    painter.setConverter(canvasPainterConverter(20, 20));
    painter.setOffset(QPoint(2, 2));
    painter.drawItem(item);
    EXPECT_EQ(painter.pen().color(), QColor(Qt::black));
    EXPECT_EQ(painter.brush().color(), QColor(Qt::white));
    EXPECT_EQ(painter.transform().map(QPointF(0, 0)), QPointF(2, 2));
    // The painter is ended before the image is scanned, because it is still active outside a scope
    // here.
    painter.end();
    EXPECT_TRUE(canvasPainterInk(image).isEmpty());
}

} // namespace
} // namespace voxira
