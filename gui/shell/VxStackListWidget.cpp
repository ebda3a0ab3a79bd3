/*
 * Lists open stacks as items carrying the VxStack pointer in Qt::UserRole, so rows are mapped back
 * to stacks by linear search. Selection changes in the list are forwarded as the widget's
 * selectionChanged signal, which selectStack and unselectAll silence. Stack-name events relabel
 * the matching row, and the label above shows the row count.
 */
#include "gui/shell/VxStackListWidget.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackNameEvent.h"

namespace voxira {

namespace {

VxStack* stackOfItem(const QListWidgetItem* item)
{
    // Reads back the pointer addStack stored; an item without one gives null.
    return item->data(Qt::UserRole).value<VxStack*>();
}

} // namespace

VxStackListWidget::VxStackListWidget(QWidget* parent)
    : QWidget(parent), list_(new QListWidget(this)), label_(new QLabel(this))
{
    connect(list_, &QListWidget::itemSelectionChanged, this, &VxStackListWidget::selectionChanged);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    layout->addWidget(list_);
    updateLabel();
}

void VxStackListWidget::addStack(VxStack* stack)
{
    // The row shows the name at this moment; later renames arrive through stackNameEvent.
    auto* item = new QListWidgetItem(QString::fromStdString(stack->getName()));
    item->setData(Qt::UserRole, QVariant::fromValue(stack));
    list_->addItem(item);
    updateLabel();
}

void VxStackListWidget::removeStack(VxStack* stack)
{
    for (int row = 0; row < list_->count(); ++row) {
        if (stackOfItem(list_->item(row)) == stack) {
            // takeItem only detaches the row, hence the delete; only the first matching row is
            // removed.
            delete list_->takeItem(row);
            break;
        }
    }
    updateLabel();
}

void VxStackListWidget::selectStack(VxStack* stack)
{
    // Blocking this widget rather than the list still updates the list but suppresses the
    // forwarded selectionChanged signal.
    const QSignalBlocker blocker(this);
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        // Every other row is deselected, so the result is just this stack, or nothing when it is
        // not listed.
        item->setSelected(stackOfItem(item) == stack);
    }
}

void VxStackListWidget::unselectAll()
{
    const QSignalBlocker blocker(this);
    for (QListWidgetItem* item : list_->selectedItems())
        item->setSelected(false);
}

void VxStackListWidget::setSelectionMode(QAbstractItemView::SelectionMode mode)
{
    list_->setSelectionMode(mode);
}

std::vector<VxStack*> VxStackListWidget::getSelectedStacks() const
{
    std::vector<VxStack*> stacks;
    for (const QListWidgetItem* item : list_->selectedItems())
        stacks.push_back(stackOfItem(item));
    return stacks;
}

void VxStackListWidget::updateLabel()
{
    // Three rows, for example, give "Stacks [3]".
    label_->setText(QStringLiteral("Stacks [%1]").arg(list_->count()));
}

void VxStackListWidget::stackNameEvent(VxStackNameEvent& event)
{
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        // No break here, so every row of that stack is renamed.
        if (stackOfItem(item) == event.getStack())
            item->setText(QString::fromStdString(event.getStack()->getName()));
    }
}

} // namespace voxira
