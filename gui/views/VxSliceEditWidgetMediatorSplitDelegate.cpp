/*
 * Implements a one-cut tool. activate records the shown slice's first selected item and locks the
 * environment. A left press starts cutLine_ in image coordinates, moves stretch it, and the
 * release turns it into an open two-vertex curve passed to split. split cuts the item's contour at
 * the edges the line crosses and, in one history step, replaces it with the pieces. After the
 * release the line is cleared and the tool deactivates whether or not split changed anything;
 * setCutLine keeps the canvas's drawn line in step with cutLine_.
 */
#include "gui/views/VxSliceEditWidgetMediatorSplitDelegate.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include <vector>

#include "core/geometry/Curve.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxItemCreationAction.h"
#include "gui/editing/VxItemDeletionAction.h"
#include "gui/shell/VxHistoryStep.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"

namespace voxira {

namespace {

// The fewest vertices of a piece worth keeping as a contour.
constexpr int splitMinimumPieceSize = 3;

// Compares by pointer, so an item that has left the slice is not matched.
bool listsItem(const StackSlice& slice, const ModelItem* item)
{
    for (int i = 0; i < slice.getNumItems(); ++i)
        if (slice.getItem(i) == item) return true;
    return false;
}

} // namespace

VxSliceEditWidgetMediatorSplitDelegate::VxSliceEditWidgetMediatorSplitDelegate(
    VxSliceEditToolEnvironment* environment)
    : VxSliceEditWidgetMediatorDelegate(environment)
{
}

VxSliceEditWidgetMediatorSplitDelegate::~VxSliceEditWidgetMediatorSplitDelegate()
{
    // Takes the line off the canvas and pops the override cursor that activate pushed, if the tool
    // is still active.
    if (cutLine_) setCutLine(nullptr);
    if (isActive()) QApplication::restoreOverrideCursor();
}

void VxSliceEditWidgetMediatorSplitDelegate::setCutLine(std::unique_ptr<QLine> line)
{
    cutLine_ = std::move(line);
    if (VxImageWidgetCanvas* canvas = getCanvas()) {
        if (auto* editCanvas = qobject_cast<VxSliceEditWidgetCanvas*>(canvas))
            editCanvas->setLine(cutLine_.get());
        canvas->update();
    }
}

void VxSliceEditWidgetMediatorSplitDelegate::activate()
{
    // The guard keeps override cursors from stacking: each activate pushes one and each deactivate
    // pops one.
    if (isActive()) return;
    VxSliceEditWidgetMediatorDelegate::activate();
    VxSliceEditWidgetCanvas* canvas = getSliceEditCanvas();
    // May be null, for example with no selection; split then does nothing.
    sourceItem_ = canvas->hasSlice() ? canvas->getSlice().getFirstSelectedItem() : nullptr;
    getEnvironment().requestLock(true);
    QApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
}

void VxSliceEditWidgetMediatorSplitDelegate::deactivate()
{
    VxSliceEditWidgetMediatorDelegate::deactivate();
    QApplication::restoreOverrideCursor();
    getEnvironment().requestLock(false);
    sourceItem_ = nullptr;
}

void VxSliceEditWidgetMediatorSplitDelegate::mousePressEvent(QMouseEvent* event)
{
    if (!isActive() || !leftButtonOnly(event)) {
        // Outside the tool's own presses, the event is still claimed while a cut line exists.
        event->setAccepted(cutLine_ != nullptr);
        return;
    }
    const QPoint p = getSliceEditCanvas()->mapToImage(event->position().toPoint());
    setCutLine(std::make_unique<QLine>(p, p));
    event->accept();
}

void VxSliceEditWidgetMediatorSplitDelegate::mouseMoveEvent(QMouseEvent* event)
{
    if (!leftButtonOnly(event) || !cutLine_) {
        event->ignore();
        return;
    }
    cutLine_->setP2(getSliceEditCanvas()->mapToImage(event->position().toPoint()));
    getCanvas()->update();
    event->accept();
}

void VxSliceEditWidgetMediatorSplitDelegate::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !cutLine_) {
        event->ignore();
        return;
    }
    event->accept();
    Curve<int> cut(2, 0, 2, 2, false);
    for (const QPoint& end : {cutLine_->p1(), cutLine_->p2()})
        cut.appendVertex(VxImageWidgetCanvas::toVector(end));
    // Marked open so the two ends form a segment rather than a closed loop.
    cut.setOpen(true);
    // The line goes and the tool ends also when the split fails.
    struct EndCut {
        VxSliceEditWidgetMediatorSplitDelegate* tool;
        ~EndCut()
        {
            tool->setCutLine(nullptr);
            if (tool->isActive()) tool->deactivate();
        }
    } end{this};
    split(cut);
}

void VxSliceEditWidgetMediatorSplitDelegate::split(const Curve<int>& cut)
{
    VxSliceEditWidgetCanvas* canvas = getSliceEditCanvas();
    // The contour may have been deleted while the line was drawn.
    if (!sourceItem_ || !canvas->hasSlice() || !listsItem(canvas->getSlice(), sourceItem_)) return;
    ModelItem& source = *sourceItem_;
    const Curve<int> contour(source.getVertices(), false);
    std::vector<int> crossed = contour.crossingEdges(cut, 0, 1);
    if (crossed.size() < 2) return;
    // Keeps an even number of crossings, each pair bounding a piece: with 5 crossed edges the
    // first 4 are used.
    crossed.resize(crossed.size() - crossed.size() % 2);
    const std::vector<Curve<int>> pieces = contour.splitAt(crossed);
    // A single piece under three vertices cancels the whole split before the history is touched.
    for (const Curve<int>& piece : pieces)
        if (piece.size() < splitMinimumPieceSize) return;

    // Creations are applied and pushed first and the deletion last, so the step holds the new
    // items before the source goes; commit ends the step.
    VxHistoryStep step(historyOf(*source.getSlice()));
    for (const Curve<int>& piece : pieces) {
        auto item = std::make_unique<ModelItem>();
        item->setModel(source.getModel());
        item->setSlice(source.getSlice());
        item->setVertices(piece);
        auto creation = std::make_unique<VxItemCreationAction>(item.get());
        creation->apply();
        item.release();
        step.push(creation.get());
        creation.release();
    }
    auto deletion = std::make_unique<VxItemDeletionAction>(&source);
    deletion->apply();
    step.push(deletion.get());
    deletion.release();
    step.commit();
}

} // namespace voxira
