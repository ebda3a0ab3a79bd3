/*
 * Builds a new model item vertex by vertex from mouse, tablet and key input, then turns it into
 * one undo step of the slice's history. activate() creates the item for the named model and shows
 * it as the canvas's edited item. addPoint() and removeLastPoint() grow and shrink it. apply()
 * runs commitItem(), which checks the vertex count, may decimate, and pushes either a creation
 * action or, for a point set with a twin, an append action. cancel() and apply() both end through
 * deactivate(), which gives back the cursor, mode text and navigation lock taken by activate().
 */
#include "gui/views/VxSliceEditWidgetMediatorCreationDelegate.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>
#include <QTabletEvent>

#include "core/analysis/CollinearVertexRemoval.h"
#include "core/geometry/Curve.h"
#include "core/imaging/Image.h"
#include "core/stack/FewestVertices.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/ModelProperties.h"
#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxItemAppendPointsAction.h"
#include "gui/editing/VxItemCreationAction.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxHistoryStep.h"
#include "gui/shell/VxImageProxy.h"
#include "gui/shell/VxPreferences.h"
#include "gui/shell/VxPrompter.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"

namespace voxira {

namespace {

const char* const UserErrorTitle = "User error";
const char* const ClosedTooShortText =
    "Cannot create a closed contour with less than 3 points.\n\nCreation canceled.";
const char* const OpenTooShortText =
    "Cannot create an open contour with less than 2 points.\n\nCreation canceled.";

// A pen lighter than this hovers and does not draw.
constexpr qreal DrawingPressure = 0.25;

} // namespace

VxSliceEditWidgetMediatorCreationDelegate::VxSliceEditWidgetMediatorCreationDelegate(
    VxSliceEditToolEnvironment* environment)
    : VxSliceEditWidgetMediatorDelegate(environment)
{
    // Turns on event handling for this tool; every handler below still returns early unless the
    // tool is active.
    setAcceptEvents(true);
}

VxSliceEditWidgetMediatorCreationDelegate::~VxSliceEditWidgetMediatorCreationDelegate()
{
    // The mediator is going: only what this tool holds is put back.
    if (!isActive()) return;
    // The canvas is reached through the base's own pointer, not the environment, and the item is
    // taken off it only if it is still shown as this tool's item.
    if (auto* canvas = dynamic_cast<VxSliceEditWidgetCanvas*>(getCanvas()))
        if (canvas->getEditedItem() == item_) canvas->setEditedItem(nullptr);
    delete item_;
    item_ = nullptr;
    QApplication::restoreOverrideCursor();
    // The image tool base is called directly, so neither the mode text nor the navigation lock of
    // the departing mediator is touched.
    VxImageWidgetMediatorDelegate::deactivate();
}

int VxSliceEditWidgetMediatorCreationDelegate::primitive() const
{
    return item_ ? primitiveOf(*item_) : Primitive::Unknown;
}

void VxSliceEditWidgetMediatorCreationDelegate::activate(const QString& modelName)
{
    // An active tool refuses with the error of the base.
    if (isActive()) VxSliceEditWidgetMediatorDelegate::activate();
    // Without a slice this call fails, before the model lookup.
    VxSliceEditWidgetCanvas* canvas = getSliceEditCanvas();
    StackSlice& slice = canvas->getSlice();
    Stack* stack = slice.getStack();
    // A slice outside any stack, or a name that matches no model, gives -1, and the call returns
    // without activating.
    const int index = stack ? stack->getModelIndex(modelName.toStdString()) : -1;
    if (index < 0) return;

    VxSliceEditWidgetMediatorDelegate::activate();
    item_ = new ModelItem;
    item_->setModel(stack->getModel(index));
    item_->setSlice(&slice);
    canvas->setEditedItem(item_);
    canvas->update();
    setModeText(QStringLiteral("CREATE"));
    // The lock and the cross cursor taken here are given back in deactivate(); the cursor override
    // is restored once for each time it is set.
    getEnvironment().requestLock(true);
    QApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
}

void VxSliceEditWidgetMediatorCreationDelegate::deactivate()
{
    VxSliceEditWidgetMediatorDelegate::deactivate();
    discardItem();
    QApplication::restoreOverrideCursor();
    setModeText(QStringLiteral("READY"));
    getEnvironment().requestLock(false);
}

void VxSliceEditWidgetMediatorCreationDelegate::discardItem()
{
    VxSliceEditWidgetCanvas* canvas = getSliceEditCanvas();
    // The edited item is cleared only when it is ours. Deleting a null item_ does nothing, so
    // repeated calls are harmless.
    if (item_ && canvas->getEditedItem() == item_) canvas->setEditedItem(nullptr);
    delete item_;
    item_ = nullptr;
    canvas->update();
}

void VxSliceEditWidgetMediatorCreationDelegate::cancel()
{
    if (!isActive()) return;
    // The item is dropped first, so deactivate() finds nothing left to drop.
    discardItem();
    deactivate();
}

bool VxSliceEditWidgetMediatorCreationDelegate::addPoint(const QPoint& position)
{
    if (!item_) return false;
    VxSliceEditWidgetCanvas* canvas = getSliceEditCanvas();
    const VxImageProxy* proxy = canvas->getImageProxy();
    if (!proxy->hasImage()) return false;
    const Vector<int> p = VxImageWidgetCanvas::toVector(canvas->mapToImage(position));
    if (!proxy->getImage().getBoundingBox().contains(p)) return false;
    const int n = item_->getNumVertices();
    // A repeat of the last pixel counts as success but adds no vertex, so a slow drag within one
    // pixel adds it only once.
    if (n > 0 && item_->getVertices().vertex(n - 1) == p) return true;
    item_->appendVertex(p);
    canvas->update();
    return true;
}

void VxSliceEditWidgetMediatorCreationDelegate::removeLastPoint()
{
    if (!item_) return;
    const int n = item_->getNumVertices();
    if (n == 0) return;
    // Removing the only vertex would leave an empty item, so the whole creation is cancelled
    // instead.
    if (n == 1) {
        cancel();
        return;
    }
    item_->removeVertex(n - 1);
    getSliceEditCanvas()->update();
}

void VxSliceEditWidgetMediatorCreationDelegate::apply()
{
    if (!isActive()) return;
    // commitItem() may itself cancel (empty item, too few points), so both paths check isActive()
    // before ending the tool.
    try {
        commitItem();
    } catch (...) {
        // The step guard has taken back whatever entered the stack.
        if (isActive()) cancel();
        throw;
    }
    if (isActive()) deactivate();
}

void VxSliceEditWidgetMediatorCreationDelegate::commitItem()
{
    VxSliceEditWidgetCanvas* canvas = getSliceEditCanvas();
    StackSlice& slice = canvas->getSlice();
    // The history is fetched before any check, so a stack of an unsupported class fails here with
    // nothing changed yet.
    VxActionHistory& history = historyOf(slice);
    const int n = item_ ? item_->getNumVertices() : 0;
    if (n == 0) {
        cancel();
        return;
    }

    const int kind = primitive();
    bool decimate = true;
    ModelItem* twin = nullptr;
    // A contour must reach its primitive's minimum, and a closed one gets a fixed orientation. A
    // point set is never decimated and may join an existing twin item. Any other kind, Unknown
    // included, is decimated as a closed curve.
    if (kind == Primitive::Polygon || kind == Primitive::Polyline) {
        const bool closed = kind == Primitive::Polygon;
        if (n < fewestVertices(kind)) {
            VxPrompter::warning(
                canvas, QString::fromLatin1(UserErrorTitle),
                QString::fromLatin1(closed ? ClosedTooShortText : OpenTooShortText));
            cancel();
            return;
        }
        if (closed) item_->setOrientation(false);
    } else if (kind == Primitive::Polypoint) {
        decimate = false;
        twin = slice.findTwinItem(item_);
    }

    // The decimated curve replaces the drawn vertices only if it keeps at least the minimum count;
    // otherwise the drawn vertices stay.
    if (decimate && VxPreferences::getAutoDecimation()) {
        // Only the vertices between the ends of an open contour are candidates.
        Curve<int> curve(item_->getVertices(), kind == Primitive::Polyline);
        CollinearVertexRemoval removal;
        removal.setRepeat(true);
        removal.apply(curve);
        if (curve.size() >= fewestVertices(kind, OtherPrimitives::Contours))
            item_->setVertices(curve);
    }

    // The step holds a single action, applied as it is pushed, and commit() records the step.
    VxHistoryStep step(history);
    if (twin) {
        // The points join the item already there; the new one is dropped below.
        auto* append = new VxItemAppendPointsAction(twin);
        append->setPoints(item_->getVertices());
        step.push(append, true);
    } else {
        auto* creation = new VxItemCreationAction(item_);
        // From here on the action owns the item.
        canvas->setEditedItem(nullptr);
        item_ = nullptr;
        step.push(creation, true);
    }
    step.commit();
    // In the twin case the unused new item is deleted here; after a creation, item_ is already
    // null and only the canvas is redrawn.
    discardItem();
}

bool VxSliceEditWidgetMediatorCreationDelegate::isDrawingPen(const QTabletEvent* event)
{
    // An eraser or other pointer never draws. The test is strict: a pen pressure of 0.3 draws,
    // 0.25 hovers.
    return event->pointerType() == QPointingDevice::PointerType::Pen &&
           event->pressure() > DrawingPressure;
}

void VxSliceEditWidgetMediatorCreationDelegate::mouseDoubleClickEvent(QMouseEvent* event)
{
    VxSliceEditWidgetMediatorDelegate::mouseDoubleClickEvent(event);
    // The first press of a double click has normally added this pixel already, so addPoint() adds
    // nothing and apply() finishes the item.
    if (!isActive() || !leftButtonOnly(event)) return;
    addPoint(event->position().toPoint());
    apply();
}

void VxSliceEditWidgetMediatorCreationDelegate::mousePressEvent(QMouseEvent* event)
{
    VxSliceEditWidgetMediatorDelegate::mousePressEvent(event);
    if (!isActive()) return;
    // A left press alone adds a vertex, and a right press alone abandons the creation; combined
    // buttons do neither.
    if (leftButtonOnly(event))
        addPoint(event->position().toPoint());
    else if (event->buttons() == Qt::RightButton)
        cancel();
}

void VxSliceEditWidgetMediatorCreationDelegate::mouseMoveEvent(QMouseEvent* event)
{
    VxSliceEditWidgetMediatorDelegate::mouseMoveEvent(event);
    // Dragging traces a contour pixel by pixel, but a point set gets points only from presses.
    if (isActive() && leftButtonOnly(event) && primitive() != Primitive::Polypoint)
        addPoint(event->position().toPoint());
}

void VxSliceEditWidgetMediatorCreationDelegate::tabletMoveEvent(QTabletEvent* event)
{
    VxSliceEditWidgetMediatorDelegate::tabletMoveEvent(event);
    if (isActive() && isDrawingPen(event) && primitive() != Primitive::Polypoint)
        addPoint(event->position().toPoint());
}

void VxSliceEditWidgetMediatorCreationDelegate::tabletPressEvent(QTabletEvent* event)
{
    VxSliceEditWidgetMediatorDelegate::tabletPressEvent(event);
    if (isActive() && isDrawingPen(event)) addPoint(event->position().toPoint());
}

void VxSliceEditWidgetMediatorCreationDelegate::keyPressEvent(QKeyEvent* event)
{
    VxSliceEditWidgetMediatorDelegate::keyPressEvent(event);
    if (!isActive()) return;
    // Backspace takes back the last vertex and Return applies. X adds a vertex at the pointer
    // without a click, mapped from screen to canvas coordinates.
    switch (event->key()) {
    case Qt::Key_Backspace:
        removeLastPoint();
        break;
    case Qt::Key_Return:
        apply();
        break;
    case Qt::Key_X: {
        QWidget* canvas = getSliceEditCanvas();
        addPoint(canvas->mapFromGlobal(QCursor::pos()));
        break;
    }
    default:
        break;
    }
}

} // namespace voxira
