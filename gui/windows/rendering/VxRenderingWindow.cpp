/*
 * A top-level window that shows one stack in 3-D. It lays out the GL canvas, pose panel, toolbar
 * and menus, then hands the canvas, panel and toolbar to its mediator, which does the drawing and
 * event handling. The window itself keeps the pose menu, the animation prompts and the visibility
 * of toolbar and panel, and stores that visibility and its own geometry in QSettings. Poses are
 * found by the index stored in each menu action; those actions are rebuilt each time the Pose menu
 * opens, and poses are created or deleted through pose events. When its stack closes, the window
 * drops the stack's painters and closes itself.
 */
#include "gui/windows/rendering/VxRenderingWindow.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QSettings>
#include <QVBoxLayout>

#include "core/stack/Pose.h"
#include "gui/editing/VxModelDialog.h"
#include "gui/shell/DesktopFraction.h"
#include "gui/shell/VxPoseCreateEvent.h"
#include "gui/shell/VxPoseDeleteEvent.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackCloseEvent.h"
#include "gui/shell/VxWindowGeometrySettings.h"
#include "gui/windows/rendering/VxRenderingMediator.h"
#include "gui/windows/rendering/VxRenderingToolbar.h"
#include "gui/windows/viewer/ViewerCanvasGL.h"
#include "gui/windows/viewer/ViewerPosePanel.h"

