/*
 * Draws a slice in an OpenGL widget. paintGL resets raw pixel state, has the base canvas draw the
 * image, then paints the slice's model items with QPainter into an off-screen ARGB layer, which a
 * layer texture draws over the image. Each item's look merges its own properties over its model's.
 * Items whose padded bounding box misses the visible image area are skipped. layerInkInRuns_
 * records whether all ink in the layer lies in the runs the texture last drew, so the next render
 * can clear just those runs instead of the whole image.
 */
#include "gui/views/VxSliceWidgetCanvas.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPolygon>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/foundation/Exception.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"

namespace voxira {

namespace {

// Message of the ProgramError that getSlice throws when no slice is set.
const char* const noSliceMessage = "No slice in this canvas";

// The look of an item: its own values over its model's defaults. A value neither defines
// takes the default of a new model, so that drawing never fails.
struct ItemLook {
    QColor color{255, 0, 0};
    float thickness = 1.0f;
    float pointSize = 3.0f;
    int symbol = VertexSymbol::Sphere;
    bool filled = true;
    // A model with no primitive is drawn as a closed curve.
    int primitive = Primitive::Polygon;
    // 255 gives a fill opacity of 255 / 255 = 1.
    float transparency = 255.0f;
};

ItemLook itemLook(const ModelItem& item)
{
    ItemLook look;
    const Model* model = item.getModel();
    // Without a model, only the item's own values count.
    const ModelItemProperties values =
        model ? item.getProperties().merge(model->getItemProperties()) : item.getProperties();
    // The color needs at least three components. Each is clamped to 0..255 and alpha is opaque;
    // for example, (300, −5, 10) becomes (255, 0, 10).
    if (values.hasColor() && values.getColor().getSize() >= 3) {
        const Vector<int>& c = values.getColor();
        look.color = QColor(std::clamp(c[0], 0, 255), std::clamp(c[1], 0, 255),
                            std::clamp(c[2], 0, 255), 255);
    }
    if (values.hasThickness()) look.thickness = values.getThickness();
    if (values.hasPointSize()) look.pointSize = values.getPointSize();
    if (values.hasVertexSymbol()) look.symbol = values.getVertexSymbol();
    if (values.hasFilledIn()) look.filled = values.getFilledIn();
    // Primitive and transparency come only from the model, never from the item.
    if (model) {
        const ModelProperties& p = model->getProperties();
        if (p.hasPrimitive()) look.primitive = p.getPrimitive();
        if (p.hasTransparency()) look.transparency = p.getTransparency();
    }
    return look;
}

// A pen of the width in image pixels; below one, a line of one device pixel. Qt draws width 0
// as such a line too, but its OpenGL engine takes a far slower path for it.
void setItemPenWidth(QPen& pen, int width)
{
    // For example, width 0 gives a 1-device-pixel line at any zoom, while width 3 gives 3 image
    // pixels scaled by the transform.
    if (width < 1) {
        pen.setWidth(1);
        pen.setCosmetic(true);
    } else {
        pen.setWidth(width);
        pen.setCosmetic(false);
    }
}

QPolygon itemPolygon(const ModelItem& item)
{
    const Vertices<int>& v = item.getVertices();
    // Only the first two coordinates of each vertex are used.
    QPolygon polygon(v.size());
    for (int i = 0; i < v.size(); ++i)
        polygon.setPoint(i, v.vertex(i)[0], v.vertex(i)[1]);
    return polygon;
}

void drawCurve(const ModelItem& item, const ItemLook& look, float zoom, QPainter& painter)
{
    QPen pen(look.color);
    pen.setStyle(Qt::SolidLine);
    pen.setJoinStyle(Qt::RoundJoin);
    // For example, thickness 2 at zoom 0.25 gives 0.5, so a hairline is drawn; at zoom 1 it gives
    // 2 image pixels. A fractional thickness truncates, so 1.5 gives 1.
    setItemPenWidth(pen, look.thickness * zoom < 1.0f ? 0 : static_cast<int>(look.thickness));
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush); // a curve is never filled
    painter.setOpacity(1.0);
    const QPolygon polygon = itemPolygon(item);
    // A polyline leaves the outline open; anything else is drawn closed.
    if (look.primitive == Primitive::Polyline)
        painter.drawPolyline(polygon);
    else
        painter.drawPolygon(polygon, Qt::OddEvenFill);
}

void drawPointSet(const ModelItem& item, const ItemLook& look, float zoom, QPainter& painter)
{
    QPen pen(look.color);
    pen.setStyle(Qt::SolidLine);
    pen.setJoinStyle(Qt::MiterJoin);
    // Below zoom 1 the outlines shrink to hairlines. thin draws the dot and the crosshair.
    setItemPenWidth(pen, zoom >= 1.0f ? static_cast<int>(look.thickness) : 0);
    QPen thin(pen);
    setItemPenWidth(thin, 0);
    if (look.filled) {
        painter.setBrush(QBrush(look.color.darker(200), Qt::SolidPattern));
        // The painter opacity also dims the outline and crosshair of a filled point.
        painter.setOpacity(look.transparency / 255.0f);
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setOpacity(1.0);
    }

    // The square, diamond and triangle keep the area of the circle of radius s.
    const int s = static_cast<int>(look.pointSize);
    const int k = static_cast<int>(std::ceil(s * 1.7724538509055159));
    const int d = static_cast<int>(std::ceil(s * 1.2533141373155001));
    const int r = static_cast<int>(s * 1.5551203015562138);
    const int h = static_cast<int>(r * 0.8660254037844386);
    // The glyph is built once and moved to each vertex. The cube uses k and the sphere uses s
    // directly.
    QPolygon glyph;
    if (look.symbol == VertexSymbol::Diamond)
        glyph = QPolygon({QPoint(-d, 0), QPoint(0, d), QPoint(d, 0), QPoint(0, -d)});
    else if (look.symbol == VertexSymbol::Tetrahedron)
        glyph = QPolygon({QPoint(0, -r), QPoint(-h, r / 2), QPoint(h, r / 2)});

    const Vertices<int>& v = item.getVertices();
    for (int i = 0; i < v.size(); ++i) {
        const int x = v.vertex(i)[0];
        const int y = v.vertex(i)[1];
        switch (look.symbol) {
        case VertexSymbol::Cube:
            painter.setPen(pen);
            // k / 2 is integer division; for k = 6, the square spans x − 3 to x + 3.
            painter.drawRect(QRectF(x - k / 2, y - k / 2, k, k));
            break;
        case VertexSymbol::Diamond:
        case VertexSymbol::Tetrahedron:
            painter.setPen(pen);
            painter.drawPolygon(glyph.translated(x, y));
            break;
        case VertexSymbol::Sphere:
            painter.setPen(pen);
            painter.drawEllipse(QRectF(x - s, y - s, 2 * s, 2 * s));
            break;
        default: // Dot and unknown symbols: the vertex's own pixel
            painter.setPen(thin);
            painter.drawRect(QRectF(x - 0.5, y - 0.5, 1, 1));
            break;
        }
        // For example, s = 3 gives s / 2 = 1, a cross from x − 1 to x + 1. Unknown symbols get the
        // cross too; only Dot does not.
        if (look.symbol != VertexSymbol::Dot) {
            painter.setPen(thin);
            painter.drawLine(x - s / 2, y, x + s / 2, y);
            painter.drawLine(x, y - s / 2, x, y + s / 2);
        }
    }
}

// Pixel state that the raw image drawing relies on and that the painter of the previous
// frame may have changed.
void prepareRawDrawing(QOpenGLContext* context, int width, int height)
{
    QOpenGLFunctions* f = context->functions();
    f->glUseProgram(0);
    // A bound unpack buffer would make pixel uploads read from that buffer instead of from client
    // memory.
    f->glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    f->glActiveTexture(GL_TEXTURE0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_ALPHA_TEST);
    // Every colour channel is written and the viewport covers the whole surface in device pixels.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(0, 0, width, height);
    // These unpack settings are the GL defaults, so rows of client pixel data are read as packed
    // in memory.
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The pixel transfer is the identity, with scale 1, bias 0 and no colour map, so pixel values
    // reach the frame unchanged at zoom 1.
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    glPixelTransferi(GL_INDEX_SHIFT, 0);
    glPixelTransferi(GL_INDEX_OFFSET, 0);
    for (GLenum scale : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE})
        glPixelTransferf(scale, 1.0f);
    for (GLenum bias : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS})
        glPixelTransferf(bias, 0.0f);
    glPixelZoom(1.0f, 1.0f);
}

} // namespace

