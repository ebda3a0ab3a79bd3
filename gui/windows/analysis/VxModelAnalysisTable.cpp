/*
 * Lists the models of one primitive type of a stack, one row each, with their vertex count and
 * centre and, depending on the type, their contour count, area and volume. setStack refills only
 * when there is a stack and a type other than noType, while setType refills whenever a stack is
 * set. During a refill, updateHeader fixes the columns from the type, and updateContents fills one
 * row per matching model. The column layout built by the header decides which cells the rows
 * write.
 */
#include "gui/windows/analysis/VxModelAnalysisTable.h"

#include "core/analysis/ModelGeometry.h"
#include "core/stack/Model.h"
#include "core/stack/ModelProperties.h"
#include "gui/windows/analysis/VxAnalysisTableFill.h"

namespace voxira {

VxModelAnalysisTable::VxModelAnalysisTable(QWidget* parent) : VxAnalysisTable(parent) {}

void VxModelAnalysisTable::setType(const int& type)
{
    type_ = type;
    clear();
    if (stack_) refill();
}

void VxModelAnalysisTable::setStack(VxStack* stack)
{
    stack_ = stack;
    clear();
    if (stack_ && type_ != noType) refill();
}

void VxModelAnalysisTable::updateHeader()
{
    const QString linear = VxAnalysisTableFill::unitText(*stack_);
    const auto label = VxAnalysisTableFill::measureLabel;
    QStringList labels;
    // The five base columns are shared by polygons, polylines and point clouds; a type outside
    // that range gets no columns. A polyline, for example, ends with 7 columns: these five, then
    // Contours and Area.
    if (type_ >= Primitive::Polygon && type_ <= Primitive::Polypoint)
        labels << QStringLiteral("Model") << QStringLiteral("Vertices")
               << label(QStringLiteral("AverageX"), linear)
               << label(QStringLiteral("AverageY"), linear)
               << label(QStringLiteral("AverageZ"), linear);
    if (type_ == Primitive::Polygon || type_ == Primitive::Polyline)
        labels << QStringLiteral("Contours")
               << label(QStringLiteral("Area"),
                        VxAnalysisTableFill::unitText(*stack_, QStringLiteral("^2")));
    if (type_ == Primitive::Polygon)
        labels << label(QStringLiteral("Volume"),
                        VxAnalysisTableFill::unitText(*stack_, QStringLiteral("^3")));
    setColumnCount(int(labels.size()));
    setHorizontalHeaderLabels(labels);
}

void VxModelAnalysisTable::updateContents(VxAnalysisTableFill& fill)
{
    std::vector<Model*> models;
    // With no columns, as for noType, no model is collected and the row count drops to 0.
    if (columnCount() > 0)
        for (int m = 0; m < stack_->getNumModels(); ++m)
            if (stack_->getModel(m)->getProperties().getPrimitive() == type_)
                models.push_back(stack_->getModel(m));
    setRowCount(int(models.size()));
    for (int row = 0; row < int(models.size()); ++row) {
        ModelGeometry geometry;
        geometry.setModel(models[row]);
        geometry.compute();
        fill.setCell(row, 0, QString::fromStdString(models[row]->getName()));
        fill.setCell(row, 1, geometry.getNumVertices());
        for (int axis = 0; axis < 3; ++axis)
            fill.setCell(row, 2 + axis, geometry.getCog()[axis]);
        // Point clouds stop after column 4, matching their five header columns.
        if (type_ == Primitive::Polypoint) continue;
        fill.setCell(row, 5, geometry.getNumItems());
        fill.setAvailableCell(row, 6, geometry.getArea());
        if (type_ == Primitive::Polygon) fill.setAvailableCell(row, 7, geometry.getVolume());
    }
}

} // namespace voxira
