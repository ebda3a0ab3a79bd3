/*
 * Selects vertices and items on the shown slice and runs the commands that act on that selection.
 * A left press selects by click and starts a rubber band, which a drag sizes and a release turns
 * into a box selection. Selection changes are applied directly and not recorded. Conversion,
 * decimation and removal each gather their actions into one history step. The commands send a
 * slice selection event once they change something, and cancelSelection always sends one. Every
 * operation does nothing when the canvas shows no slice.
 */
#include "gui/views/VxSliceEditWidgetMediatorSelectionDelegate.h"

#include <QMouseEvent>
#include <QPoint>
#include <QRect>
#include <QRubberBand>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "core/analysis/CollinearVertexRemoval.h"
#include "core/geometry/Curve.h"
#include "core/imaging/Image.h"
#include "core/stack/FewestVertices.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/ModelProperties.h"
#include "core/stack/SliceItemSelection.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "core/stack/VertexSelection.h"
#include "gui/editing/VxItemDeletionAction.h"
#include "gui/editing/VxItemSelectionConversionAction.h"
#include "gui/editing/VxItemVerticesChangeAction.h"
#include "gui/editing/VxModelItemDialog.h"
#include "gui/editing/VxRemoveSelectionAction.h"
#include "gui/editing/VxSelectionAction.h"
#include "gui/shell/VxAction.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxHistoryStep.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxPreferences.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxSliceItemSelectionEvent.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"

namespace voxira {

namespace {

QString modelNameOf(const ModelItem& item)
{
    const Model* model = item.getModel();
    // An item without a model gets an empty name.
    return model ? QString::fromStdString(model->getName()) : QString();
}

// Model names come from files: never shown as rich text.
void showBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    VxPrompter::message(icon, nullptr, title, text, QMessageBox::Ok, QMessageBox::NoButton, true);
}

} // namespace

VxSliceEditWidgetMediatorSelectionDelegate::VxSliceEditWidgetMediatorSelectionDelegate(
    VxSliceEditToolEnvironment* environment)
    : VxSliceEditWidgetMediatorDelegate(environment)
{
}

VxSliceEditWidgetMediatorSelectionDelegate::~VxSliceEditWidgetMediatorSelectionDelegate()
{
    // The band is a raw pointer, normally deleted on release; this covers a drag still in
    // progress.
    delete rubberBand_;
}

StackSlice* VxSliceEditWidgetMediatorSelectionDelegate::shownSlice() const
{
    VxSliceEditWidgetCanvas* canvas = getSliceEditCanvas();
    // Null when the canvas has no slice; every command checks this first.
    return canvas->hasSlice() ? &canvas->getSlice() : nullptr;
}

void VxSliceEditWidgetMediatorSelectionDelegate::applySelection(ModelItem& item,
                                                                const VertexSelection& selection)
{
    // Applied at once, with no history step, so selection changes are not undone.
    VxSelectionAction action(&item);
    action.setNewSelection(selection);
    action.apply();
}

void VxSliceEditWidgetMediatorSelectionDelegate::announceSelection(StackSlice& slice)
{
    // The event carries an empty item selection owned by the slice.
    SliceItemSelection selection;
    selection.setOwner(&slice);
    VxSliceItemSelectionEvent event(&slice);
    event.setSelection(selection);
    send(event);
}

int VxSliceEditWidgetMediatorSelectionDelegate::getPickTolerance() const
{
    const int tolerance = getClickTolerance();
    const float zoom = getSliceEditCanvas()->getZoom();
    // A zoom that is not above 1, including NaN, or a tolerance of at most 1 returns the tolerance
    // as it is.
    if (!(zoom > 1.0f) || tolerance <= 1) return tolerance;
    const int screenReach = VxPreferences::getClickTolerance() + 1;
    // The screen reach is divided by the zoom and truncated, then clamped to 1..tolerance; a
    // preference of 4 at zoom 2.5 gives trunc(5 / 2.5) = 2.
    return std::clamp(static_cast<int>(std::trunc(screenReach / zoom)), 1, tolerance);
}