VxSliceWidgetCanvas::VxSliceWidgetCanvas(QWidget* parent) : VxImageWidgetCanvas(parent) {}

VxSliceWidgetCanvas::~VxSliceWidgetCanvas()
{
    // Frees the texture while the context may still exist.
    releaseLayerTexture();
}

void VxSliceWidgetCanvas::initializeGL()
{
    VxImageWidgetCanvas::initializeGL();
    // A new context each time the widget moves to another window: the old one takes the
    // layer's texture along.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
            &VxSliceWidgetCanvas::releaseLayerTexture, Qt::DirectConnection);
}

void VxSliceWidgetCanvas::releaseLayerTexture()
{
    // Without a context there is nothing to release.
    if (!context()) return;
    // Deleting GL objects needs the context current.
    makeCurrent();
    layerTexture_.release();
    doneCurrent();
    // Drops the link to the released context; initializeGL connects each new context anew.
    disconnect(context(), &QOpenGLContext::aboutToBeDestroyed, this,
               &VxSliceWidgetCanvas::releaseLayerTexture);
}

void VxSliceWidgetCanvas::clear()
{
    slice_ = nullptr;
    VxImageWidgetCanvas::clear();
}

void VxSliceWidgetCanvas::setSlice(StackSlice* slice)
{
    // Does not repaint; the pointer may be null.
    slice_ = slice;
}

