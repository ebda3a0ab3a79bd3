/*
 * Draws model items through Qt's painter in canvas coordinates. drawItem resolves an item's
 * display values, maps its vertices from slice pixels through a private copy of the converter,
 * installs the offset and angle transform, draws by the model's primitive, and then marks the
 * selected vertices. setConverter, setOffset and setAngle must be called before drawItem, which
 * reads the copied rectangles and the stored offset and angle. The helpers turn colour vectors and
 * slice lengths into Qt colours and pixel widths.
 */
#include "gui/windows/registration/VxCanvasPainter.h"

#include <QPen>
#include <QPolygon>
#include <QRect>

#include <algorithm>
#include <cmath>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/ModelItemProperties.h"
#include "core/stack/ModelProperties.h"
#include "gui/windows/registration/VxWMConverter.h"

namespace voxira {

namespace {

// Side of the square, and half-diagonal of the diamond, of the same area as a disc of radius 1.
constexpr double squareSideForUnitDisc = 1.7724538509055159;
constexpr double diamondHalfForUnitDisc = 1.2533141373155001;

// The item's own values over its model's defaults, with the program's defaults for what
// neither defines.
ModelItemProperties displayValues(const ModelItem& item)
{
    ModelItemProperties defaults;
    defaults.defineAll();
    // Without a model, the program's defaults alone fill what the item leaves undefined.
    if (const Model* model = item.getModel()) defaults.assignDefined(model->getItemProperties());
    return item.getProperties().merge(defaults);
}

QColor itemColor(const Vector<int>& color)
{
    // Missing components become 0 and out-of-range ones are clamped, so the vector {300, -5} gives
    // the colour (255, 0, 0); alpha is always opaque.
    auto component = [&](int i) { return i < color.getSize() ? std::clamp(color[i], 0, 255) : 0; };
    return QColor(component(0), component(1), component(2), 255);
}

// Canvas length of a slice length, truncated first and never below 1 pixel.
int canvasLength(const WMConverter& converter, float length)
{
    // Negative lengths count as 0. For example, 2.7 truncates to 2, and a converter result of 0.8
    // would truncate to 0 and then be raised to 1.
    const int whole = std::max(0, static_cast<int>(length));
    return std::max(1, static_cast<int>(converter.worldToModelLength(whole)));
}

} // namespace

VxCanvasPainter::VxCanvasPainter(QPaintDevice* device)
    : QPainter(device), converter_(std::make_unique<VxWMConverter>())
{
}

VxCanvasPainter::~VxCanvasPainter()
{
    converter_.reset();
    if (isActive()) end();
}

void VxCanvasPainter::setConverter(const WMConverter& converter)
{
    // Only the rectangles are copied, so the caller's converter need not outlive this painter.
    converter_->setWorld(converter.getWorldX(), converter.getWorldY(), converter.getWorldWidth(),
                         converter.getWorldHeight());
    converter_->setModel(converter.getModelX(), converter.getModelY(), converter.getModelWidth(),
                         converter.getModelHeight());
}

void VxCanvasPainter::setOffset(const QPoint& offset)
{
    offsetX_ = offset.x();
    offsetY_ = offset.y();
}

void VxCanvasPainter::setAngle(float degrees)
{
    angle_ = degrees;
}

void VxCanvasPainter::setItemTransform()
{
    // The transformation is rebuilt from the identity on each call, so transforms from earlier
    // items do not stack.
    resetTransform();
    if (angle_ == 0.0f) {
        if (offsetX_ != 0 || offsetY_ != 0) translate(offsetX_, offsetY_);
        return;
    }
    // The centre uses QRect's inclusive right and bottom edges: a 200×100 model rectangle at the
    // origin gives (99, 49).
    const QRect model = converter_->getModel();
    const int cx = (model.left() + model.right()) / 2;
    const int cy = (model.top() + model.bottom()) / 2;
    // Qt composes these so that a point p ends up at offset + c + R(p − c): the item turns about
    // the image centre and then moves by the offset.
    translate(offsetX_, offsetY_);
    translate(cx, cy);
    rotate(angle_);
    translate(-cx, -cy);
}

void VxCanvasPainter::drawItem(const ModelItem& item)
{
    const ModelItemProperties values = displayValues(item);
    const QColor color = itemColor(values.getColor());
    // The point size serves as the symbol radius in canvas pixels.
    const int radius = canvasLength(*converter_, values.getPointSize());
    const int lineWidth = canvasLength(*converter_, values.getThickness());

    const Vertices<int>& vertices = item.getVertices();
    const int n = vertices.size();
    // Vertices are converted before the transform is set, so the offset and turn apply on top of
    // the world-to-canvas mapping.
    QPolygon points(n);
    for (int i = 0; i < n; ++i) {
        const Vector<int>& v = vertices.vertex(i);
        points[i] = QPoint(converter_->worldToModelX(v[0]), converter_->worldToModelY(v[1]));
    }

    QPen pen(QBrush(color, Qt::SolidPattern), lineWidth, Qt::SolidLine, Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    setPen(pen);
    setItemTransform();

    const Model* model = item.getModel();
    // Without a model, or without a primitive on it, nothing is drawn here apart from the
    // selection marks below.
    const int primitive = model && model->getProperties().hasPrimitive()
                              ? model->getProperties().getPrimitive()
                              : Primitive::Unknown;
    if (primitive == Primitive::Polygon) {
        setBrush(Qt::NoBrush);
        // Outlines are never filled, whatever the filled-in value says.
        if (n > 0) drawPolygon(points, Qt::OddEvenFill);
    } else if (primitive == Primitive::Polyline) {
        setBrush(Qt::NoBrush);
        if (n > 0) drawPolyline(points);
    } else if (primitive == Primitive::Polypoint) {
        if (values.getFilledIn())
            setBrush(QBrush(color, Qt::SolidPattern));
        else
            setBrush(Qt::NoBrush);
        const int symbol = values.getVertexSymbol();
        // For radius 4: side = 7, half = 5, t = ceil(3.46) = 4 and u = 2.
        const int side = static_cast<int>(radius * squareSideForUnitDisc);
        const int half = static_cast<int>(radius * diamondHalfForUnitDisc);
        // With these values the triangle's three corners lie at distance radius from the vertex,
        // 120° apart, with one corner straight up.
        const int t = static_cast<int>(std::ceil(radius * 0.8660254037844386));
        const int u = static_cast<int>(std::ceil(radius * 0.5));
        for (const QPoint& p : std::as_const(points)) {
            if (symbol == VertexSymbol::Cube) {
                // A rectangle from (0,0) to (side−1, side−1) is exactly side pixels wide, because
                // QRect corners are inclusive.
                QRect square(QPoint(0, 0), QPoint(side - 1, side - 1));
                square.moveCenter(p);
                drawRect(square);
            } else if (symbol == VertexSymbol::Diamond) {
                QPolygon diamond(
                    {QPoint(-half, 0), QPoint(0, -half), QPoint(half, 0), QPoint(0, half)});
                drawPolygon(diamond.translated(p));
            } else if (symbol == VertexSymbol::Tetrahedron) {
                QPolygon triangle({QPoint(t, u), QPoint(-t, u), QPoint(0, -radius)});
                drawPolygon(triangle.translated(p));
            } else {
                // The corners (0,0) and (2r,2r) give a box 2r+1 pixels across, so moveCenter can
                // put the vertex on its middle pixel.
                QRect disc(QPoint(0, 0), QPoint(2 * radius, 2 * radius));
                disc.moveCenter(p);
                drawEllipse(disc);
            }
        }
    }

    // The marks use their own pen and brush; the item transform stays set, so the marks move and
    // turn with the item.
    setPen(QPen(QBrush(Qt::black, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::SquareCap,
                Qt::BevelJoin));
    setBrush(QBrush(Qt::white, Qt::SolidPattern));
    const VertexSelection& selection = item.getSelection();
    // A selection shorter or longer than the vertex list is tolerated: only indices present in
    // both are visited.
    const int marked = std::min(n, selection.getSize());
    for (int i = 0; i < marked; ++i) {
        if (!selection.isSelected(i)) continue;
        const QPoint& p = points[i];
        // This draws a 7×7 outer square and a 3×3 inner square on each selected vertex.
        drawRect(QRect(QPoint(p.x() - 3, p.y() - 3), QPoint(p.x() + 3, p.y() + 3)));
        drawRect(QRect(QPoint(p.x() - 1, p.y() - 1), QPoint(p.x() + 1, p.y() + 1)));
    }
}

} // namespace voxira