namespace voxira {

namespace {

// QSettings keys for the window's geometry and for the visibility of the toolbar and pose panel.
const QString renderingPosKey = QStringLiteral("renderingWindow/pos");
const QString renderingSizeKey = QStringLiteral("renderingWindow/size");
const QString renderingToolBarKey = QStringLiteral("renderingWindow/toolBarVisible");
const QString renderingPanelKey = QStringLiteral("renderingWindow/panelVisible");
// Also the title of every prompt this window opens.
const QString renderingTitle = QStringLiteral("Rendering");

} // namespace

VxRenderingWindow::VxRenderingWindow(QWidget* parent) : QWidget(parent)
{
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    canvas_ = new ViewerCanvasGL(frame);
    posePanel_ = new ViewerPosePanel(this);
    toolbar_ = new VxRenderingToolbar(this);
    mediator_ = new VxRenderingMediator(this);

    // Canvas, pose panel and toolbar are given to the mediator before initialize; fillMenu and
    // populateMenu run only after it.
    mediator_->setCanvas(canvas_);
    mediator_->setPosePanel(posePanel_);
    mediator_->setToolbar(toolbar_);
    mediator_->initialize();

    menuBar_ = new QMenuBar(this);
    QMenu* renderingMenu = menuBar_->addMenu(QStringLiteral("Rendering"));
    QMenu* editMenu = menuBar_->addMenu(QStringLiteral("Edit"));
    poseMenu_ = menuBar_->addMenu(QStringLiteral("Pose"));
    showMenu_ = menuBar_->addMenu(QStringLiteral("Show"));
    mediator_->fillMenu(renderingMenu);
    initPoseMenu();
    // The Select and Delete lists are rebuilt each time the menu opens, so they include poses
    // recorded or deleted since.
    connect(poseMenu_, &QMenu::aboutToShow, this, &VxRenderingWindow::updatePoseMenu);
    editMenu->addAction(QStringLiteral("Edit models..."), this, &VxRenderingWindow::editModels);
    editMenu->addAction(QStringLiteral("Animation timeout"), this,
                        &VxRenderingWindow::runAnimationTimeoutDialog);
    editMenu->addAction(QStringLiteral("Animation angle"), this,
                        &VxRenderingWindow::runAnimationAngleDialog);
    toolBarAction_ =
        showMenu_->addAction(QStringLiteral("Tool bar"), this, &VxRenderingWindow::toggleToolBar);
    panelAction_ =
        showMenu_->addAction(QStringLiteral("Pose panel"), this, &VxRenderingWindow::togglePanel);
    toolBarAction_->setCheckable(true);
    panelAction_->setCheckable(true);

    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(canvas_, 1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(5);
    row->addWidget(frame, 1);
    row->addWidget(posePanel_, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The menu bar goes into the layout's menu-bar slot, above the toolbar and the canvas row; in
    // that row the canvas frame takes the spare width beside the pose panel.
    layout->setMenuBar(menuBar_);
    layout->addWidget(toolbar_, 0);
    layout->addLayout(row, 1);

    // Quitting the application closes the window through the same path as any other close.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);

    setWindowTitle(renderingTitle);
    setWindowIcon(QPixmap(QStringLiteral(":/icons/rendering-window.xpm")));
    // Qt::Window makes the widget a separate top-level window although it has a parent.
    setWindowFlags(windowFlags() | Qt::Window);
    // close() then also deletes the window.
    setAttribute(Qt::WA_DeleteOnClose);

    const QSettings settings;
    // When nothing is stored, both toolbar and panel are shown.
    const bool toolBarVisible = settings.value(renderingToolBarKey, true).toBool();
    const bool panelVisible = settings.value(renderingPanelKey, true).toBool();
    toolBarAction_->setChecked(toolBarVisible);
    panelAction_->setChecked(panelVisible);
    toolbar_->setVisible(toolBarVisible);
    posePanel_->setVisible(panelVisible);
    // Restores the saved position and size, with two thirds of the desktop as the default size,
    // then tracks them under the same keys.
    VxWindowGeometrySettings::restore(this, renderingPosKey, renderingSizeKey, defaultSize());
    VxWindowGeometrySettings::track(this, renderingPosKey, renderingSizeKey);
}

// Deleting the mediator in this body comes before QWidget's destructor frees the child widgets,
// the canvas included.
VxRenderingWindow::~VxRenderingWindow()
{
    // The mediator takes its painters out of the canvas, which must still be there.
    delete mediator_;
    mediator_ = nullptr;
}

QSize VxRenderingWindow::defaultSize()
{
    // Two thirds of the desktop, passed to restore as the default size.
    return desktopFraction(2.0 / 3.0);
}

void VxRenderingWindow::setStack(VxStack* stack)
{
    mediator_->setStack(stack);
}

VxStack* VxRenderingWindow::getStack() const
{
    return mediator_->getStack();
}

void VxRenderingWindow::stackCloseEvent(VxStackCloseEvent& event)
{
    // Events for other stacks, and any event while no stack is shown, are ignored.
    if (getStack() == nullptr || event.getStack() != getStack()) return;
    // The stack dies right after the event and this window only later, so the painters of
    // its models go now.
    mediator_->stackCloseEvent(event);
    // With WA_DeleteOnClose the window is deleted after this close.
    close();
}

void VxRenderingWindow::editModels()
{
    if (getStack() == nullptr) return;
    // Modal: exec returns only when the dialog is closed.
    VxModelDialog dialog;
    dialog.setStack(getStack());
    dialog.exec();
}

void VxRenderingWindow::runAnimationAngleDialog()
{
    // The prompt runs its own event loop, during which this window may be destroyed; alive then
    // turns null and the mediator is not touched.
    const QPointer<VxRenderingWindow> alive(this);
    bool ok = false;
    const int angle =
        VxPrompter::getInt(this, renderingTitle, QStringLiteral("Enter animation angle (deg.):"),
                           mediator_->getMotionAngle(), -180, 180, 1, &ok);
    if (ok && !alive.isNull()) mediator_->setMotionAngle(angle);
}

void VxRenderingWindow::runAnimationTimeoutDialog()
{
    const QPointer<VxRenderingWindow> alive(this);
    bool ok = false;
    const int timeout =
        VxPrompter::getInt(this, renderingTitle, QStringLiteral("Enter animation interval (msec):"),
                           mediator_->getMotionTimeout(), 0, 10000, 1, &ok);
    if (ok) mediator_->setMotionTimeout(timeout);
}

void VxRenderingWindow::initPoseMenu()
{
    poseMenu_->addAction(QStringLiteral("Record..."), this, &VxRenderingWindow::recordPose);
    selectMenu_ = poseMenu_->addMenu(QStringLiteral("Select"));
    deleteMenu_ = poseMenu_->addMenu(QStringLiteral("Delete"));
    poseMenu_->addSeparator();
    // The mediator's own pose entries follow the separator.
    mediator_->populateMenu(poseMenu_);
    // Both submenus report the triggered action, whose data holds the pose index.
    connect(selectMenu_, &QMenu::triggered, this, &VxRenderingWindow::selectPose);
    connect(deleteMenu_, &QMenu::triggered, this, &VxRenderingWindow::deletePose);
}

void VxRenderingWindow::updatePoseMenu()
{
    selectMenu_->clear();
    deleteMenu_->clear();
    const VxStack* stack = getStack();
    // No stack counts as no poses, so both submenus are emptied and disabled.
    const int count = stack != nullptr ? stack->getNumPoses() : 0;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromStdString(stack->getPose(i)->getName());
        // Example: with three poses, each submenu gets three actions carrying 0, 1 and 2.
        selectMenu_->addAction(name)->setData(i);
        deleteMenu_->addAction(name)->setData(i);
    }
    selectMenu_->setEnabled(count > 0);
    deleteMenu_->setEnabled(count > 0);
}

void VxRenderingWindow::recordPose()
{
    if (getStack() == nullptr) return;
    const QPointer<VxRenderingWindow> alive(this);
    bool ok = false;
    const QString name =
        VxPrompter::getText(this, renderingTitle, QStringLiteral("Enter pose name:"),
                            QLineEdit::Normal, QString(), &ok);
    // The stack may have closed while the dialog ran.
    if (!ok || alive.isNull() || getStack() == nullptr) return;
    // A copy of the canvas's current pose, named and attached to the shown stack before the create
    // event announces it.
    auto* pose = new Pose(canvas_->getPose());
    pose->setName(name.toStdString());
    pose->setOwner(getStack());
    pose->attach();
    VxPoseCreateEvent event(pose);
    send(event);
}

Pose* VxRenderingWindow::poseOf(const QAction* action) const
{
    const VxStack* stack = getStack();
    if (stack == nullptr || action == nullptr) return nullptr;
    bool ok = false;
    const int index = action->data().toInt(&ok);
    // The index is checked against the current pose count, so a stale action gives null rather
    // than a wrong pose; for example, data 3 with three poses yields null.
    if (!ok || index < 0 || index >= stack->getNumPoses()) return nullptr;
    return stack->getPose(index);
}

void VxRenderingWindow::selectPose(QAction* action)
{
    // Applies the chosen pose to the view through the mediator.
    if (const Pose* pose = poseOf(action)) mediator_->setPose(*pose);
}

void VxRenderingWindow::deletePose(QAction* action)
{
    Pose* pose = poseOf(action);
    if (pose == nullptr) return;
    // The pose is detached and announced while still alive, so handlers of the delete event can
    // read it; it is freed only after send returns.
    pose->detach();
    VxPoseDeleteEvent event(pose);
    send(event);
    delete pose;
}

void VxRenderingWindow::toggleToolBar()
{
    // isHidden is the widget's own flag, unlike isVisible, which is also false while the window
    // itself is not shown; the toggle therefore works even before the window appears.
    toolbar_->setVisible(toolbar_->isHidden());
    toolBarAction_->setChecked(!toolbar_->isHidden());
    QSettings().setValue(renderingToolBarKey, !toolbar_->isHidden());
}

void VxRenderingWindow::togglePanel()
{
    posePanel_->setVisible(posePanel_->isHidden());
    panelAction_->setChecked(!posePanel_->isHidden());
    // The same toggle as the toolbar's, for the pose panel, under its own key.
    QSettings().setValue(renderingPanelKey, !posePanel_->isHidden());
}

} // namespace voxira