void VxSliceEditWidgetMediatorSelectionDelegate::clickSelect(const Vector<int>& point,
                                                             bool additive)
{
    StackSlice* slice = shownSlice();
    if (!slice) return;
    const int tolerance = getPickTolerance();
    bool changed = false;
    for (int i = 0; i < slice->getNumItems(); ++i) {
        ModelItem& item = *slice->getItem(i);
        const bool curve = item.isCurve();
        // Curves are hit on an edge and other items on a vertex; a negative result is a miss.
        const int hit = curve ? item.findEdge(point, tolerance) : item.findVertex(point, tolerance);
        VertexSelection selection = item.getSelection();
        if (hit < 0) {
            // A shift click that misses leaves the item alone; a plain click that misses clears
            // it, skipped when already empty so that no action is applied.
            if (additive || selection.isEmpty()) continue;
            selection.setAll(false);
        } else if (curve) {
            // A hit on a curve toggles every vertex of it.
            selection.invert();
        } else {
            // Toggles the hit vertex; the third argument is !additive, so a plain click and a
            // shift click pass different values.
            selection.select(!selection.isSelected(hit), hit, !additive);
        }
        applySelection(item, selection);
        changed = true;
    }
    if (changed) announceSelection(*slice);
}

void VxSliceEditWidgetMediatorSelectionDelegate::boxSelect(const BoundingBox<int>& box)
{
    StackSlice* slice = shownSlice();
    if (!slice) return;
    bool changed = false;
    for (int i = 0; i < slice->getNumItems(); ++i) {
        ModelItem& item = *slice->getItem(i);
        VertexSelection selection = item.getSelection();
        bool toggled = false;
        for (int j = 0; j < item.getNumVertices(); ++j) {
            // Each vertex inside the box is toggled; items with none inside get no action.
            if (!box.contains(item.getVertices().vertex(j))) continue;
            selection.select(!selection.isSelected(j), j, false);
            toggled = true;
        }
        if (!toggled) continue;
        applySelection(item, selection);
        changed = true;
    }
    if (changed) announceSelection(*slice);
}

void VxSliceEditWidgetMediatorSelectionDelegate::mousePressEvent(QMouseEvent* event)
{
    if (!isActive() || !leftButtonOnly(event)) {
        // Accepted only while a band is under way, so a second button during a drag is not passed
        // on.
        event->setAccepted(bandOrigin_ != nullptr);
        return;
    }
    // Accepted also outside the image and before the image has arrived.
    event->accept();
    VxImageProxy* proxy = getSliceEditCanvas()->getImageProxy();
    // A slice is needed for the band as well as for the click.
    if (!proxy || !proxy->hasImage() || !shownSlice()) return;
    const QPoint position = event->position().toPoint();
    const Vector<int> point =
        VxImageWidgetCanvas::toVector(getSliceEditCanvas()->mapToImage(position));
    // A press outside the image neither selects nor starts a band.
    if (!proxy->getImage().getBoundingBox().contains(point)) return;
    clickSelect(point, event->modifiers().testFlag(Qt::ShiftModifier));
    // The origin stays in widget coordinates, which the band geometry uses.
    bandOrigin_ = std::make_unique<QPoint>(position);
}

void VxSliceEditWidgetMediatorSelectionDelegate::mouseMoveEvent(QMouseEvent* event)
{
    if (!leftButtonOnly(event) || !bandOrigin_) {
        event->ignore();
        return;
    }
    if (!rubberBand_) {
        // Created only on the first drag move, as a child of the canvas, so a click without a drag
        // never makes a band.
        rubberBand_ = new QRubberBand(QRubberBand::Rectangle, getSliceEditCanvas());
        rubberBand_->setWindowOpacity(0.5);
        rubberBand_->show();
    }
    // Both corners stay inside the band whichever way it is dragged.
    const QPoint at = event->position().toPoint();
    rubberBand_->setGeometry(
        QRect(QPoint(std::min(at.x(), bandOrigin_->x()), std::min(at.y(), bandOrigin_->y())),
              QPoint(std::max(at.x(), bandOrigin_->x()), std::max(at.y(), bandOrigin_->y()))));
    event->accept();
}