StackSlice& VxSliceWidgetCanvas::getSlice()
{
    if (!slice_)
        throwError<ProgramError>("StackSlice& VxSliceWidgetCanvas::getSlice()", noSliceMessage);
    return *slice_;
}

const StackSlice& VxSliceWidgetCanvas::getSlice() const
{
    if (!slice_)
        throwError<ProgramError>("const StackSlice& VxSliceWidgetCanvas::getSlice() const",
                                 noSliceMessage);
    return *slice_;
}

// Qt applies the later translate to points first, so a point p maps to (p − origin + 0.5) × zoom ×
// aspect, the same formula drawSelectedVertices uses. For example, zoom 2 with origin (10, 20)
// maps vertex (13, 20) to (7, 1).
QTransform VxSliceWidgetCanvas::imageTransform() const
{
    const float zoom = getZoom();
    QTransform t;
    t.scale(zoom * getAspectFactorX(), zoom * getAspectFactorY());
    t.translate(0.5 - getOrigin().x(), 0.5 - getOrigin().y());
    return t;
}

void VxSliceWidgetCanvas::paintGL()
{
    const qreal ratio = devicePixelRatioF();
    // The viewport is in device pixels, so the logical size is scaled by the ratio.
    prepareRawDrawing(context(), static_cast<int>(width() * ratio),
                      static_cast<int>(height() * ratio));
    setupView();
    // Images and items are each drawn only in the canvas modes that include them.
    if (mode_ == CanvasModeImages || mode_ == CanvasModeImagesAndItems) drawImage();
    glMatrixMode(GL_MODELVIEW);
    if (slice_ && (mode_ == CanvasModeItems || mode_ == CanvasModeImagesAndItems))
        paintItems(*slice_);
}

void VxSliceWidgetCanvas::paintItems(const StackSlice& slice)
{
    // Renders into the layer image, then the texture draws it over the image.
    renderItemLayer(slice);
    layerTexture_.draw(itemLayer_);
    // Every pixel with ink lies in the runs just drawn.
    layerInkInRuns_ = true;
}

void VxSliceWidgetCanvas::drawItemLayer(const StackSlice& slice, QPainter& painter)
{
    renderItemLayer(slice);
    // The layer is not drawn through the texture here, so its last runs do not bound this ink, and
    // the next render clears the whole layer.
    layerInkInRuns_ = false;
    painter.save();
    // The layer already fills the widget at its device pixel ratio, so it is placed at the origin
    // without the current transform.
    painter.resetTransform();
    painter.drawImage(QPointF(0, 0), itemLayer_);
    painter.restore();
}

void VxSliceWidgetCanvas::renderItemLayer(const StackSlice& slice)
{
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
    // A new image has undefined contents, so a size change forces a full clear.
    if (itemLayer_.size() != pixels) {
        itemLayer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        layerInkInRuns_ = false;
    }
    // Lets a painter on the layer work in logical pixels.
    itemLayer_.setDevicePixelRatio(ratio);
    // Only the runs the texture last drew are set back to 0, which is transparent in premultiplied
    // ARGB.
    if (layerInkInRuns_) {
        for (const QRect& run : layerTexture_.lastRuns())
            for (int y = run.top(); y <= run.bottom(); ++y)
                std::fill_n(reinterpret_cast<QRgb*>(itemLayer_.scanLine(y)) + run.left(),
                            run.width(), QRgb(0));
    } else {
        itemLayer_.fill(Qt::transparent);
    }
    QPainter layer(&itemLayer_);
    // The items are drawn in image coordinates.
    layer.setTransform(imageTransform());
    drawItems(slice, layer);
    layer.end();
}

