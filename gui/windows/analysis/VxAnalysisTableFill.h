#pragma once

#include <QSignalBlocker>
#include <QString>

class QTableWidget;

namespace voxira {

class Stack;

// Held while an analysis table writes its own cells and shading: the wait cursor shows
// and the table's signals are blocked. Also writes the cell and unit texts they share.
class VxAnalysisTableFill {
public:
    explicit VxAnalysisTableFill(QTableWidget* table);
    ~VxAnalysisTableFill();
    VxAnalysisTableFill(const VxAnalysisTableFill&) = delete;
    VxAnalysisTableFill& operator=(const VxAnalysisTableFill&) = delete;

    // Puts a new item with the text into the cell.
    void setCell(int row, int column, const QString& text);
    void setCell(int row, int column, int count);
    void setCell(int row, int column, double measure);
    // "NA" for a negative (unavailable) value.
    void setAvailableCell(int row, int column, double measure);

    // "[" + symbol + suffix + "]", from the stack's length unit.
    static QString unitText(const Stack& stack, const QString& suffix = QString());
    // The name, a line break, then the unit text.
    static QString measureLabel(const QString& name, const QString& unit);

private:
    QTableWidget* table_;
    QSignalBlocker blocker_;
};

} // namespace voxira
