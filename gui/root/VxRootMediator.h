#pragma once

#include <QObject>
#include <QString>

#include <array>

#include "gui/shell/CanvasMode.h"
#include "gui/shell/VxEventClient.h"

class QAction;
class QMenu;
class QToolBar;

namespace voxira {

class StackSlice;
class VxMenu;
class VxOverviewWidget;
class VxPanorama;
class VxRootSliceEditWidget;
class VxRootStatusBar;
class VxRootWindow;
class VxSliceListWidget;
class VxStack;
class VxStackIO;
class VxStackListWidget;

// The mediator of a root window: its actions, menus and tool bar, the current stack and
// slice, and the commands behind the actions. Each command reports its failures in a box
// and leaves the application running.
class VxRootMediator : public QObject, public VxEventClient {
    Q_OBJECT

public:
    // The actions, in creation order.
    enum Action {
        NewWindow,
        CloseWindow,
        Quit,
        NewStack,
        NewStackFromFile,
        OpenStack,
        SaveStack,
        SaveStackAs,
        CloseStack,
        CloseAll,
        ShowPanorama,
        ShowSingleSlice,
        ShowOverview,
        FirstSlice,
        LastSlice,
        NextSlice,
        PreviousSlice,
        Undo,
        Redo,
        EditModels,
        StackProperties,
        SliceProperties,
        AnnotateStack,
        AnnotateSlice,
        Register,
        Reconstruct,
        FindSpots,
        Normalize,
        TransferModels,
        FilterModels,
        RunAnalysis,
        InsertSlices,
        DeleteSlice,
        NumActions
    };

    explicit VxRootMediator(VxRootWindow* window);
    ~VxRootMediator() override;

    void setStackListWidget(VxStackListWidget* list);
    void setSliceListWidget(VxSliceListWidget* list);
    void setToolBar(QToolBar* toolBar) { toolBar_ = toolBar; }
    void setSliceEditWidget(VxRootSliceEditWidget* view) { sliceEdit_ = view; }
    void setStatusBar(VxRootStatusBar* statusBar);
    void setPanorama(VxPanorama* panorama);
    void setFileMenu(QMenu* menu);
    void setEditMenu(QMenu* menu);
    void setProcessMenu(QMenu* menu);
    void setAnalyzeMenu(QMenu* menu);
    void initialise();
    void updateActions();
    void setActionsEnabled(bool enabled);

    QAction* getAction(Action action) const { return actions_[action]; }
    VxMenu* getRecentFilesMenu() const { return recentFiles_; }
    VxStack* getStack() const { return stack_; }
    StackSlice* getSlice() const { return slice_; }
    VxOverviewWidget* getOverview() const { return overview_; }
    bool isLocked() const { return locked_; }

    void stackOpenEvent(VxStackOpenEvent& event) override;
    void stackCloseEvent(VxStackCloseEvent& event) override;
    void stackFileNameEvent(VxStackFileNameEvent& event) override;
    void stackNameEvent(VxStackNameEvent& event) override;
    void stackModifyEvent(VxStackModifyEvent& event) override;
    void sliceAnnotationEvent(VxSliceAnnotationEvent& event) override;
    void sliceLockEvent(VxSliceLockEvent& event) override;
    void sliceNameEvent(VxSliceNameEvent& event) override;
    void sliceInsertionDeletionActionEvent(VxSliceInsertionDeletionAction& action) override;

public slots:
    void updateRecentFilesMenu();
    void stackHistoryChange();
    void lockRequest(const bool locked);

    void createStack();
    void createStackFromFile();
    void openStack();
    void openStack(const QString& path);
    void saveStack();
    void saveStackAs();
    void closeStack();
    void closeAllStacks();
    void setStack(VxStack* stack, StackSlice* slice = nullptr);
    void setSlice(StackSlice* slice);
    void setFirstSlice();
    void setNextSlice();
    void setPreviousSlice();
    void setLastSlice();
    void setCanvasMode(CanvasMode mode);
    void showPlainview();
    void showPlainview(StackSlice& slice);
    void showPanorama();
    void undo();
    void redo();
    void runStackModelsDialog();
    void runStackModelExchangeDialog();
    void runModelFilterDialog();
    void runStackPropertiesDialog();
    void runSlicePropertiesDialog();
    void runStackAnnotationDialog();
    void runSliceAnnotationDialog();
    void registerCurrentStack();
    void renderCurrentStack();
    void runSpotExtraction();
    void runFusion();
    void runAnalysis();
    // Slices read from image files go in before the current slice; one undoable step.
    void insertSlices();
    // The current slice leaves its stack (one of two or more); one undoable step.
    void deleteSlice();
    void sliceSelectionChange();
    void stackSelectionChange();

private:
    void updateTitle();
    void announceSelection();
    // Runs a stack file command with a VxStackIO for the window; the status bar follows its
    // progress when asked; a stack that results becomes current.
    template <class Command> void runStackCommand(bool monitored, Command command);
    QAction* addAction(Action action, const char* text, const char* icon = nullptr);

    VxStack* stack_ = nullptr;
    StackSlice* slice_ = nullptr;
    VxRootWindow* window_;
    VxOverviewWidget* overview_;
    VxPanorama* panorama_ = nullptr;
    VxRootSliceEditWidget* sliceEdit_ = nullptr;
    VxRootStatusBar* statusBar_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    VxSliceListWidget* sliceList_ = nullptr;
    VxStackListWidget* stackList_ = nullptr;
    VxMenu* recentFiles_ = nullptr;
    std::array<QAction*, NumActions> actions_{};
    bool locked_ = false;
    const VxStack* closing_ = nullptr; // during its close event
};

} // namespace voxira
