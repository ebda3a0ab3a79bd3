/*
 * Scope guard for filling a table. The constructor shows the wait cursor and blocks the table's
 * signals through QSignalBlocker; the destructor restores the cursor, and the blocker unblocks
 * when it is destroyed. The setCell overloads turn counts and measures into text and put each into
 * a new table item.
 */
#include "gui/windows/analysis/VxAnalysisTableFill.h"

#include <QGuiApplication>
#include <QTableWidget>

#include "core/stack/Stack.h"

namespace voxira {

VxAnalysisTableFill::VxAnalysisTableFill(QTableWidget* table) : table_(table), blocker_(table)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

VxAnalysisTableFill::~VxAnalysisTableFill()
{
    // Pairs with the override set in the constructor, so the override cursor stack stays balanced.
    QGuiApplication::restoreOverrideCursor();
}

void VxAnalysisTableFill::setCell(int row, int column, const QString& text)
{
    // The table owns the new item, which replaces any item already in that cell.
    table_->setItem(row, column, new QTableWidgetItem(text));
}

void VxAnalysisTableFill::setCell(int row, int column, int count)
{
    setCell(row, column, QString::number(count));
}

void VxAnalysisTableFill::setCell(int row, int column, double measure)
{
    // Six significant digits: 3.14159265 becomes "3.14159" and 1234567.0 becomes "1.23457e+06".
    setCell(row, column, QString::number(measure, 'g', 6));
}

void VxAnalysisTableFill::setAvailableCell(int row, int column, double measure)
{
    // Only negative values mean unavailable; zero is written as "0".
    if (measure < 0)
        setCell(row, column, QStringLiteral("NA"));
    else
        setCell(row, column, measure);
}

QString VxAnalysisTableFill::unitText(const Stack& stack, const QString& suffix)
{
    // Example: a symbol "mm" with suffix "^2" gives "[mm^2]".
    return '[' + QString::fromStdString(stack.getLengthUnit().getSymbol()) + suffix + ']';
}

QString VxAnalysisTableFill::measureLabel(const QString& name, const QString& unit)
{
    return name + '\n' + unit;
}

} // namespace voxira
