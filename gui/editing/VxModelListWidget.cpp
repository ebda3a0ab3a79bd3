#include "gui/editing/VxModelListWidget.h"

#include <QSignalBlocker>

namespace voxira {

VxModelListWidget::VxModelListWidget(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(true);
}

VxModelListWidget::~VxModelListWidget() = default;

void VxModelListWidget::removeSelectedItems()
{
    const QSignalBlocker blocker(this);
    qDeleteAll(selectedItems());
}

void VxModelListWidget::unselectAll()
{
    const QSignalBlocker blocker(this);
    clearSelection();
}

void VxModelListWidget::removeAllItems()
{
    const QSignalBlocker blocker(this);
    clear();
}

QStringList VxModelListWidget::getSelectedNames() const
{
    QStringList names;
    for (const QListWidgetItem* item : selectedItems())
        names.append(item->text());
    return names;
}

} // namespace voxira
