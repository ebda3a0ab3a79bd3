/*
 * Edits the vertices of the selected item in place, in one of three modes chosen from a floating
 * tool bar or the tool's context menu. activate() takes the topmost selected item, shows the tool
 * bar and locks navigation. Mouse presses then start a drag, insert a vertex or remove one, and
 * each finished change is recorded as its own undo step through record(). A drag applies its move
 * live and is recorded on release, or by deactivate() if the tool ends mid-drag. Every change
 * first checks that the item is still in the slice, and the tool ends itself when it is not.
 */
#include "gui/views/VxSliceEditWidgetMediatorEditionDelegate.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include <cmath>
#include <exception>

#include "core/foundation/Exception.h"
#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/ModelProperties.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxInsertVertexAction.h"
#include "gui/editing/VxMoveVertexAction.h"
#include "gui/editing/VxRemoveVertexAction.h"
#include "gui/shell/VxActionHistory.h"
#include "gui/shell/VxHistoryStep.h"
#include "gui/shell/VxPreferences.h"
#include "gui/shell/VxPrompter.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"
#include "gui/views/VxVertexEditionToolBar.h"

namespace voxira {

namespace {

// A vertex to drag is looked for this far, whatever the zoom and the preference.
constexpr int MoveTolerance = 10;

const char* const WarningTitle = "Warning";
const char* const ClosedMinimumText =
    "You cannot remove any vertex from this contour.\n\nReason: cannot make a closed contour "
    "with less than 3 vertices.";
const char* const OpenMinimumText =
    "You cannot remove any vertex from this contour.\n\nReason: cannot make an open contour "
    "with less than 2 vertices.";
const char* const LastPointText = "You cannot remove this vertex.\n\nReason: it is the last one.";

// The 32 x 32 icons of the three modes: a segment between two vertices, with a four-way
// arrow on its middle vertex (move), a plus (insert) or a cross (delete).
enum class EditionIcon { Move, Insert, Delete };

// Draws a shaft, then a triangular head 4 pixels deep and 6 wide at the target. From (16,13) to
// (16,2), d is (0,-1), n is (1,0) and the head is (16,2), (19,6), (13,6).
void drawEditionArrow(QPainter& p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF n(-d.y(), d.x());
    p.drawPolygon(QPolygonF({to, to - 4 * d + 3 * n, to - 4 * d - 3 * n}));
}

QIcon editionIcon(EditionIcon kind)
{
    // Each icon is painted at run time on a transparent pixmap: the red segment and yellow end
    // vertices along y = 27, then the mode's sign centred on (16,13).
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(220, 30, 30), 2.5));
    p.drawLine(QPointF(4, 27), QPointF(28, 27));
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(255, 255, 0));
    p.drawEllipse(QPointF(4, 27), 2.5, 2.5);
    p.drawEllipse(QPointF(28, 27), 2.5, 2.5);
    const QPointF centre(16, 13);
    switch (kind) {
    case EditionIcon::Move:
        p.setPen(QPen(QColor(30, 30, 30), 1.5));
        p.setBrush(QColor(30, 30, 30));
        for (const QPointF& to : {QPointF(16, 2), QPointF(16, 24), QPointF(5, 13), QPointF(27, 13)})
            drawEditionArrow(p, centre, to);
        break;
    case EditionIcon::Insert:
        p.setPen(QPen(QColor(20, 140, 40), 4));
        p.drawLine(QPointF(16, 4), QPointF(16, 22));
        p.drawLine(QPointF(7, 13), QPointF(25, 13));
        break;
    case EditionIcon::Delete:
        p.setPen(QPen(QColor(200, 20, 20), 4));
        p.drawLine(QPointF(8, 5), QPointF(24, 21));
        p.drawLine(QPointF(24, 5), QPointF(8, 21));
        break;
    }
    p.end();
    return QIcon(pixmap);
}

} // namespace

