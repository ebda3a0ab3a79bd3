/*
 * Counts, for each slice of a stack, the items each model has on it. updateHeader gives column 0
 * to the slice name and one column to each model in stack order. updateContents then fills one row
 * per slice, so model m's count lands in column m + 1.
 */
#include "gui/windows/analysis/VxSliceAnalysisTable.h"

#include <vector>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/ModelProperties.h"
#include "core/stack/StackSlice.h"
#include "gui/windows/analysis/VxAnalysisTableFill.h"

namespace voxira {

VxSliceAnalysisTable::VxSliceAnalysisTable(QWidget* parent) : VxAnalysisTable(parent) {}

void VxSliceAnalysisTable::setStack(VxStack* stack)
{
    stack_ = stack;
    if (!stack) {
        empty();
        return;
    }
    clear();
    refill();
}

void VxSliceAnalysisTable::updateHeader()
{
    QStringList labels(QStringLiteral("Slice"));
    for (int m = 0; m < stack_->getNumModels(); ++m)
        labels << QString::fromStdString(stack_->getModel(m)->getName());
    setColumnCount(int(labels.size()));
    setHorizontalHeaderLabels(labels);
}

void VxSliceAnalysisTable::updateContents(VxAnalysisTableFill& fill)
{
    setRowCount(stack_->getNumSlices());
    for (int row = 0; row < stack_->getNumSlices(); ++row) {
        const StackSlice* slice = stack_->getSlice(row);
        std::vector<int> counts(stack_->getNumModels(), 0);
        for (int i = 0; i < slice->getNumItems(); ++i) {
            const ModelItem* item = slice->getItem(i);
            // Items whose model has no index in the stack (a negative result) are not counted.
            const int m = stack_->getModelIndex(item->getModel());
            if (m < 0) continue;
            const bool points =
                item->getModel()->getProperties().getPrimitive() == Primitive::Polypoint;
            // A point item adds its vertex count and any other item adds 1: a slice with two
            // contours of model 0 and a five-point item of model 1 reads 2 and 5.
            counts[m] += points ? item->getNumVertices() : 1;
        }
        fill.setCell(row, 0, QString::fromStdString(slice->getName()));
        for (int m = 0; m < int(counts.size()); ++m)
            fill.setCell(row, m + 1, counts[m]);
    }
}

} // namespace voxira