void VxSliceEditWidgetMediatorSelectionDelegate::mouseReleaseEvent(QMouseEvent* event)
{
    // Any other release, or one with no band under way, is passed on.
    if (event->button() != Qt::LeftButton || !bandOrigin_) {
        event->ignore();
        return;
    }
    // The band state is cleared first, so that a failing box selection leaves it idle.
    QPointer<QRubberBand> band = rubberBand_;
    rubberBand_ = nullptr;
    bandOrigin_.reset();
    event->accept();
    // No band means a click without a drag: only the click selection applies.
    if (band) {
        const QRect geometry = band->geometry();
        delete band;
        const VxSliceEditWidgetCanvas* canvas = getSliceEditCanvas();
        // The widget corners of the band are mapped to image coordinates for the box.
        boxSelect(BoundingBox<int>(
            VxImageWidgetCanvas::toVector(canvas->mapToImage(geometry.topLeft())),
            VxImageWidgetCanvas::toVector(canvas->mapToImage(geometry.bottomRight()))));
    }
}

void VxSliceEditWidgetMediatorSelectionDelegate::selectAllModelItems()
{
    StackSlice* slice = shownSlice();
    if (!slice) return;
    for (int i = 0; i < slice->getNumItems(); ++i) {
        ModelItem& item = *slice->getItem(i);
        VertexSelection selection = item.getSelection();
        selection.setAll(true);
        applySelection(item, selection);
    }
    // An empty slice sends no event.
    if (slice->getNumItems() > 0) announceSelection(*slice);
}

void VxSliceEditWidgetMediatorSelectionDelegate::selectModelItems(const QString& modelName)
{
    StackSlice* slice = shownSlice();
    if (!slice) return;
    // Exact name match; items without a model are skipped.
    const std::string name = modelName.toStdString();
    bool matched = false;
    for (int i = 0; i < slice->getNumItems(); ++i) {
        ModelItem& item = *slice->getItem(i);
        if (!item.getModel() || item.getModel()->getName() != name) continue;
        VertexSelection selection = item.getSelection();
        selection.setAll(true);
        applySelection(item, selection);
        matched = true;
    }
    if (matched) announceSelection(*slice);
}

void VxSliceEditWidgetMediatorSelectionDelegate::cancelSelection()
{
    StackSlice* slice = shownSlice();
    if (!slice) return;
    for (int i = 0; i < slice->getNumItems(); ++i) {
        ModelItem& item = *slice->getItem(i);
        // Already empty items get no action; the event is sent regardless.
        if (item.getSelection().isEmpty()) continue;
        VertexSelection selection = item.getSelection();
        selection.setAll(false);
        applySelection(item, selection);
    }
    announceSelection(*slice);
}

void VxSliceEditWidgetMediatorSelectionDelegate::convertSelection(const QString& modelName)
{
    StackSlice* slice = shownSlice();
    if (!slice) return;
    VxActionHistory& history = historyOf(*slice);
    const Stack& stack = *slice->getStack();
    const int index = stack.getModelIndex(modelName.toStdString());
    // An unknown model name changes nothing.
    if (index < 0) return;
    Model* target = stack.getModel(index);
    VxHistoryStep step(history);
    bool pushed = false;
    // Walking from the last item keeps the indices still to visit valid if an applied action
    // removes the current item from the list.
    for (int i = slice->getNumItems() - 1; i >= 0; --i) {
        ModelItem* item = slice->getItem(i);
        // Items already in the target model are left as they are.
        if (item->getSelection().isEmpty() || item->getModel() == target) continue;
        auto action = std::make_unique<VxItemSelectionConversionAction>(item);
        action->setTargetModel(target);
        pushApplied(step, std::move(action));
        pushed = true;
    }
    step.commit();
    if (pushed) announceSelection(*slice);
}

