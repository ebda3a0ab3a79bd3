/*
 * Turns the table, or one selected range of it, into tab-separated text for the clipboard or a
 * file, and shades alternate rows. getText builds the text from the helpers below: copySelection
 * passes it the first selected range, and saveTable passes it a range spanning the whole table.
 * Cells are read through their display role.
 */
#include "gui/shell/VxTableWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include "gui/shell/StatusNote.h"
#include "gui/shell/VxPrompter.h"

namespace voxira {

namespace {

QString tableItemText(const QTableWidgetItem* item)
{
    // A missing item, as for an empty cell or a column without a header item, gives an empty
    // field.
    return item ? item->data(Qt::DisplayRole).toString() : QString();
}

QString quotedTableText(QString text)
{
    // Doubles each quote and wraps the whole, so a"b becomes "a""b".
    text.replace('"', "\"\"");
    return '"' + text + '"';
}

QString tableCellText(const QString& text)
{
    // Static so the pattern is compiled once; text without a tab, CR, LF or quote passes through
    // unquoted.
    static const QRegularExpression needsQuotes("[\t\r\n\"]");
    return text.contains(needsQuotes) ? quotedTableText(text) : text;
}

} // namespace

VxTableWidget::VxTableWidget(QWidget* parent) : QTableWidget(parent)
{
    // No trigger opens an editor, so cells change only through code.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QString VxTableWidget::getText(const QTableWidgetSelectionRange& range) const
{
    // An empty range, such as the default one returned when nothing is selected, gives an empty
    // string rather than a header line.
    if (range.columnCount() <= 0) return QString();
    static const QRegularExpression lineBreak("\r\n|\r|\n");

    QStringList headers;
    for (int c = range.leftColumn(); c <= range.rightColumn(); ++c)
        headers << quotedTableText(tableItemText(horizontalHeaderItem(c)).replace(lineBreak, " "));
    QString text = headers.join('\t');

    for (int r = range.topRow(); r <= range.bottomRow(); ++r) {
        QStringList cells;
        for (int c = range.leftColumn(); c <= range.rightColumn(); ++c)
            cells << tableCellText(tableItemText(item(r, c)));
        text += '\n' + cells.join('\t');
    }
    return text;
}

QTableWidgetSelectionRange VxTableWidget::getSelectedRange() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    return ranges.isEmpty() ? QTableWidgetSelectionRange() : ranges.first();
}

void VxTableWidget::copySelection() const
{
    QApplication::clipboard()->setText(getText(getSelectedRange()), QClipboard::Clipboard);
}

void VxTableWidget::saveTable()
{
    const QString name = VxPrompter::getSaveFileName(this, tr("Save table"));
    if (name.isEmpty()) return;

    // Written next to the target and renamed over it, so a failed write keeps the old file.
    QSaveFile file(name);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (written) {
        const QByteArray bytes =
            getText(QTableWidgetSelectionRange(0, 0, rowCount() - 1, columnCount() - 1)).toLatin1();
        // A short write or a failed commit counts as failure; commit is what replaces the target.
        written = file.write(bytes) == bytes.size() && file.commit();
    }
    if (!written) {
        VxPrompter::message(QMessageBox::Critical, this, tr("Write error"),
                            tr("Cannot write ") + name, QMessageBox::Ok, QMessageBox::NoButton,
                            true);
        return;
    }
    showStatusNote(this, QStringLiteral("Saved table ") + QFileInfo(name).absoluteFilePath());
}

void VxTableWidget::shadeAlternateRows()
{
    // Updates are suspended while items are created and coloured, then put back to their earlier
    // state rather than forced on, so a caller that had disabled them keeps that.
    const bool updating = updatesEnabled();
    setUpdatesEnabled(false);
    const QBrush shade(QColor(245, 245, 245, 255), Qt::SolidPattern);
    for (int r = 0; r < rowCount(); r += 2) {
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* cell = item(r, c);
            // Empty cells get a new item so that they carry the background too.
            if (!cell) {
                cell = new QTableWidgetItem;
                setItem(r, c, cell);
            }
            cell->setBackground(shade);
        }
    }
    setUpdatesEnabled(updating);
}

} // namespace voxira