VxSliceEditWidgetMediatorEditionDelegate::VxSliceEditWidgetMediatorEditionDelegate(
    VxSliceEditToolEnvironment* environment)
    : VxSliceEditWidgetMediatorDelegate(environment),
      toolBar_(std::make_unique<VxVertexEditionToolBar>())
{
    setAcceptEvents(true);
    // One row per tool, in the order of the tool indices; only the three mode actions get an icon
    // and become checkable.
    const struct {
        const char* text;
        bool icon;
        EditionIcon kind;
    } specs[ToolCount] = {
        {"Move points", true, EditionIcon::Move},
        {"Insert points", true, EditionIcon::Insert},
        {"Delete points", true, EditionIcon::Delete},
        {"End edition", false, EditionIcon::Move},
    };
    // The exclusive group keeps one mode checked, and End edition stays outside it as a plain
    // command.
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < ToolCount; ++i) {
        auto* action = new QAction(QString::fromLatin1(specs[i].text), this);
        if (specs[i].icon) {
            action->setIcon(editionIcon(specs[i].kind));
            action->setCheckable(true);
            group->addAction(action);
        }
        tools_[i] = action;
        toolBar_->addAction(action);
    }
    tools_[MovePoints]->setChecked(true);
    // The tool bar has no parent widget; it is sized once and stays hidden until activate() places
    // it over the canvas.
    toolBar_->setFixedSize(toolBar_->sizeHint());
    toolBar_->hide();

    connect(tools_[MovePoints], &QAction::triggered, this,
            &VxSliceEditWidgetMediatorEditionDelegate::setMoveMode);
    connect(tools_[InsertPoints], &QAction::triggered, this,
            &VxSliceEditWidgetMediatorEditionDelegate::setInsertMode);
    connect(tools_[DeletePoints], &QAction::triggered, this,
            &VxSliceEditWidgetMediatorEditionDelegate::setDeleteMode);
    // Reached from the tool bar and the tool's own menu, outside the mediator's guard.
    connect(tools_[EndEdition], &QAction::triggered, this, [this] {
        // Exception is caught before std::exception so its own text is shown; any other throw
        // passes on.
        try {
            cancel();
        } catch (const Exception& e) {
            VxPrompter::critical(getCanvas(), QStringLiteral("Error"),
                                 QString::fromStdString(e.getWhat()));
        } catch (const std::exception& e) {
            VxPrompter::critical(getCanvas(), QStringLiteral("Error"), QString::fromUtf8(e.what()));
        }
    });
}

VxSliceEditWidgetMediatorEditionDelegate::~VxSliceEditWidgetMediatorEditionDelegate()
{
    // The mediator is going: only what this tool holds is put back.
    if (!isActive()) return;
    // A drag in progress is dropped without being recorded.
    pendingMove_.reset();
    QApplication::restoreOverrideCursor();
    // The image tool base is called directly, so the mode text and navigation lock of the
    // departing mediator are left alone.
    VxImageWidgetMediatorDelegate::deactivate();
}

void VxSliceEditWidgetMediatorEditionDelegate::buildContextMenu(QMenu& menu) const
{
    // The menu gets the same actions as the tool bar, so the checked mode shows in both.
    menu.addAction(tools_[MovePoints]);
    menu.addAction(tools_[InsertPoints]);
    menu.addAction(tools_[DeletePoints]);
    menu.addSeparator();
    menu.addAction(tools_[EndEdition]);
}

void VxSliceEditWidgetMediatorEditionDelegate::activate()
{
    // Unlike the creation tool, a second call while active, or a canvas without a slice, does
    // nothing.
    if (isActive()) return;
    VxSliceEditWidgetCanvas* canvas = getSliceEditCanvas();
    if (!canvas->hasSlice()) return;
    StackSlice& slice = canvas->getSlice();
    ModelItem* item = nullptr;
    // Scans from the last item down and takes the first with a selection: if items 1 and 3 of
    // items 0 to 4 are selected, item 3 is edited.
    for (int i = slice.getNumItems() - 1; i >= 0 && !item; --i)
        if (!slice.getItem(i)->getSelection().isEmpty()) item = slice.getItem(i);
    if (!item) return;

    VxSliceEditWidgetMediatorDelegate::activate();
    item_ = item;
    setMoveMode();
    tools_[MovePoints]->setChecked(true);
    QApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
    // The tool bar has no parent, so it is placed at the canvas's (10, 10) in screen coordinates.
    toolBar_->move(canvas->mapToGlobal(QPoint(10, 10)));
    toolBar_->show();
    getEnvironment().requestLock(true);
}

