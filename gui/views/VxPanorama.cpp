/*
 * Lays out one thumbnail per slice of a stack in a scroll area, in rows that wrap to the width.
 * rebuild reuses existing item widgets and creates any missing ones, then sizes the inner widget,
 * places the items and fills them, in that order. While the panorama is hidden, stack and slice
 * changes are only flagged; runPending carries them out when it is shown. Item signals come back
 * to selectItem, activateItem and deactivateItem, which keep at most one item selected and re-emit
 * the item's slice.
 */
#include "gui/views/VxPanorama.h"

#include <QKeyEvent>

#include <algorithm>

#include "gui/shell/VxPreferences.h"
#include "gui/shell/VxSliceNameEvent.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackSliceSpacingEvent.h"
#include "gui/views/VxPanoramaItem.h"

namespace voxira {

namespace {

constexpr int minimumThumbnailSize = 64;
constexpr int maximumThumbnailSize = 512;
constexpr int thumbnailSizeStep = 64;
constexpr int visibilityMargin = 50;

} // namespace

VxPanorama::VxPanorama(QWidget* parent) : QScrollArea(parent), inner_(new QWidget)
{
    setWidget(inner_);
    // Starts hidden, so a stack set before the first show is only flagged.
    hide();
}

VxPanorama::~VxPanorama()
{
    for (VxPanoramaItem* item : items_)
        delete item;
}

int VxPanorama::sliceCount() const
{
    return stack_ ? stack_->getNumSlices() : 0;
}

void VxPanorama::buildItems()
{
    const int n = sliceCount();
    notifyStarted("Building panorama items...");
    // Items beyond the slice count are hidden, not deleted, and every existing item is cleared
    // until refreshItems fills it.
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        items_[i]->setVisible(i < n);
        items_[i]->clear();
    }
    // New items take the current thumbnail size and mode, so they match the reused ones.
    for (int j = static_cast<int>(items_.size()); j < n; ++j) {
        auto* item = new VxPanoramaItem(inner_);
        item->setThumbnailSize(QSize(thumbnailSize_, thumbnailSize_));
        item->setCanvasMode(mode_);
        items_.push_back(item);
        connect(item, &VxPanoramaItem::selected, this, &VxPanorama::selectItem);
        connect(item, &VxPanoramaItem::activated, this, &VxPanorama::activateItem);
        connect(item, &VxPanoramaItem::deactivated, this, &VxPanorama::deactivateItem);
        // Progress counts only new items: with 3 existing items and 10 slices, it runs from 3 to 9
        // of 10.
        notifyProgressed(static_cast<unsigned int>(j), static_cast<unsigned int>(n));
    }
    notifyFinished("");
}

void VxPanorama::updateCanvasSize()
{
    const int n = sliceCount();
    if (n == 0 || items_.empty()) {
        inner_->resize(maximumViewportSize());
        return;
    }
    const int s = spacing_;
    const int w = items_.front()->width();
    const int h = items_.front()->height();
    // The most columns that fit, at least one.
    const int columns = std::max(1, (width() - 1) / (w + s));
    const int rows = (n + columns - 1) / columns;
    // Spacing surrounds every column and row. With 10 slices in 3 columns there are 4 rows, so the
    // height is s + 4 × (h + s).
    inner_->resize(columns * w + (columns + 1) * s, s + rows * (h + s));
}

void VxPanorama::placeItems()
{
    if (!stack_ || items_.empty()) return;
    // The min keeps the loop within the items that exist when there are fewer items than slices.
    const int n = std::min(sliceCount(), static_cast<int>(items_.size()));
    const int s = spacing_;
    int x = s;
    int y = s;
    for (int i = 0; i < n; ++i) {
        VxPanoramaItem* item = items_[i];
        item->move(x, y);
        item->show();
        x += item->width() + s;
        // Wraps to the next row when another item of this width would reach or pass the inner
        // widget's right edge.
        if (x + item->width() >= inner_->width()) {
            y += item->height() + s;
            x = s;
        }
    }
}

void VxPanorama::refreshItems()
{
    const int n = std::min(sliceCount(), static_cast<int>(items_.size()));
    for (int i = 0; i < n; ++i)
        items_[i]->setSlice(*stack_->getSlice(i));
}

void VxPanorama::rebuild()
{
    buildItems();
    updateCanvasSize();
    placeItems();
    refreshItems();
}

void VxPanorama::selectCurrentSlice()
{
    if (!stack_) return;
    const int n = std::min(sliceCount(), static_cast<int>(items_.size()));
    for (int i = 0; i < n; ++i) {
        VxPanoramaItem* item = items_[i];
        // Both sides are compared as Slice pointers, so an item's StackSlice matches the Slice
        // given to setSlice.
        if (item->hasSlice() && static_cast<Slice*>(&item->getSlice()) == slice_) {
            selectItem(*item);
            return;
        }
    }
}

void VxPanorama::runPending()
{
    // The rebuild runs before the selection, so the selection searches the new items.
    if (rebuildPending_) {
        rebuildPending_ = false;
        rebuild();
    }
    if (selectionPending_) {
        selectionPending_ = false;
        selectCurrentSlice();
    }
}

void VxPanorama::show()
{
    // Pending work runs before the widget appears. showEvent below covers showing through a
    // parent, where this non-virtual show is not called.
    runPending();
    QScrollArea::show();
}

