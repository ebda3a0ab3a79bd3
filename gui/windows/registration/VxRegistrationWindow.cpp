/*
 * Builds the registration window and ties it to one stack at a time. The constructor creates the
 * canvas, both panels, status bar, tool bar and mediator, hands every part to the mediator before
 * calling initialize, then lays them out and shows the window. setStack marks a stack as being
 * registered and passes it to the mediator. releaseStack clears that mark; it runs when another
 * stack replaces it, when the stack closes, when the window closes and when it is destroyed.
 */
#include "gui/windows/registration/VxRegistrationWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPixmap>
#include <QSettings>
#include <QVBoxLayout>

#include "gui/shell/DesktopFraction.h"
#include "gui/shell/VxStackCloseEvent.h"
#include "gui/shell/VxWindowGeometrySettings.h"
#include "gui/windows/registration/VxAutomaticRegistrationPanel.h"
#include "gui/windows/registration/VxRegistrationCanvas.h"
#include "gui/windows/registration/VxRegistrationMediator.h"
#include "gui/windows/registration/VxRegistrationPanel.h"
#include "gui/windows/registration/VxRegistrationStatusBar.h"
#include "gui/windows/registration/VxRegistrationToolBar.h"

namespace voxira {

namespace {

const QString registrationPosKey = QStringLiteral("registrationWindow/pos");
const QString registrationSizeKey = QStringLiteral("registrationWindow/size");

} // namespace

VxRegistrationWindow::VxRegistrationWindow()
    : QWidget(nullptr), automaticPanel_(new VxAutomaticRegistrationPanel(this)),
      statusBar_(nullptr), toolBar_(nullptr)
{
    canvas_ = new VxRegistrationCanvas(this);
    panel_ = new VxRegistrationPanel(this);
    statusBar_ = new VxRegistrationStatusBar(this);
    toolBar_ = new VxRegistrationToolBar(this);
    mediator_ = new VxRegistrationMediator(this);

    mediator_->setAutomaticRegistrationPanel(automaticPanel_);
    mediator_->setCanvas(canvas_);
    mediator_->setPanel(panel_);
    mediator_->setStatusBar(statusBar_);
    mediator_->setToolBar(toolBar_);
    mediator_->initialize();

    auto* column = new QVBoxLayout;
    column->addWidget(panel_);
    column->addWidget(automaticPanel_);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The canvas takes all spare width (stretch 1), while the column of panels keeps its preferred
    // width.
    row->addWidget(canvas_, 1);
    row->addLayout(column, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addLayout(row, 1);
    layout->addSpacing(10);
    layout->addWidget(statusBar_);

    setWindowTitle(QStringLiteral("Registration"));
    setWindowIcon(QPixmap(QStringLiteral(":/icons/registration-window.xpm")));

    // Quitting the application closes the window, so closeEvent releases the stack and stores the
    // size then too.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QWidget::close);

    // Restores the stored geometry, with defaultSize given for the size, then tracks later moves
    // and resizes under the same two keys.
    VxWindowGeometrySettings::restore(this, registrationPosKey, registrationSizeKey, defaultSize());
    VxWindowGeometrySettings::track(this, registrationPosKey, registrationSizeKey);

    setWindowFlags(windowFlags() | Qt::Window);
    // With WA_DeleteOnClose an accepted close deletes the window, which runs the destructor below.
    setAttribute(Qt::WA_DeleteOnClose);
    show();
}

VxRegistrationWindow::~VxRegistrationWindow()
{
    // The mediator is deleted here, before the QWidget base destroys the child widgets it was
    // given.
    delete mediator_;
    mediator_ = nullptr;
    releaseStack();
}

QSize VxRegistrationWindow::defaultSize()
{
    return desktopFraction(2.0 / 3.0);
}

void VxRegistrationWindow::setStack(VxStack* stack)
{
    // A null stack or one with fewer than 2 slices returns without touching the current stack.
    // Giving the same stack again keeps it and only sets the flag and the mediator's stack once
    // more.
    if (!stack || stack->getNumSlices() < 2) return;
    if (stack_ && stack_ != stack) releaseStack();
    stack_ = stack;
    stack_->setBeingRegistered(true);
    mediator_->setStack(*stack);
}

void VxRegistrationWindow::releaseStack()
{
    // stack_ is a QPointer, so a stack destroyed meanwhile reads as null and its flag is not
    // touched.
    if (stack_) stack_->setBeingRegistered(false);
    stack_ = nullptr;
}

void VxRegistrationWindow::stackCloseEvent(VxStackCloseEvent& event)
{
    if (!stack_ || event.getStack() != stack_) return;
    // The mediator lets go of the stack first, then the window clears its mark and closes.
    mediator_->releaseStack();
    releaseStack();
    close();
}

void VxRegistrationWindow::closeEvent(QCloseEvent* event)
{
    // The busy check applies only while a stack is set; when it refuses, the window, its stack and
    // the stored size stay as they are.
    if (stack_ && mediator_ && mediator_->isBusy()) {
        event->ignore();
        return;
    }
    releaseStack();
    QSettings().setValue(registrationSizeKey, size());
    QWidget::closeEvent(event);
}

} // namespace voxira
