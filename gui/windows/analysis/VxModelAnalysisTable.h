#pragma once

#include <QPointer>

#include "gui/shell/VxStack.h"
#include "gui/shell/VxTableWidget.h"

namespace voxira {

class VxAnalysisTableFill;

// The models of one primitive of a stack, one row each, measured in the stack's aligned 3-D
// frame. Filled once it has both a stack and a type; it follows no later change of the stack.
class VxModelAnalysisTable : public VxTableWidget {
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
    void refill();
    void updateHeader();
    void updateContents(VxAnalysisTableFill& fill);

    QPointer<VxStack> stack_;
    int type_ = noType;
};

} // namespace voxira