void VxSliceEditWidgetMediatorEditionDelegate::deactivate()
{
    // The base is ended first. A failure of the final endMove() is held until the cursor, mode
    // text, tool bar and lock are all given back, and is then rethrown.
    VxSliceEditWidgetMediatorDelegate::deactivate();
    // A drag in progress ends as on release, unless its item has left the slice.
    std::exception_ptr failure;
    // A drag whose item has left the slice is dropped rather than recorded.
    if (pendingMove_ && isItemListed()) {
        try {
            endMove();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    pendingMove_.reset();
    QApplication::restoreOverrideCursor();
    setModeText(QString());
    item_ = nullptr;
    toolBar_->hide();
    getEnvironment().requestLock(false);
    if (failure) std::rethrow_exception(failure);
}

void VxSliceEditWidgetMediatorEditionDelegate::cancel()
{
    if (isActive()) deactivate();
}

// Only the mode and its status word change; a pending drag is still recorded by the next left
// release.
void VxSliceEditWidgetMediatorEditionDelegate::setMoveMode()
{
    mode_ = MoveMode;
    setModeText(QStringLiteral("MOVE"));
}

void VxSliceEditWidgetMediatorEditionDelegate::setInsertMode()
{
    mode_ = InsertMode;
    setModeText(QStringLiteral("INSERT"));
}

void VxSliceEditWidgetMediatorEditionDelegate::setDeleteMode()
{
    mode_ = DeleteMode;
    setModeText(QStringLiteral("DELETE"));
}

bool VxSliceEditWidgetMediatorEditionDelegate::isItemListed() const
{
    // Membership is checked by pointer, so an item removed from the slice is noticed even though
    // item_ still points at it.
    const VxSliceWidgetCanvas* canvas = getSliceEditCanvas();
    if (!item_ || !canvas->hasSlice()) return false;
    const StackSlice& slice = canvas->getSlice();
    for (int i = 0; i < slice.getNumItems(); ++i)
        if (slice.getItem(i) == item_) return true;
    return false;
}

bool VxSliceEditWidgetMediatorEditionDelegate::itemStillShown()
{
    if (isItemListed()) return true;
    if (isActive()) deactivate();
    return false;
}

void VxSliceEditWidgetMediatorEditionDelegate::record(VxAction* action, bool apply)
{
    // The action is owned before the history is fetched, so it is deleted if that or the step
    // throws. apply is false for moves, already applied live by moveTo(), and true for inserts and
    // removals.
    std::unique_ptr<VxAction> owned(action);
    VxHistoryStep step(historyOf(getSliceEditCanvas()->getSlice()));
    step.push(owned.release(), apply);
    step.commit();
}

void VxSliceEditWidgetMediatorEditionDelegate::startMove(const Vector<int>& position)
{
    // A press that arrives while a move is pending first records that move.
    if (pendingMove_) endMove();
    if (!itemStillShown()) return;
    // The fixed MoveTolerance is used, not getClickTolerance(); a press farther than that from
    // every vertex starts no drag.
    const int index = item_->findVertex(position, MoveTolerance);
    if (index < 0) return;
    pendingMove_ = std::make_unique<VxMoveVertexAction>(item_);
    pendingMove_->setVertexIndex(index);
    // A press and release without a drag is a null move.
    pendingMove_->setNewPosition(item_->getVertices().vertex(index));
}

void VxSliceEditWidgetMediatorEditionDelegate::moveTo(const Vector<int>& position)
{
    if (!pendingMove_ || !itemStillShown()) return;
    pendingMove_->setNewPosition(position);
    // Each drag step is applied at once so the canvas follows the pointer; the history is touched
    // only in endMove().
    pendingMove_->apply();
}

void VxSliceEditWidgetMediatorEditionDelegate::endMove()
{
    if (!pendingMove_ || !itemStillShown()) return;
    // pendingMove_ is emptied first, so it stays clear even when the move is null or recording
    // throws.
    std::unique_ptr<VxMoveVertexAction> move = std::move(pendingMove_);
    if (move->isNull()) return;
    record(move.release(), false);
}

void VxSliceEditWidgetMediatorEditionDelegate::insertVertex(const Vector<int>& position)
{
    if (!itemStillShown()) return;
    // A negative index means no insertion place lies within the zoom-widened click tolerance, and
    // nothing is inserted.
    const int index = item_->findInsertionIndex(position, getClickTolerance());
    if (index < 0) return;
    auto* action = new VxInsertVertexAction(item_);
    action->setVertexIndex(index);
    action->setPosition(position);
    record(action, true);
}

void VxSliceEditWidgetMediatorEditionDelegate::removeVertex(const Vector<int>& position)
{
    if (!itemStillShown()) return;
    const int index = item_->findVertex(position, getClickTolerance());
    if (index < 0) return;
    const int n = item_->getNumVertices();
    const char* refusal = nullptr;
    // The limit follows the primitive: a polygon keeps 3 vertices, a polyline 2 and anything else
    // 1. A triangle therefore refuses every removal, with a warning shown only when a vertex was
    // hit.
    switch (primitiveOf(*item_)) {
    case Primitive::Polygon:
        if (n <= 3) refusal = ClosedMinimumText;
        break;
    case Primitive::Polyline:
        if (n <= 2) refusal = OpenMinimumText;
        break;
    default:
        if (n <= 1) refusal = LastPointText;
        break;
    }
    if (refusal) {
        VxPrompter::warning(getSliceEditCanvas(), QString::fromLatin1(WarningTitle),
                            QString::fromLatin1(refusal));
        return;
    }
    auto* action = new VxRemoveVertexAction(item_);
    action->setVertexIndex(index);
    record(action, true);
}

void VxSliceEditWidgetMediatorEditionDelegate::mousePressEvent(QMouseEvent* event)
{
    VxSliceEditWidgetMediatorDelegate::mousePressEvent(event);
    if (!isActive() || !leftButtonOnly(event)) return;
    const Vector<int> p =
        VxImageWidgetCanvas::toVector(getCanvas()->mapToImage(event->position().toPoint()));
    switch (mode_) {
    case MoveMode:
        startMove(p);
        break;
    case InsertMode:
        insertVertex(p);
        break;
    case DeleteMode:
        removeVertex(p);
        break;
    default:
        break;
    }
}

void VxSliceEditWidgetMediatorEditionDelegate::mouseMoveEvent(QMouseEvent* event)
{
    VxSliceEditWidgetMediatorDelegate::mouseMoveEvent(event);
    if (!isActive() || !leftButtonOnly(event)) return;
    const Vector<int> p =
        VxImageWidgetCanvas::toVector(getCanvas()->mapToImage(event->position().toPoint()));
    // Dragging in delete mode removes each vertex the pointer passes over, each as its own undo
    // step; insert mode ignores drags.
    if (mode_ == MoveMode)
        moveTo(p);
    else if (mode_ == DeleteMode)
        removeVertex(p);
}

void VxSliceEditWidgetMediatorEditionDelegate::mouseReleaseEvent(QMouseEvent* event)
{
    VxSliceEditWidgetMediatorDelegate::mouseReleaseEvent(event);
    // button() is the button just released, so letting go of the left button ends the drag even
    // while other buttons are held.
    if (isActive() && event->button() == Qt::LeftButton) endMove();
}

void VxSliceEditWidgetMediatorEditionDelegate::contextMenuEvent(QContextMenuEvent* event)
{
    VxSliceEditWidgetMediatorDelegate::contextMenuEvent(event);
    if (!isActive()) return;
    // The popup is a child of the canvas, lists only this tool's actions, and blocks until it
    // closes.
    QMenu popup(getCanvas());
    buildContextMenu(popup);
    popup.exec(event->globalPos());
}

} // namespace voxira
