/*
 * Shows a sorted list of model names that allows several selections. Its modifiers run while the
 * list's signals are blocked, so removing or unselecting items emits no selection signals.
 * modelOfName maps a name back to a stack model through the stack's index lookup.
 */
#include "gui/editing/VxModelListWidget.h"

#include <QSignalBlocker>

#include "core/stack/Stack.h"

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
    // Deleting a QListWidgetItem also removes it from the list.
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

Model* VxModelListWidget::modelOfName(const Stack& stack, const QString& name)
{
    const int index = stack.getModelIndex(name.toStdString());
    // A negative index means no model has that name.
    return index >= 0 ? stack.getModel(index) : nullptr;
}

} // namespace voxira
