/*
 * Shows surface structures as editable rows and turns the user's edits into changes on those
 * records plus one signal per kind of change. Each row keeps a pointer to its structure in the
 * name cell's user data, read back by structureAt and getSelectedStructures. cellChange is the
 * single entry for edits: it validates, writes the record and emits. Every write the table makes
 * to itself runs under a QSignalBlocker so it does not re-enter cellChange.
 */
#include "gui/windows/fusion/VxFusionStructureTable.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include <cmath>

namespace voxira {

namespace {

enum Column { NameColumn = 0, WidthColumn = 1, HeightColumn = 2, ErrorColumn = 3 };

// A negative error means not yet computed and shows as an empty cell; otherwise six significant
// digits, e.g. 0.0123456789 shows as 0.0123457.
QString errorText(float error)
{
    return error >= 0 ? QString::number(error, 'g', 6) : QString();
}

Qt::CheckState checkStateOf(bool flag)
{
    return flag ? Qt::Checked : Qt::Unchecked;
}

} // namespace

VxFusionStructureTable::VxFusionStructureTable(QWidget* parent) : QTableWidget(parent)
{
    // Called before any row stores a structure pointer in a QVariant.
    registerFusionSurfaceStructurePointer();
    setColumnCount(4);
    setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Width"),
                               QStringLiteral("Height"), QStringLiteral("Error")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Every item change reaches cellChange, whether from the user or from the program.
    connect(this, &QTableWidget::cellChanged, this, &VxFusionStructureTable::cellChange);
}

void VxFusionStructureTable::addStructure(VxFusionSurfaceStructure<float>& structure)
{
    auto* name = new QTableWidgetItem(QString::fromStdString(structure.getName()));
    // The name cannot be edited, but the check state gives it a check box whose toggling still
    // fires cellChanged for the name column.
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    name->setCheckState(checkStateOf(structure.getReferenceFlag()));
    name->setData(Qt::UserRole, QVariant::fromValue(&structure));
    auto* width = new QTableWidgetItem(QString::number(structure.getWidth()));
    auto* height = new QTableWidgetItem(QString::number(structure.getHeight()));
    auto* error = new QTableWidgetItem(errorText(structure.getError()));

    // Keeps the new items from looking like edits while the row is filled.
    const QSignalBlocker blocker(this);
    const int row = rowCount();
    setRowCount(row + 1);
    setItem(row, NameColumn, name);
    setItem(row, WidthColumn, width);
    setItem(row, HeightColumn, height);
    setItem(row, ErrorColumn, error);
}

void VxFusionStructureTable::updateStructure(VxFusionSurfaceStructure<float>& structure)
{
    const QSignalBlocker blocker(this);
    // Scans all rows because nothing stops a structure from being added twice.
    for (int row = 0; row < rowCount(); ++row)
        if (structureAt(row) == &structure) writeRow(row, structure);
}

std::vector<VxFusionSurfaceStructure<float>*> VxFusionStructureTable::getSelectedStructures() const
{
    std::vector<VxFusionSurfaceStructure<float>*> structures;
    // With whole-row selection every cell of a row is selected, so keeping only name cells gives
    // one entry per row.
    for (const QTableWidgetItem* item : selectedItems())
        if (item->column() == NameColumn) {
            auto* structure = item->data(Qt::UserRole).value<VxFusionSurfaceStructure<float>*>();
            if (structure) structures.push_back(structure);
        }
    return structures;
}

VxFusionSurfaceStructure<float>* VxFusionStructureTable::structureAt(int row) const
{
    const QTableWidgetItem* name = item(row, NameColumn);
    return name ? name->data(Qt::UserRole).value<VxFusionSurfaceStructure<float>*>() : nullptr;
}

void VxFusionStructureTable::cellChange(int row, int column)
{
    VxFusionSurfaceStructure<float>* structure = structureAt(row);
    if (!structure) return;
    auto cellText = [this, row](int c) {
        const QTableWidgetItem* cell = item(row, c);
        return cell ? cell->text() : QString();
    };
    auto writeCell = [this, row](int c, const QString& text) {
        if (QTableWidgetItem* cell = item(row, c))
            cell->setText(text);
        else
            setItem(row, c, new QTableWidgetItem(text));
    };

    switch (column) {
    case NameColumn:
        // Only the name cell's check state can change, so this is a reference-flag toggle.
        structure->setReferenceFlag(item(row, NameColumn)->checkState() == Qt::Checked);
        emit referenceFlagChanged(*structure);
        break;
    case WidthColumn:
    case HeightColumn: {
        // A text that is not a number reads as 0, which the limits refuse.
        const int width = cellText(WidthColumn).toInt(nullptr, 10);
        const int height = cellText(HeightColumn).toInt(nullptr, 10);
        {
            const QSignalBlocker blocker(this);
            // Width is checked first; a refusal restores only that cell and returns, leaving the
            // record untouched. Example: width 1, below minWidth 2, writes the stored width back,
            // and height 1001, above maxSize, writes the stored height back.
            if (width < minWidth || width > maxSize) {
                writeCell(WidthColumn, QString::number(structure->getWidth()));
                return;
            }
            if (height < minHeight || height > maxSize) {
                writeCell(HeightColumn, QString::number(structure->getHeight()));
                return;
            }
            // The old error no longer matches the new sampling, so its cell is emptied and the
            // record's error is set to -1 below, marking it uncomputed.
            writeCell(ErrorColumn, QString());
        }
        structure->setWidth(width);
        structure->setHeight(height);
        structure->setError(-1);
        emit resamplingValuesChanged(*structure);
        break;
    }
    case ErrorColumn: {
        const float requested = cellText(ErrorColumn).toFloat();
        // Infinity and NaN ask for nothing a search could reach.
        if (requested > 0 && std::isfinite(requested)) {
            {
                const QSignalBlocker blocker(this);
                // The placeholders show that width and height are still to be found for the
                // requested error; the record holds -1 for both until then.
                writeCell(WidthColumn, QStringLiteral("Wait..."));
                writeCell(HeightColumn, QStringLiteral("Wait..."));
            }
            structure->setWidth(-1);
            structure->setHeight(-1);
            structure->setError(requested);
            emit resamplingErrorChanged(*structure);
        } else {
            const QSignalBlocker blocker(this);
            // A refused request, such as "abc" (which reads as 0) or a negative number, brings
            // back the stored error.
            writeCell(ErrorColumn, errorText(structure->getError()));
        }
        break;
    }
    default:
        break;
    }
}

void VxFusionStructureTable::writeRow(int row, const VxFusionSurfaceStructure<float>& structure)
{
    // Dereferences each item unchecked, so the row must have all four cells that addStructure
    // creates.
    item(row, NameColumn)->setCheckState(checkStateOf(structure.getReferenceFlag()));
    item(row, WidthColumn)->setText(QString::number(structure.getWidth()));
    item(row, HeightColumn)->setText(QString::number(structure.getHeight()));
    item(row, ErrorColumn)->setText(errorText(structure.getError()));
}

} // namespace voxira
