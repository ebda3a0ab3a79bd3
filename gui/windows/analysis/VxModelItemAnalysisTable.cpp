/*
 * Lists the items of one model of a stack: one row per contour for polygon and polyline models,
 * one row per point for point models. setStack stores the stack and forgets the model. setModel
 * then stores a model only while a stack is set, and refills. After that, updateHeader picks the
 * columns from the model's primitive and updateContents writes rows that match them. Items are
 * gathered by scanning every slice, so the rows follow slice order.
 */
#include "gui/windows/analysis/VxModelItemAnalysisTable.h"

#include "core/analysis/ModelItemGeometry.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/ModelProperties.h"
#include "core/stack/StackSlice.h"
#include "gui/windows/analysis/VxAnalysisTableFill.h"

namespace voxira {

VxModelItemAnalysisTable::VxModelItemAnalysisTable(QWidget* parent) : VxAnalysisTable(parent)
{
    // Only one rectangular block of cells can be selected at a time.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
}

void VxModelItemAnalysisTable::setStack(VxStack* stack)
{
    stack_ = stack;
    // The old model belongs to the old stack, so it is dropped until setModel names a model of the
    // new one.
    model_ = nullptr;
    if (stack)
        clear();
    else
        empty();
}

void VxModelItemAnalysisTable::setModel(Model* model)
{
    // Without a stack there are no slices to scan for items, so the model is dropped and the table
    // emptied.
    model_ = stack_ ? model : nullptr;
    if (!model_) {
        empty();
        return;
    }
    clear();
    refill();
}

void VxModelItemAnalysisTable::updateHeader()
{
    const QString linear = VxAnalysisTableFill::unitText(*stack_);
    const QString area = VxAnalysisTableFill::unitText(*stack_, QStringLiteral("^2"));
    const auto label = VxAnalysisTableFill::measureLabel;
    QStringList labels;
    // Polygons get 7 columns, polylines 6 (no Area) and points 4; any other primitive leaves 0
    // columns.
    switch (model_->getProperties().getPrimitive()) {
    case Primitive::Polygon:
        labels << QStringLiteral("Slice") << QStringLiteral("Vertices")
               << label(QStringLiteral("Length"), linear) << label(QStringLiteral("Area"), area)
               << label(QStringLiteral("AverageX"), linear)
               << label(QStringLiteral("AverageY"), linear) << label(QStringLiteral("Z"), linear);
        break;
    case Primitive::Polyline:
        labels << QStringLiteral("Slice") << QStringLiteral("Vertices")
               << label(QStringLiteral("Length"), linear)
               << label(QStringLiteral("AverageX"), linear)
               << label(QStringLiteral("AverageY"), linear) << label(QStringLiteral("Z"), linear);
        break;
    case Primitive::Polypoint:
        labels << QStringLiteral("Slice") << label(QStringLiteral("X"), linear)
               << label(QStringLiteral("Y"), linear) << label(QStringLiteral("Z"), linear);
        break;
    default:
        break;
    }
    setColumnCount(int(labels.size()));
    setHorizontalHeaderLabels(labels);
}

void VxModelItemAnalysisTable::updateContents(VxAnalysisTableFill& fill)
{
    switch (model_->getProperties().getPrimitive()) {
    case Primitive::Polygon:
        fillContourRows(fill, true);
        break;
    case Primitive::Polyline:
        fillContourRows(fill, false);
        break;
    case Primitive::Polypoint:
        fillPolypointRows(fill);
        break;
    default:
        // Matches the zero columns that updateHeader gives an unknown primitive.
        setRowCount(0);
        break;
    }
}

std::vector<ModelItem*> VxModelItemAnalysisTable::modelItems() const
{
    std::vector<ModelItem*> items;
    // Every item of every slice is tested, so the cost grows with all the items of the stack, not
    // just this model's.
    for (int s = 0; s < stack_->getNumSlices(); ++s) {
        StackSlice* slice = stack_->getSlice(s);
        for (int i = 0; i < slice->getNumItems(); ++i)
            if (slice->getItem(i)->getModel() == model_) items.push_back(slice->getItem(i));
    }
    return items;
}

void VxModelItemAnalysisTable::fillContourRows(VxAnalysisTableFill& fill, bool polygon)
{
    const std::vector<ModelItem*> items = modelItems();
    setRowCount(int(items.size()));
    for (int row = 0; row < int(items.size()); ++row) {
        ModelItem* item = items[row];
        // An item without vertices has no centre; it reads 0 like an empty model.
        double length = 0, area = 0, x = 0, y = 0;
        if (item->getNumVertices() > 0) {
            ModelItemGeometry geometry;
            geometry.setModelItem(item);
            geometry.compute();
            length = geometry.getLength();
            area = geometry.getArea();
            x = geometry.getCog()[0];
            y = geometry.getCog()[1];
        }
        // column advances after each cell. Without the Area column, a polyline's X, Y and Z land
        // at columns 3, 4 and 5, while a polygon's land at 4, 5 and 6, matching updateHeader.
        int column = 0;
        fill.setCell(row, column++, QString::fromStdString(item->getSlice()->getName()));
        fill.setCell(row, column++, item->getNumVertices());
        fill.setCell(row, column++, length);
        if (polygon) fill.setCell(row, column++, area);
        fill.setCell(row, column++, x);
        fill.setCell(row, column++, y);
        // Z is the slice's absolute position, not a value taken from the geometry.
        fill.setCell(row, column++, double(item->getSlice()->getAbsolutePosition()));
    }
}

void VxModelItemAnalysisTable::fillPolypointRows(VxAnalysisTableFill& fill)
{
    const std::vector<ModelItem*> items = modelItems();
    // One row per vertex: items with 3, 0 and 2 vertices give 5 rows, rows 0 to 2 from the first
    // item and rows 3 and 4 from the third.
    int numRows = 0;
    for (const ModelItem* item : items)
        numRows += item->getNumVertices();
    setRowCount(numRows);
    int row = 0;
    for (ModelItem* item : items) {
        // An item without vertices adds no rows and has no geometry to compute.
        if (item->getNumVertices() == 0) continue;
        ModelItemGeometry geometry;
        geometry.setModelItem(item);
        geometry.compute();
        const QString slice = QString::fromStdString(item->getSlice()->getName());
        const double z = item->getSlice()->getAbsolutePosition();
        // Each point's X and Y come from the computed shape; all points of one item share its
        // slice name and Z.
        const Vertices<double>& points = *geometry.getShape();
        for (int p = 0; p < points.size(); ++p, ++row) {
            fill.setCell(row, 0, slice);
            fill.setCell(row, 1, points.vertex(p)[0]);
            fill.setCell(row, 2, points.vertex(p)[1]);
            fill.setCell(row, 3, z);
        }
    }
}

} // namespace voxira
