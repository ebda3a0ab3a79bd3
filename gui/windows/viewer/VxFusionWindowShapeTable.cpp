/*
 * Fills a two-column, sortable, read-only table with one row per fusion painter. The painter
 * pointer is stored in the shape cell's UserRole data, so later lookups go from a cell back to its
 * shape painter and shape. Icons are plain colour swatches sized from the default font's line
 * spacing. Adding rows and updating icons turn sorting off so rows do not move while cells are
 * being set.
 */
#include "gui/windows/viewer/VxFusionWindowShapeTable.h"

#include <QHeaderView>
#include <QPainter>

namespace voxira {

namespace {

// Returns null when the cell carries no painter pointer; otherwise it returns the wrapped shape
// painter, which may itself be null.
ShapePainterGL<float>* shapePainterOf(const QTableWidgetItem* item)
{
    auto* painter = item->data(Qt::UserRole).value<VxFusionShapeViewerPainterGL*>();
    return painter ? painter->getPainter() : nullptr;
}

} // namespace

VxFusionWindowShapeTable::VxFusionWindowShapeTable(QWidget* parent)
    : QTableWidget(parent), iconSize(defaultIconSize())
{
    registerFusionShapeViewerPainterPointer();
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Shapes"), QStringLiteral("Stacks")});
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(true);
}

int VxFusionWindowShapeTable::defaultIconSize()
{
    // A 1×1 pixmap provides a painter with the default font without needing a widget; for example,
    // a line spacing of 17 gives 13-pixel icons.
    QPixmap pixmap(1, 1);
    QPainter painter(&pixmap);
    return painter.fontMetrics().lineSpacing() - 4;
}

QPixmap VxFusionWindowShapeTable::makeIcon(const ShapePainterAttributesGL& attributes) const
{
    QPixmap pixmap(iconSize, iconSize);
    QColor colour(Qt::black);
    // Attributes without a colour get a black swatch.
    if (const Vector<int>* c = attributes.getColor()) colour = QColor((*c)[0], (*c)[1], (*c)[2]);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // The outline lies on the last row and column of pixels, hence the size minus 1.
    painter.drawRect(0, 0, iconSize - 1, iconSize - 1);
    return pixmap;
}

void VxFusionWindowShapeTable::addShapePainter(VxFusionShapeViewerPainterGL* painter)
{
    // Sorting is switched off first: with it on, setItem could re-sort the new row before its
    // second cell is placed, putting that cell in another row.
    setSortingEnabled(false);
    ShapePainterGL<float>* shapePainter = painter->getPainter();
    auto* shapeItem = new QTableWidgetItem();
    if (shapePainter) {
        shapeItem->setData(Qt::DecorationRole, makeIcon(shapePainter->getAttributes()));
        if (const voxira::Shape<float>* shape = shapePainter->getShape())
            shapeItem->setText(QString::fromStdString(shape->name()));
    }
    shapeItem->setFlags(shapeItem->flags() & ~Qt::ItemIsEditable);
    // The pointer is stored in column 0 only, where shapePainterOf and getSelectedShapes look for
    // it.
    shapeItem->setData(Qt::UserRole, QVariant::fromValue(painter));
    auto* stackItem = new QTableWidgetItem(QString::fromStdString(painter->getStackName()));
    stackItem->setFlags(stackItem->flags() & ~Qt::ItemIsEditable);

    const int row = rowCount();
    setRowCount(row + 1);
    setItem(row, 0, shapeItem);
    setItem(row, 1, stackItem);
}

void VxFusionWindowShapeTable::removeAllRows()
{
    // Deletes every row and its items; the painters are not owned by the table and are left alone.
    setRowCount(0);
}

void VxFusionWindowShapeTable::updateIcon(QTableWidgetItem* item)
{
    setSortingEnabled(false);
    if (item && item->column() == 0) {
        if (ShapePainterGL<float>* shapePainter = shapePainterOf(item)) {
            item->setData(Qt::DecorationRole, makeIcon(shapePainter->getAttributes()));
            item->setSelected(true);
        }
    }
    // Turning sorting back on re-sorts the rows by the current sort column.
    setSortingEnabled(true);
}

std::vector<voxira::Shape<float>*> VxFusionWindowShapeTable::getSelectedShapes() const
{
    std::vector<voxira::Shape<float>*> shapes;
    // Only column-0 items are used, so a fully selected row yields its shape once. Rows whose
    // painter or shape is missing are skipped.
    for (const QTableWidgetItem* item : selectedItems())
        if (item->column() == 0)
            if (ShapePainterGL<float>* shapePainter = shapePainterOf(item))
                if (voxira::Shape<float>* shape = shapePainter->getShape()) shapes.push_back(shape);
    return shapes;
}

} // namespace voxira