void VxSliceEditWidgetMediatorSelectionDelegate::pushApplied(VxHistoryStep& step,
                                                             std::unique_ptr<VxAction> action)
{
    // If apply throws, the unique_ptr still deletes the action; once pushed, release hands it to
    // the step.
    action->apply();
    step.push(action.get());
    action.release();
}

void VxSliceEditWidgetMediatorSelectionDelegate::decimateSelection()
{
    StackSlice* slice = shownSlice();
    if (!slice) return;
    VxHistoryStep step(historyOf(*slice));
    bool pushed = false;
    for (int i = slice->getNumItems() - 1; i >= 0; --i) {
        ModelItem* item = slice->getItem(i);
        const int primitive = primitiveOf(*item);
        // Point sets have no segments to thin out.
        if (primitive == Primitive::Polypoint || item->getSelection().isEmpty()) continue;
        // A line keeps its two ends; only a contour closes on itself.
        Curve<int> curve(item->getVertices(), primitive == Primitive::Polyline);
        CollinearVertexRemoval removal;
        // Removal repeats until no more vertices go.
        removal.setRepeat(true);
        removal.apply(curve);
        const int before = item->getNumVertices();
        const int after = curve.size();
        // Nothing removed, or too few left for the primitive, leaves the item unchanged.
        if (after >= before || after < fewestVertices(primitive)) continue;
        auto action = std::make_unique<VxItemVerticesChangeAction>(item);
        action->setVertices(curve);
        pushApplied(step, std::move(action));
        pushed = true;
        const int removed = before - after;
        showBox(QMessageBox::Information, QStringLiteral("Contour decimation"),
                modelNameOf(*item) + QStringLiteral("\n\nRemoved ") + QString::number(removed) +
                    QStringLiteral(" vertices out of ") + QString::number(before) +
                    QStringLiteral(" (") + QString::number(removed * 100 / before) +
                    QStringLiteral("%)"));
    }
    step.commit();
    // The new vertices carry a selection of their own: the commands follow it.
    if (pushed) announceSelection(*slice);
}

void VxSliceEditWidgetMediatorSelectionDelegate::removeSelection()
{
    StackSlice* slice = shownSlice();
    if (!slice) return;
    VxHistoryStep step(historyOf(*slice));
    bool pushed = false;
    for (int i = slice->getNumItems() - 1; i >= 0; --i) {
        ModelItem* item = slice->getItem(i);
        const VertexSelection& selection = item->getSelection();
        if (selection.isEmpty()) continue;
        // A fully selected item is deleted whole rather than left with no vertices.
        if (selection.isFull()) {
            auto action = std::make_unique<VxItemDeletionAction>(item);
            pushApplied(step, std::move(action));
            pushed = true;
            continue;
        }
        // E.g. 10 vertices with 8 selected leave 2; if the minimum is 3 this item is skipped with
        // a warning, and the others still go on.
        const int remaining = item->getNumVertices() - selection.getNumSelected();
        const int minimum = fewestVertices(primitiveOf(*item));
        if (remaining < minimum) {
            showBox(QMessageBox::Warning, QStringLiteral("Vertex suppresion"),
                    modelNameOf(*item) +
                        QStringLiteral(":\n\nCould not remove selected vertices since this "
                                       "would leave only ") +
                        QString::number(remaining) +
                        QStringLiteral(" vertices on the contour (the minimum number of "
                                       "vertices per contour is ") +
                        QString::number(minimum) + QStringLiteral(" in this model)."));
            continue;
        }
        auto action = std::make_unique<VxRemoveSelectionAction>(item);
        pushApplied(step, std::move(action));
        pushed = true;
    }
    step.commit();
    if (pushed) announceSelection(*slice);
}

void VxSliceEditWidgetMediatorSelectionDelegate::editSelectionProperties()
{
    StackSlice* slice = shownSlice();
    // Only the first selected item is edited.
    ModelItem* item = slice ? slice->getFirstSelectedItem() : nullptr;
    if (!item) return;
    VxModelItemDialog dialog(getSliceEditCanvas());
    dialog.setItem(item);
    dialog.exec();
}

} // namespace voxira
