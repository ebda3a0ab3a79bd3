/*
 * Controls a slice view. setSlice gives the slice to the canvas and its pixel calibration and
 * image source to the base mediator, and resets the proxy when the slice has no source. Three
 * checkable actions in one exclusive group switch the canvas mode through setMode, which stores
 * the mode, redraws and emits canvasModeChanged. The item count text in the status bar is
 * recomputed after each slice change, refresh and relevant event. Every event handler ignores
 * events that do not touch the slice the canvas shows.
 */
#include "gui/views/VxSliceWidgetMediator.h"

#include <QActionGroup>
#include <QWidget>

#include "core/foundation/Exception.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxSliceInsertionDeletionAction.h"
#include "gui/views/SliceDisplayIcons.h"
#include "gui/views/VxSliceWidgetCanvas.h"
#include "gui/views/VxSliceWidgetStatusBar.h"

namespace voxira {

VxSliceWidgetMediator::VxSliceWidgetMediator(VxImageWidget* widget)
    : VxImageWidgetMediator(widget), modeGroup_(new QActionGroup(this))
{
    using M = VxSliceWidgetMediator;
    // One row per display mode ties the action's text, its CanvasMode and the slot the action
    // triggers.
    const struct {
        const char* text;
        CanvasMode mode;
        void (M::*slot)();
    } specs[] = {
        {"Display images only", CanvasModeImages, &M::setBackgroundMode},
        {"Display items only", CanvasModeItems, &M::setForegroundMode},
        {"Display images and items", CanvasModeImagesAndItems, &M::setAllgroundMode},
    };
    // In an exclusive group, checking one mode action unchecks the others, so at most one mode
    // stays checked.
    modeGroup_->setExclusive(true);
    for (const auto& spec : specs) {
        auto* action = new QAction(SliceDisplayIcons::icon(spec.mode),
                                   QString::fromLatin1(spec.text), modeGroup_);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, spec.slot);
        // modeActions_ is indexed by the CanvasMode value, so each mode used here must be below
        // the array size of 3.
        modeActions_[spec.mode] = action;
    }
    // Matches the canvas's own starting mode, CanvasModeImagesAndItems.
    modeActions_[CanvasModeImagesAndItems]->setChecked(true);
}

VxSliceWidgetMediator::~VxSliceWidgetMediator() = default;

void VxSliceWidgetMediator::initialize()
{
    VxImageWidgetMediator::initialize();
    // The actions go onto the tool bar in array order, that is, in the order of the mode values.
    if (hasToolBar())
        for (QAction* action : modeActions_)
            getToolBar()->addAction(action);
}

void VxSliceWidgetMediator::refresh()
{
    // The slice is dropped first, so updateItemCountText below finds no slice and sets an empty
    // text.
    getSliceCanvas()->clear();
    VxImageWidgetMediator::refresh();
    updateItemCountText();
}

VxSliceWidgetCanvas* VxSliceWidgetMediator::getSliceCanvas() const
{
    // A dynamic_cast to a reference throws std::bad_cast for another canvas class; a null canvas
    // gives nullptr instead.
    return getCanvas() ? &dynamic_cast<VxSliceWidgetCanvas&>(*getCanvas()) : nullptr;
}

VxSliceWidgetStatusBar* VxSliceWidgetMediator::getSliceStatusBar() const
{
    return getStatusBar() ? &dynamic_cast<VxSliceWidgetStatusBar&>(*getStatusBar()) : nullptr;
}

StackSlice& VxSliceWidgetMediator::getSlice()
{
    return getSliceCanvas()->getSlice();
}

void VxSliceWidgetMediator::setSlice(StackSlice& slice)
{
    VxSliceWidgetCanvas* canvas = getSliceCanvas();
    // Asking for the slice already shown does nothing: no reset, redraw or count update.
    if (canvas->hasSlice() && &canvas->getSlice() == &slice) return;
    // Checked before anything changes.
    if (slice.hasImageSource()) getImageServer();
    canvas->setSlice(&slice);
    setPixelCalibration(slice.getPixelCalibration());
    if (slice.hasImageSource()) {
        setImageSource(&slice.getImageSource());
    } else {
        // Items only: the proxy forgets the previous slice's image.
        getImageProxy()->reset();
        imageProxyChange();
    }
    canvas->update();
    // The count now reflects the new slice's items.
    updateItemCountText();
}

