#pragma once

#include <functional>
#include <vector>

#include "gui/shell/VxEventClient.h"
#include "gui/windows/viewer/ViewerMediator.h"

class QAction;
class QMenu;
class QWidget;

namespace voxira {

class Model;
class VxRenderingPainterGL;
class VxRenderingToolbar;
class VxStack;

// Drives the 3-D view of one stack: one painter per model, kept in step with the stack
// through the event bus, navigation between the open stacks, and the STL export of the
// stack's surface models. A handler that meets an error of ours empties the painter of the
// model concerned and logs the error; nothing leaves a handler or a slot.
class VxRenderingMediator : public ViewerMediator, public VxEventClient {
    Q_OBJECT

public:
    // The window (not owned) is the parent of the message boxes and carries the title.
    explicit VxRenderingMediator(QWidget* window);
    ~VxRenderingMediator() override;

    // Before initialize.
    void setToolbar(VxRenderingToolbar* toolbar) { toolbar_ = toolbar; }
    void initialize() override;
    // Snapshot, the export action and Close (Ctrl+W).
    void fillMenu(QMenu* menu);
    QAction* getExportAction() const { return exportAction_; }

    VxStack* getStack() const { return stack_; }
    // A new stack replaces the painters; the same stack keeps them. Sets the title, refits.
    void setStack(VxStack* stack);
    const std::vector<VxRenderingPainterGL*>& getPainters() const { return painters_; }
    bool isRebuildPending() const { return pendingRebuild_; }

    void stackCloseEvent(VxStackCloseEvent& event) override;
    void stackRegistrationEvent(VxStackRegistrationEvent& event) override;
    void stackSliceSpacingEvent(VxStackSliceSpacingEvent& event) override;
    void stackImageCalibrationEvent(VxStackImageCalibrationEvent& event) override;
    void sliceInsertionDeletionActionEvent(VxSliceInsertionDeletionAction& action) override;
    void modelCreateEvent(VxModelCreateEvent& event) override;
    void modelDeleteEvent(VxModelDeleteEvent& event) override;
    void modelPropertiesEvent(VxModelPropertiesEvent& event) override;
    void modelItemCreateEvent(VxModelItemCreateEvent& event) override;
    void modelItemDeleteEvent(VxModelItemDeleteEvent& event) override;
    void modelItemVertexEvent(VxModelItemVertexEvent& event) override;
    void modelItemAttributeEvent(VxModelItemAttributeEvent& event) override;
    void modelItemConvertEvent(VxModelItemConvertEvent& event) override;
    void eventBatchEnd() override;

public slots:
    void setPreviousStack();
    void setNextStack();
    void export2AsciiSTL();

private:
    VxRenderingPainterGL* addModelPainter(Model* model);
    // A painter for every model of the stack, in model order, added to the canvas.
    void addModelPainters();
    VxRenderingPainterGL* painterOf(const Model* model) const;
    void removePainters();
    void reloadModels();
    void refit();
    void repaint();
    // Runs the change on the painter; an error of ours empties it and is logged.
    void guarded(VxRenderingPainterGL* painter, const std::function<void()>& change);
    void showStack(VxStack* stack);

    QAction* exportAction_ = nullptr;
    VxStack* stack_ = nullptr;
    VxRenderingToolbar* toolbar_ = nullptr;
    QWidget* window_ = nullptr;
    std::vector<VxRenderingPainterGL*> painters_;
    bool pendingRebuild_ = false;
};

} // namespace voxira
