#pragma once

#include <QPointer>

#include "gui/shell/VxStack.h"
#include "gui/windows/analysis/VxAnalysisTable.h"

namespace voxira {

class VxAnalysisTableFill;

// For every slice of a stack, the number of contours (points for a point model) of each
// model on it. Filled when the stack is set (again after each change, by the window).
class VxSliceAnalysisTable : public VxAnalysisTable {
    Q_OBJECT

public:
    explicit VxSliceAnalysisTable(QWidget* parent);

    void setStack(VxStack* stack);

private:
    void updateHeader() override;
    void updateContents(VxAnalysisTableFill& fill) override;

    QPointer<VxStack> stack_;
};

} // namespace voxira