QString VxSliceWidgetMediator::itemCountText(const StackSlice& slice)
{
    // Items of a point-set model (primitive Polypoint) count by their vertices. Every other item
    // counts as one contour, including an item without a model or a model without a primitive.
    // Example: two contours and a point-set item of 5 vertices give "2 contour(s), 5 point(s)".
    long long contours = 0;
    long long points = 0;
    for (int i = 0; i < slice.getNumItems(); ++i) {
        const ModelItem& item = *slice.getItem(i);
        const Model* model = item.getModel();
        const bool pointSet = model && model->getProperties().hasPrimitive() &&
                              model->getProperties().getPrimitive() == Primitive::Polypoint;
        if (pointSet)
            points += item.getNumVertices();
        else
            ++contours;
    }
    QString text;
    if (contours != 0) text = QString::number(contours) + QStringLiteral(" contour(s)");
    // Point-set items without vertices add nothing; with no contours and no points, the text stays
    // empty.
    if (points > 0) {
        if (contours != 0) text += QStringLiteral(", ");
        text += QString::number(points) + QStringLiteral(" point(s)");
    }
    return text;
}

void VxSliceWidgetMediator::updateItemCountText()
{
    // A plain image status bar has no item count field.
    auto* bar = dynamic_cast<VxSliceWidgetStatusBar*>(getStatusBar());
    if (!bar) return;
    const VxSliceWidgetCanvas* canvas = getSliceCanvas();
    // Without a canvas or slice, the field is emptied rather than left with a stale count.
    bar->setItemCountText(canvas && canvas->hasSlice() ? itemCountText(canvas->getSlice())
                                                       : QString());
}

void VxSliceWidgetMediator::setMode(CanvasMode mode)
{
    VxSliceWidgetCanvas* canvas = getSliceCanvas();
    // setCanvasMode only stores the mode, so update() is needed for the view to change.
    canvas->setCanvasMode(mode);
    canvas->update();
    emit canvasModeChanged(mode);
}

void VxSliceWidgetMediator::setBackgroundMode()
{
    setMode(CanvasModeImages);
}

void VxSliceWidgetMediator::setForegroundMode()
{
    setMode(CanvasModeItems);
}

void VxSliceWidgetMediator::setAllgroundMode()
{
    setMode(CanvasModeImagesAndItems);
}

bool VxSliceWidgetMediator::showsSliceOf(const ModelItem* item) const
{
    const VxSliceWidgetCanvas* canvas = getSliceCanvas();
    // Compares addresses: the item matches only when its slice pointer is the shown slice itself.
    return item && canvas && canvas->hasSlice() && item->getSlice() == &canvas->getSlice();
}

void VxSliceWidgetMediator::sliceImageCalibrationEvent(VxSliceImageCalibrationEvent& event)
{
    VxSliceWidgetCanvas* canvas = getSliceCanvas();
    // Calibration events of other slices are ignored; the shown slice's new calibration goes to
    // the view, which is then redrawn.
    if (!canvas || !canvas->hasSlice() || event.getSlice() != &canvas->getSlice()) return;
    setPixelCalibration(canvas->getSlice().getPixelCalibration());
    canvas->update();
}

void VxSliceWidgetMediator::sliceInsertionDeletionActionEvent(
    VxSliceInsertionDeletionAction& action)
{
    VxSliceWidgetCanvas* canvas = getSliceCanvas();
    StackSlice* slice = action.getSlice();
    if (!canvas || !canvas->hasSlice() || !slice || &canvas->getSlice() != slice) return;
    const Stack* stack = slice->getStack();
    // A slice with no stack, or one its stack no longer lists (index below 0), has been removed.
    // refresh drops it and empties the view; an insertion leaves the view as it is.
    if (!stack || stack->getSliceIndex(slice) < 0) refresh();
}

void VxSliceWidgetMediator::modelEvent(VxModelEvent& event)
{
    VxSliceWidgetCanvas* canvas = getSliceCanvas();
    if (!canvas || !canvas->hasSlice()) return;
    const Model* model = nullptr;
    // getModel throws an Exception when the event carries no model; such an event is dropped.
    try {
        model = &event.getModel();
    } catch (const Exception&) {
        return; // an event about no model touches no slice
    }
    // The first item on the shown slice triggers a single redraw and count update, and the loop
    // stops there.
    for (int i = 0; i < model->getNumItems(); ++i)
        if (showsSliceOf(model->getItem(i))) {
            canvas->update();
            updateItemCountText();
            return;
        }
}

void VxSliceWidgetMediator::modelItemEvent(VxModelItemEvent& event)
{
    // showsSliceOf already checks for a null item and a missing canvas, so the canvas is used
    // unchecked below.
    if (!showsSliceOf(event.getModelItem())) return;
    getSliceCanvas()->update();
    updateItemCountText();
}

} // namespace voxira
