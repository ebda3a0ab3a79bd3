#pragma once

#include <QPointer>

#include <vector>

#include "gui/shell/VxStack.h"
#include "gui/windows/analysis/VxAnalysisTable.h"

namespace voxira {

class Model;
class ModelItem;
class VxAnalysisTableFill;

// The items of one model of a stack, one row per contour (per point for a point model), with
// their size and position in their slice's calibrated units. Filled when a model is set
// (again after each change, by the window).
class VxModelItemAnalysisTable : public VxAnalysisTable {
    Q_OBJECT

public:
    explicit VxModelItemAnalysisTable(QWidget* parent);

    // Stores the stack and clears the cells and labels; the row and column counts stay.
    // A null stack empties the table.
    void setStack(VxStack* stack);
    // Stores the model, a model of the stored stack, and fills the table from the stack's
    // current items. A null model empties the table.
    // Not QTableWidget's setModel, which is private there and stays so.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Woverloaded-virtual"
#endif
    void setModel(Model* model);
#ifdef __clang__
#pragma clang diagnostic pop
#endif

private:
    void updateHeader() override;
    void updateContents(VxAnalysisTableFill& fill) override;
    void fillContourRows(VxAnalysisTableFill& fill, bool polygon);
    void fillPolypointRows(VxAnalysisTableFill& fill);
    // The items of the model in stack order: slice by slice, in each slice's order.
    std::vector<ModelItem*> modelItems() const;

    QPointer<VxStack> stack_;
    Model* model_ = nullptr;
};

} // namespace voxira
