/*
 * Base of the analysis tables: refill runs the subclass's header and content writers under one
 * VxAnalysisTableFill, and empty drops all cells.
 */
#include "gui/windows/analysis/VxAnalysisTable.h"

#include "gui/windows/analysis/VxAnalysisTableFill.h"

namespace voxira {

VxAnalysisTable::VxAnalysisTable(QWidget* parent) : VxTableWidget(parent) {}

void VxAnalysisTable::refill()
{
    // The fill lives until the function returns, so the wait cursor and the blocked signals cover
    // the header, the contents and the shading.
    VxAnalysisTableFill fill(this);
    updateHeader();
    updateContents(fill);
    shadeAlternateRows();
}

void VxAnalysisTable::empty()
{
    // clear removes items and header labels but keeps the row and column counts, so both are set
    // to 0.
    clear();
    setRowCount(0);
    setColumnCount(0);
}

} // namespace voxira
