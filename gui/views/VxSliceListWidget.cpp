/*
 * Keeps a QListWidget of a stack's slices in step with a horizontal slider whose value counts rows
 * from the bottom. Each row stores its StackSlice pointer under Qt::UserRole. fillRows adds the
 * slices from the highest index down, so slider value v maps to row count − v − 1. The stack is
 * held through a QPointer, so it reads null once the stack is destroyed. The VxEventClient
 * overrides refresh texts and icons, or rebuild all rows, and signal blockers keep the list, the
 * slider and selectionChanged from driving one another during these updates.
 */
#include "gui/views/VxSliceListWidget.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "core/stack/SliceTransform.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxSliceImageCalibrationEvent.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"
#include "gui/shell/VxSliceNameEvent.h"
#include "gui/shell/VxSliceSpacingEvent.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackImageCalibrationEvent.h"
#include "gui/shell/VxStackRegistrationEvent.h"
#include "gui/shell/VxStackSliceSpacingEvent.h"

namespace voxira {

namespace {

// Returns the pointer addSlice stored under Qt::UserRole; QVariant::value gives null when the row
// holds none.
StackSlice* sliceOfItem(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).value<StackSlice*>();
}

} // namespace

VxSliceListWidget::VxSliceListWidget(QWidget* parent)
    : QWidget(parent), list_(new QListWidget(this)), label_(new QLabel(this)),
      slider_(new QSlider(Qt::Horizontal, this))
{
    connect(list_, &QListWidget::itemSelectionChanged, this, &VxSliceListWidget::selectionChanged);
    connect(list_, &QListWidget::currentRowChanged, this, &VxSliceListWidget::currentRowChange);
    connect(slider_, &QSlider::valueChanged, this, &VxSliceListWidget::sliderValueChange);
    // No spacing and no margins, so the label, list and slider sit flush.
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    layout->addWidget(list_);
    layout->addWidget(slider_);
    // Starts with no stack, a disabled slider at 0 and the label "Slices [0]".
    clear();
}

QString VxSliceListWidget::itemText(StackSlice& slice)
{
    // A slice whose transform is not the identity gets "R ", any other gets "- ". For example, an
    // unregistered slice "a" reads "- a".
    return QString::fromUtf8(slice.getTransform().isIdentity() ? "- " : "R ") +
           QString::fromStdString(slice.getName());
}

QIcon VxSliceListWidget::itemIcon(StackSlice& slice)
{
    // The painter on a throwaway pixmap only supplies the default font's line spacing; the inner
    // scope ends that painter before the real one starts.
    QPixmap probe(10, 10);
    int lineSpacing;
    {
        QPainter painter(&probe);
        lineSpacing = painter.fontMetrics().lineSpacing();
    }
    // The side of the square follows the font. For example, a line spacing of 15 gives 7, and a
    // line spacing of 8 stays 8.
    const int a = lineSpacing < 9 ? lineSpacing : lineSpacing - 8;

    const Stack* stack = slice.getStack();
    // A slice without a stack, or with a spacing or calibration of its own, gets the gray square.
    const bool stackDefaults = stack && slice.getRelativePosition() == stack->getSliceSpacing() &&
                               !(slice.getPixelCalibration() != stack->getPixelCalibration());
    const int g = stackDefaults ? 255 : 128;

    QPixmap pixmap(a, a);
    pixmap.fill(QColor(g, g, g));
    {
        QPainter painter(&pixmap);
        // The 2-pixel pen centred on the pixmap's edges gives a black frame around the fill.
        painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.drawRect(0, 0, a, a);
    }
    return QIcon(pixmap);
}

void VxSliceListWidget::setStack(VxStack& stack)
{
    stack_ = &stack;
    fillRows(stack);
}

void VxSliceListWidget::fillRows(VxStack& stack)
{
    list_->clear();
    // When the first slice is hidden, the loop stops at index 1.
    const int first = firstSliceListed_ ? 0 : 1;
    // Going downwards puts the last slice in row 0. For example, with 5 slices listed, rows 0..4
    // hold slices 4..0 and the slider runs from 0 to 4.
    for (int i = stack.getNumSlices() - 1; i >= first; --i)
        addSlice(stack.getSlice(i));
    const int n = list_->count();
    slider_->setMinimum(0);
    // An empty list still gets a valid range of 0..0.
    slider_->setMaximum(n > 0 ? n - 1 : 0);
    slider_->setEnabled(true);
    updateLabel();
}

void VxSliceListWidget::addContextMenuAction(QAction* action)
{
    // The list shows its actions as the right-click menu.
    list_->setContextMenuPolicy(Qt::ActionsContextMenu);
    list_->addAction(action);
}

void VxSliceListWidget::addSlice(StackSlice* slice)
{
    // slice must be non-null, because its text and icon are read at once. The new row goes to the
    // bottom.
    auto* item = new QListWidgetItem(itemText(*slice));
    item->setData(Qt::UserRole, QVariant::fromValue(slice));
    item->setData(Qt::DecorationRole, itemIcon(*slice));
    list_->addItem(item);
    updateLabel();
}

void VxSliceListWidget::removeSlice(StackSlice* slice)
{
    for (int row = 0; row < list_->count(); ++row) {
        if (sliceOfItem(list_->item(row)) == slice) {
            // takeItem detaches the row from the list and delete frees it. Only the first matching
            // row is removed, and if no row matches only the label is refreshed.
            delete list_->takeItem(row);
            break;
        }
    }
    updateLabel();
}

