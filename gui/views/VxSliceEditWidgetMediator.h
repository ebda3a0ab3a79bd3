#pragma once

#include <QList>

#include "gui/views/VxSliceEditToolEnvironment.h"
#include "gui/views/VxSliceWidgetMediator.h"

class QContextMenuEvent;
class QMenu;

namespace voxira {

class SliceItemSelection;
class VxMenu;
class VxSliceEditWidgetCanvas;
class VxSliceEditWidgetMediatorCreationDelegate;
class VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate;
class VxSliceEditWidgetMediatorEditionDelegate;
class VxSliceEditWidgetMediatorFourierDelegate;
class VxSliceEditWidgetMediatorReoriginDelegate;
class VxSliceEditWidgetMediatorResamplingDelegate;
class VxSliceEditWidgetMediatorSelectionDelegate;
class VxSliceEditWidgetMediatorSnakeDelegate;
class VxSliceEditWidgetMediatorSplitDelegate;
class VxSliceEditWidgetMediatorThresholdingDelegate;
class VxSliceEditWidgetStatusBar;

// The controller of the slice edit view: the edit actions and menus, the canvas's context
// menu and the editing tools. It enables the actions from the slice's item selection and asks
// for the navigation lock while a modal tool runs. It is the tools' environment.
class VxSliceEditWidgetMediator : public VxSliceWidgetMediator, public VxSliceEditToolEnvironment {
    Q_OBJECT
public:
    enum ActionIndex {
        Cancel,
        Delete,
        EditPoints,
        Decimate,
        DecimateDouglasPeucker,
        ChangeOrigin,
        Resample,
        RunSnake,
        SmoothFourier,
        SelectAll,
        SplitContour,
        Properties,
        EditActionCount
    };

    explicit VxSliceEditWidgetMediator(VxImageWidget* widget);
    ~VxSliceEditWidgetMediator() override;

    void initialize() override;
    void refresh() override;
    void setSlice(StackSlice& slice) override;

    QAction* getEditAction(ActionIndex index) const { return editActions_[index]; }
    QMenu* getDrawMenu() const { return drawMenu_; }
    VxMenu* getManualMenu() const { return manualMenu_; }
    VxMenu* getAutomaticMenu() const { return automaticMenu_; }
    QMenu* getEditMenu() const { return editMenu_; }
    VxMenu* getSelectMenu() const { return selectMenu_; }
    VxMenu* getConvertMenu() const { return convertMenu_; }

    VxSliceEditWidgetMediatorSelectionDelegate* getSelectionDelegate() const
    {
        return selectionDelegate_;
    }
    VxSliceEditWidgetMediatorCreationDelegate* getCreationDelegate() const
    {
        return creationDelegate_;
    }
    VxSliceEditWidgetMediatorEditionDelegate* getEditionDelegate() const
    {
        return editionDelegate_;
    }
    VxSliceEditWidgetMediatorSplitDelegate* getSplitDelegate() const { return splitDelegate_; }
    VxSliceEditWidgetMediatorSnakeDelegate* getSnakeDelegate() const { return snakeDelegate_; }

    void requestLock(bool locked) override { emit lockRequested(locked); }
    void addContextMenuAction(QAction* action) { contextActions_.append(action); }
    const QList<QAction*>& getContextMenuActions() const { return contextActions_; }

    // The canvas and status bar as the slice edit view's own (std::bad_cast for other classes).
    VxSliceEditWidgetCanvas* getSliceEditCanvas() const override;
    VxSliceEditWidgetStatusBar* getSliceEditStatusBar() const;

    QObject* getToolOwner() override { return this; }
    // The undo history of the slice's stack (std::bad_cast for a stack of another class).
    VxActionHistory& getSliceHistory(StackSlice& slice) override;
    void setModeText(const QString& text) override;

    void updateActions(const SliceItemSelection& selection);
    // While a tool runs with events processed, every edit action but "Cancel" is off; the
    // states asked for meanwhile apply when it ends.
    void suspendEditActions(bool suspended) override;
    // Fills the name menus from the shown slice and its stack; false without a slice.
    bool buildContextMenu(QMenu& popup);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void sliceItemSelectionEvent(VxSliceItemSelectionEvent& event) override;

signals:
    void lockRequested(bool locked);

private:
    void execContextMenu(QContextMenuEvent* event);
    // Runs a tool command; an error is shown in a box and leaves the tool inactive.
    template <typename F> void guarded(F&& command);
    void enableAction(ActionIndex index, bool enabled);

    QAction* editActions_[EditActionCount] = {};
    bool suspended_ = false;
    bool suspendedStates_[EditActionCount] = {};
    QMenu* drawMenu_;
    VxMenu* manualMenu_;
    VxMenu* automaticMenu_;
    QMenu* editMenu_;
    VxMenu* selectMenu_;
    VxMenu* convertMenu_;
    VxSliceEditWidgetMediatorCreationDelegate* creationDelegate_ = nullptr;
    VxSliceEditWidgetMediatorEditionDelegate* editionDelegate_ = nullptr;
    VxSliceEditWidgetMediatorSelectionDelegate* selectionDelegate_ = nullptr;
    VxSliceEditWidgetMediatorFourierDelegate* fourierDelegate_ = nullptr;
    VxSliceEditWidgetMediatorReoriginDelegate* reoriginDelegate_ = nullptr;
    VxSliceEditWidgetMediatorResamplingDelegate* resamplingDelegate_ = nullptr;
    VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate* douglasPeuckerDelegate_ = nullptr;
    VxSliceEditWidgetMediatorSplitDelegate* splitDelegate_ = nullptr;
    VxSliceEditWidgetMediatorSnakeDelegate* snakeDelegate_ = nullptr;
    VxSliceEditWidgetMediatorThresholdingDelegate* thresholdingDelegate_ = nullptr;
    QList<QAction*> contextActions_;
};

} // namespace voxira
