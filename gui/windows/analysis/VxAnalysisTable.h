#pragma once

#include "gui/shell/VxTableWidget.h"

namespace voxira {

class VxAnalysisTableFill;

// Base of the analysis tables: each fills itself in one pass from what it was given (labels,
// then rows); the window gives it the stack again after a change.
class VxAnalysisTable : public VxTableWidget {
    Q_OBJECT

public:
    explicit VxAnalysisTable(QWidget* parent);

protected:
    // Writes the labels, then the rows, then shades every other row, all under one fill.
    void refill();
    // Clears the cells and labels and drops every row and column.
    void empty();

private:
    virtual void updateHeader() = 0;
    virtual void updateContents(VxAnalysisTableFill& fill) = 0;
};

} // namespace voxira
