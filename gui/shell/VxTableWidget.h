#pragma once

#include <QTableWidget>

namespace voxira {

// A read-only table that copies its selection and saves itself as tab-separated text.
class VxTableWidget : public QTableWidget {
    Q_OBJECT
public:
    explicit VxTableWidget(QWidget* parent);

    // The header line, then one line per row of the range; no line break at the end. Headers
    // are quoted; a cell that holds a tab, a line break or a double quote is quoted as well,
    // with inner quotes doubled, so that a spreadsheet keeps every column.
    QString getText(const QTableWidgetSelectionRange& range) const;
    // The first selected range, or an empty one.
    QTableWidgetSelectionRange getSelectedRange() const;
    void copySelection() const;
    // Asks for a file name and writes the whole table there as Latin-1 text ("?" for the rest).
    void saveTable();
    // Light grey background for every cell of the rows 0, 2, 4, ...
    void shadeAlternateRows();
};

} // namespace voxira
