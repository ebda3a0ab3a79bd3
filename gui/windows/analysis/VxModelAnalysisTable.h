#pragma once

#include <QPointer>

#include "gui/shell/VxStack.h"
#include "gui/windows/analysis/VxAnalysisTable.h"

namespace voxira {

class VxAnalysisTableFill;

// The models of one primitive of a stack, one row each, measured in the stack's aligned 3-D
// frame. Filled once it has both a stack and a type, and whenever the stack is set again.
class VxModelAnalysisTable : public VxAnalysisTable {
    Q_OBJECT

public:
    // The type that lists no model.
    static constexpr int noType = 3;

    explicit VxModelAnalysisTable(QWidget* parent);

    // 0 closed surfaces (polygons), 1 open surfaces (polylines), 2 point clouds.
    void setType(const int& type);
    int getType() const { return type_; }
    void setStack(VxStack* stack);

private:
    void updateHeader() override;
    void updateContents(VxAnalysisTableFill& fill) override;

    QPointer<VxStack> stack_;
    int type_ = noType;
};

} // namespace voxira
