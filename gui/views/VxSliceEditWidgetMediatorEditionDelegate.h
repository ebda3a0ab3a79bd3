#pragma once

#include <memory>

#include "core/foundation/Vector.h"
#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

class QAction;
class QMenu;
class QString;

namespace voxira {

class ModelItem;
class VxAction;
class VxMoveVertexAction;
class VxVertexEditionToolBar;

// Edits the vertices of the one item of the slice that has selected vertices: moves a vertex
// by dragging it, inserts a vertex on a segment or removes vertices, each change one undo
// step. While it runs it shows a floating tool bar of its modes and takes every input event
// of the canvas. Should the item leave the slice meanwhile, the edition ends at the next
// gesture without touching it.
class VxSliceEditWidgetMediatorEditionDelegate : public VxSliceEditWidgetMediatorDelegate {
    Q_OBJECT
public:
    enum Mode { MoveMode = 0, InsertMode = 1, DeleteMode = 2 };
    enum ToolIndex { MovePoints, InsertPoints, DeletePoints, EndEdition, ToolCount };

    explicit VxSliceEditWidgetMediatorEditionDelegate(VxSliceEditToolEnvironment* environment);
    // A running edition is ended, a drag in progress dropped.
    ~VxSliceEditWidgetMediatorEditionDelegate() override;

    int getMode() const { return mode_; }
    // Stores the mode without touching the mode text or the tool actions.
    void setMode(const int& mode) { mode_ = mode; }
    ModelItem* getItem() const { return item_; }
    QAction* getToolAction(ToolIndex index) const { return tools_[index]; }
    VxVertexEditionToolBar* getToolBar() const { return toolBar_.get(); }
    // The four tool actions, the end one after a separator.
    void buildContextMenu(QMenu& menu) const;

    // The edit operations, at a point in image pixels.
    void startMove(const Vector<int>& position);
    void moveTo(const Vector<int>& position);
    void endMove();
    void insertVertex(const Vector<int>& position);
    void removeVertex(const Vector<int>& position);

public slots:
    // Starts editing in move mode; nothing when already active, without a slice or without
    // an item with selected vertices.
    void activate() override;
    // Ends the edition; a pending move is recorded as a release would.
    void deactivate() override;
    // Ends the edition when active.
    void cancel();
    void setMoveMode();
    void setInsertMode();
    void setDeleteMode();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The shown slice lists the item.
    bool isItemListed() const;
    // False, after ending the edition, when the item is no longer listed by the shown slice.
    bool itemStillShown();
    // Applies the action and records it as one step.
    void record(VxAction* action, bool apply);

    int mode_ = MoveMode;
    ModelItem* item_ = nullptr;
    std::unique_ptr<VxMoveVertexAction> pendingMove_;
    QAction* tools_[ToolCount] = {};
    std::unique_ptr<VxVertexEditionToolBar> toolBar_;
};

} // namespace voxira
