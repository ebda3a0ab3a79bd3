#pragma once

#include <QWidget>

#include "gui/shell/VxEventClient.h"

class QAction;
class QMenu;
class QMenuBar;

namespace voxira {

class Pose;
class ViewerCanvasGL;
class ViewerPosePanel;
class VxRenderingMediator;
class VxRenderingToolbar;
class VxStack;

// The models of one stack in 3-D: canvas and pose panel, tool bar and menus, and the poses
// recorded on the stack. Several may show the same stack. It closes with its stack, keeps
// its position, size and the visibility of tool bar and panel in the settings, and deletes
// itself when closed.
class VxRenderingWindow : public QWidget, public VxEventClient {
    Q_OBJECT

public:
    explicit VxRenderingWindow(QWidget* parent = nullptr);
    ~VxRenderingWindow() override;

    void setStack(VxStack* stack);
    VxStack* getStack() const;

    void stackCloseEvent(VxStackCloseEvent& event) override;

    ViewerCanvasGL* getCanvas() const { return canvas_; }
    ViewerPosePanel* getPosePanel() const { return posePanel_; }
    VxRenderingToolbar* getToolbar() const { return toolbar_; }
    VxRenderingMediator* getMediator() const { return mediator_; }
    QMenuBar* getMenuBar() const { return menuBar_; }
    QMenu* getShowMenu() const { return showMenu_; }
    QMenu* getPoseMenu() const { return poseMenu_; }
    QMenu* getSelectMenu() const { return selectMenu_; }
    QMenu* getDeleteMenu() const { return deleteMenu_; }

    // The size without stored settings: two thirds of the desktop, rounded.
    static QSize defaultSize();

public slots:
    void editModels();
    void runAnimationAngleDialog();
    void runAnimationTimeoutDialog();
    void initPoseMenu();
    void updatePoseMenu();
    void recordPose();
    void selectPose(QAction* action);
    void deletePose(QAction* action);
    void togglePanel();
    void toggleToolBar();

private:
    // The pose the action names, or null when the stack no longer has it.
    Pose* poseOf(const QAction* action) const;

    ViewerCanvasGL* canvas_ = nullptr;
    ViewerPosePanel* posePanel_ = nullptr;
    VxRenderingToolbar* toolbar_ = nullptr;
    VxRenderingMediator* mediator_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    QMenu* showMenu_ = nullptr;
    QMenu* poseMenu_ = nullptr;
    QMenu* selectMenu_ = nullptr;
    QMenu* deleteMenu_ = nullptr;
    QAction* toolBarAction_ = nullptr;
    QAction* panelAction_ = nullptr;
};

} // namespace voxira