void VxPanorama::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    runPending();
}

void VxPanorama::setStack(VxStack& stack)
{
    if (&stack == stack_) return;
    stack_ = &stack;
    if (isVisible()) {
        // Cleared so that a later show does not rebuild a second time.
        rebuildPending_ = false;
        rebuild();
    } else {
        rebuildPending_ = true;
    }
}

void VxPanorama::setStack(VxStack* stack)
{
    if (stack)
        setStack(*stack);
    else
        clear();
}

void VxPanorama::reload()
{
    if (!stack_) return;
    if (isVisible()) {
        rebuildPending_ = false;
        selectionPending_ = false;
        rebuild();
        selectCurrentSlice();
    } else {
        rebuildPending_ = true;
        selectionPending_ = true;
    }
}

void VxPanorama::setSlice(Slice& slice)
{
    if (&slice == slice_) return;
    slice_ = &slice;
    if (isVisible()) {
        selectionPending_ = false;
        selectCurrentSlice();
    } else {
        selectionPending_ = true;
    }
}

void VxPanorama::setSlice(StackSlice* slice)
{
    // A null slice only forgets the current slice; the selected item keeps its mark.
    if (slice)
        setSlice(static_cast<Slice&>(*slice));
    else
        slice_ = nullptr;
}

void VxPanorama::clear()
{
    stack_ = nullptr;
    slice_ = nullptr;
    rebuildPending_ = false;
    selectionPending_ = false;
    if (selected_) selected_->setSelected(false);
    selected_ = nullptr;
    for (VxPanoramaItem* item : items_) {
        item->clear();
        item->hide();
    }
    // With no stack, this sizes the inner widget to the viewport.
    updateCanvasSize();
}

void VxPanorama::setCanvasMode(CanvasMode mode)
{
    if (mode == mode_) return;
    mode_ = mode;
    for (VxPanoramaItem* item : items_)
        item->setCanvasMode(mode);
}

void VxPanorama::selectItem(VxPanoramaItem& item)
{
    // A cleared thumbnail stands for no slice.
    if (&item == selected_ || !item.hasSlice()) return;
    if (selected_) selected_->setSelected(false);
    selected_ = &item;
    item.setSelected(true);
    ensureItemVisible(&item);
    emit sliceSelected(item.getSlice());
}

void VxPanorama::activateItem(VxPanoramaItem& item)
{
    if (!item.hasSlice()) return;
    selectItem(item);
    emit sliceActivated(item.getSlice());
}

void VxPanorama::deactivateItem(VxPanoramaItem& item)
{
    if (item.hasSlice()) emit sliceDeactivated(item.getSlice());
}

void VxPanorama::ensureItemVisible(VxPanoramaItem* item)
{
    if (!item) return;
    // Aims at the item's centre with a 50-pixel margin each way, so the item and its surroundings
    // scroll into view.
    ensureVisible(item->x() + item->width() / 2, item->y() + item->height() / 2, visibilityMargin,
                  visibilityMargin);
}

void VxPanorama::setThumbnailSize(int size)
{
    thumbnailSize_ = size;
    for (VxPanoramaItem* item : items_)
        item->setThumbnailSize(QSize(size, size));
    updateCanvasSize();
    placeItems();
}

void VxPanorama::decreaseThumbnailSize()
{
    // Steps by 64, lowering the size only while it is above 64; increaseThumbnailSize below raises
    // it only while it is below 512.
    if (thumbnailSize_ > minimumThumbnailSize) setThumbnailSize(thumbnailSize_ - thumbnailSizeStep);
}

void VxPanorama::increaseThumbnailSize()
{
    if (thumbnailSize_ < maximumThumbnailSize) setThumbnailSize(thumbnailSize_ + thumbnailSizeStep);
}

void VxPanorama::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_L) {
        // Shift+L enlarges the thumbnails; L alone shrinks them.
        if (event->modifiers() & Qt::ShiftModifier)
            increaseThumbnailSize();
        else
            decreaseThumbnailSize();
    }
    // Every key goes on to the parent.
    event->ignore();
}

void VxPanorama::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    updateCanvasSize();
    placeItems();
}

void VxPanorama::stackSliceSpacingEvent(VxStackSliceSpacingEvent& event)
{
    // While a rebuild is pending, the items are refilled on show anyway. Events for other stacks
    // are ignored.
    if (rebuildPending_ || !stack_ || event.getStack() != stack_) return;
    refreshItems();
}

void VxPanorama::sliceNameEvent(VxSliceNameEvent& event)
{
    StackSlice* slice = event.getSlice();
    if (rebuildPending_ || !stack_ || !slice || slice->getStack() != stack_) return;
    const int index = stack_->getSliceIndex(slice);
    // The slice's index in the stack selects its item; an index outside the items, such as a
    // negative one, is ignored.
    if (index >= 0 && index < static_cast<int>(items_.size())) items_[index]->setSlice(*slice);
}

void VxPanorama::preferencesEvent(VxPreferencesEvent&)
{
    const bool labels = VxPreferences::getEnablePanoramaLabels();
    for (VxPanoramaItem* item : items_)
        item->setLabelEnabled(labels);
    // The layout is redone only when there are items whose labels may have changed.
    if (!items_.empty()) {
        placeItems();
        updateCanvasSize();
    }
}

} // namespace voxira