void VxSliceWidgetCanvas::drawItems(const StackSlice& slice, QPainter& painter)
{
    const QRectF view = visibleImageRect();
    // Items are drawn in slice order, so later ones cover earlier ones.
    for (int i = 0; i < slice.getNumItems(); ++i) {
        const ModelItem& item = *slice.getItem(i);
        if (mayShow(item, view)) drawItem(item, painter);
    }
}

QRectF VxSliceWidgetCanvas::visibleImageRect() const
{
    // The widget rectangle is mapped back into image coordinates.
    return imageTransform().inverted().mapRect(QRectF(0, 0, width(), height()));
}

bool VxSliceWidgetCanvas::mayShow(const ModelItem& item, const QRectF& view) const
{
    const Vertices<int>& v = item.getVertices();
    // An item without two coordinates has no box and is always drawn.
    if (v.size() == 0 || v.dimension() < 2) return true;
    int left = v.vertex(0)[0], right = left, top = v.vertex(0)[1], bottom = top;
    for (int i = 1; i < v.size(); ++i) {
        const Vector<int>& p = v.vertex(i);
        left = std::min(left, p[0]);
        right = std::max(right, p[0]);
        top = std::min(top, p[1]);
        bottom = std::max(bottom, p[1]);
    }
    // What may reach beyond the vertices: a point glyph (at most 1.6 times the point size),
    // half the pen, and the selection markers (4 widget pixels and their pen), with room to
    // spare for rounding.
    const ItemLook look = itemLook(item);
    // The clamps keep a zero zoom or aspect from dividing by zero.
    const float zoom = std::max(getZoom(), 1e-6f);
    const float scale = zoom * std::min(getAspectFactorX(), getAspectFactorY());
    // For example, point size 3, thickness 1 and scale 2 give 6 + 1 + 2 + 4 = 13 image pixels.
    const double margin = 2.0 * std::max(look.pointSize, 0.0f) +
                          std::max(look.thickness, 0.0f) + 2.0 + 8.0 / std::max(scale, 1e-6f);
    return QRectF(QPointF(left, top), QPointF(right, bottom))
        .adjusted(-margin, -margin, margin, margin)
        .intersects(view);
}

void VxSliceWidgetCanvas::drawItem(const ModelItem& item, QPainter& painter)
{
    // Each item sets up its own pen, brush and opacity; nothing carries over.
    painter.save();
    const ItemLook look = itemLook(item);
    // Polypoint models draw point glyphs; every other primitive draws a curve.
    if (look.primitive == Primitive::Polypoint)
        drawPointSet(item, look, getZoom(), painter);
    else
        drawCurve(item, look, getZoom(), painter);
    drawSelectedVertices(item, painter);
    painter.restore();
}

void VxSliceWidgetCanvas::drawSelectedVertices(const ModelItem& item, QPainter& painter)
{
    const VertexSelection& selection = item.getSelection();
    const Vertices<int>& v = item.getVertices();
    // Selection entries beyond the last vertex are ignored.
    const int count = std::min(selection.getSize(), v.size());
    const float zoom = getZoom();
    const float sx = zoom * getAspectFactorX();
    const float sy = zoom * getAspectFactorY();
    const QPoint& origin = getOrigin();

    painter.save();
    painter.resetTransform(); // widget pixels, whatever the zoom
    painter.setPen(QPen(Qt::black));
    for (int i = 0; i < count; ++i) {
        if (!selection.isSelected(i)) continue;
        // This is the same mapping as imageTransform, done by hand because the markers are drawn
        // in widget pixels.
        const int X = static_cast<int>(std::floor((v.vertex(i)[0] - origin.x() + 0.5f) * sx));
        const int Y = static_cast<int>(std::floor((v.vertex(i)[1] - origin.y() + 0.5f) * sy));
        // The first vertex gets a yellow ring with a small centre circle; the others get a white
        // square with two black frames.
        if (i == 0) {
            painter.setBrush(QBrush(Qt::yellow, Qt::SolidPattern));
            painter.drawEllipse(QRect(QPoint(X - 4, Y - 4), QPoint(X + 4, Y + 4)));
            painter.drawEllipse(QRect(QPoint(X - 1, Y - 1), QPoint(X + 1, Y + 1)));
        } else {
            // QRect built from two points includes both corners, so this fill is 6 × 6 pixels and
            // the outer frame spans 7 pixels.
            painter.fillRect(QRect(QPoint(X - 2, Y - 2), QPoint(X + 3, Y + 3)), Qt::white);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRect(QPoint(X - 3, Y - 3), QPoint(X + 3, Y + 3)));
            painter.drawRect(QRect(QPoint(X - 1, Y - 1), QPoint(X + 1, Y + 1)));
        }
    }
    painter.restore();
}

} // namespace voxira