void VxSliceListWidget::clear()
{
    // With stack_ null, showsStack fails and the stack-wide event handlers do nothing.
    stack_ = nullptr;
    list_->clear();
    slider_->setEnabled(false);
    {
        // Blocked so that sliderValueChange does not run against the emptied list.
        const QSignalBlocker blocker(slider_);
        slider_->setValue(0);
    }
    updateLabel();
}

void VxSliceListWidget::selectSlice(StackSlice* slice)
{
    // Blocks this widget's own selectionChanged. The slider is not blocked, so if its value moves,
    // sliderValueChange also runs and selects the same row.
    const QSignalBlocker blocker(this);
    const int count = list_->count();
    for (int row = 0; row < count; ++row) {
        QListWidgetItem* item = list_->item(row);
        if (sliceOfItem(item) == slice) {
            item->setSelected(true);
            list_->scrollToItem(item, QAbstractItemView::EnsureVisible);
            slider_->setValue(count - row - 1);
        } else {
            item->setSelected(false);
        }
    }
}

std::vector<StackSlice*> VxSliceListWidget::getSelectedSlices() const
{
    std::vector<StackSlice*> slices;
    // The slices come in the order selectedItems() returns them.
    for (const QListWidgetItem* item : list_->selectedItems())
        slices.push_back(sliceOfItem(item));
    return slices;
}

void VxSliceListWidget::updateLabel()
{
    // For example, three rows give "Slices [3]".
    label_->setText(QStringLiteral("Slices [%1]").arg(list_->count()));
}

void VxSliceListWidget::currentRowChange(int row)
{
    // Blocked so that the slider does not select a row back. For example, with 5 rows, row 1 gives
    // value 3. Row −1 gives count, which setValue clamps to the maximum.
    const QSignalBlocker blocker(slider_);
    slider_->setValue(list_->count() - row - 1);
}

void VxSliceListWidget::sliderValueChange(int value)
{
    // For example, with 5 rows, value 3 gives row 1. An empty list yields no item.
    QListWidgetItem* item = list_->item(list_->count() - value - 1);
    if (!item) return;
    list_->scrollToItem(item, QAbstractItemView::EnsureVisible);
    // In single selection the old row must be dropped first.
    if (list_->selectionMode() == QAbstractItemView::SingleSelection) list_->clearSelection();
    item->setSelected(true);
}

bool VxSliceListWidget::showsStack(const VxStack* stack) const
{
    // A null stack never matches, not even after stack_ has gone null.
    return stack && stack_ == stack;
}

void VxSliceListWidget::sliceInsertionDeletionActionEvent(VxSliceInsertionDeletionAction& action)
{
    const StackSlice* slice = action.getSlice();
    // Only actions on a slice of the listed stack rebuild the rows.
    if (!stack_ || !slice || slice->getStack() != static_cast<Stack*>(stack_.data())) return;
    // The rows are rebuilt silently; the slices still in the stack stay selected.
    const std::vector<StackSlice*> selected = getSelectedSlices();
    // The rebuild and reselection emit neither selectionChanged nor slider-driven selection.
    const QSignalBlocker blocker(this);
    const QSignalBlocker sliderBlocker(slider_);
    fillRows(*stack_);
    const int count = list_->count();
    for (int row = 0; row < count; ++row) {
        QListWidgetItem* item = list_->item(row);
        if (std::find(selected.begin(), selected.end(), sliceOfItem(item)) == selected.end())
            continue;
        item->setSelected(true);
        // The slider ends at the lowest selected row.
        slider_->setValue(count - row - 1);
    }
}

void VxSliceListWidget::stackRegistrationEvent(VxStackRegistrationEvent& event)
{
    // Registration only changes the "R " or "- " prefix, so the icons stay as they are.
    if (!showsStack(event.getStack())) return;
    for (int row = 0; row < list_->count(); ++row)
        list_->item(row)->setText(itemText(*sliceOfItem(list_->item(row))));
}

void VxSliceListWidget::stackSliceSpacingEvent(VxStackSliceSpacingEvent& event)
{
    // The stack's spacing decides whether each slice's square is white or gray.
    if (showsStack(event.getStack())) refreshIcons();
}

void VxSliceListWidget::stackImageCalibrationEvent(VxStackImageCalibrationEvent& event)
{
    if (showsStack(event.getStack())) refreshIcons();
}

void VxSliceListWidget::refreshIcons()
{
    for (int row = 0; row < list_->count(); ++row)
        list_->item(row)->setData(Qt::DecorationRole, itemIcon(*sliceOfItem(list_->item(row))));
}

void VxSliceListWidget::sliceNameEvent(VxSliceNameEvent& event)
{
    // The slice events do not check the stack; refreshSlice skips slices that are not listed.
    refreshSlice(event.getSlice());
}

void VxSliceListWidget::sliceSpacingEvent(VxSliceSpacingEvent& event)
{
    refreshSlice(event.getSlice());
}

void VxSliceListWidget::sliceImageCalibrationEvent(VxSliceImageCalibrationEvent& event)
{
    refreshSlice(event.getSlice());
}

void VxSliceListWidget::refreshSlice(StackSlice* slice)
{
    // Unlike removeSlice, this updates every row holding the slice.
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (sliceOfItem(item) != slice) continue;
        item->setText(itemText(*slice));
        item->setData(Qt::DecorationRole, itemIcon(*slice));
    }
}

} // namespace voxira
