#pragma once

#include <QPointer>
#include <QWidget>

#include "gui/shell/VxEventClient.h"
#include "gui/shell/VxStack.h"

namespace voxira {

class VxAutomaticRegistrationPanel;
class VxRegistrationCanvas;
class VxRegistrationMediator;
class VxRegistrationPanel;
class VxRegistrationStatusBar;
class VxRegistrationToolBar;

// The window in which the user registers the slices of one stack: tool bar, canvas with the
// two panels at its right, status bar. It marks its stack as being registered while open,
// closes with its stack, and keeps its position and size in the settings. It deletes itself
// when closed.
class VxRegistrationWindow : public QWidget, public VxEventClient {
    Q_OBJECT

public:
    // Builds and shows the window.
    VxRegistrationWindow();
    ~VxRegistrationWindow() override;

    // A stack of fewer than 2 slices is ignored and leaves the window empty.
    void setStack(VxStack* stack);
    VxStack* getStack() const { return stack_; }

    void stackCloseEvent(VxStackCloseEvent& event) override;

    VxRegistrationCanvas* getCanvas() const { return canvas_; }
    VxRegistrationMediator* getMediator() const { return mediator_; }
    VxRegistrationPanel* getPanel() const { return panel_; }
    VxAutomaticRegistrationPanel* getAutomaticPanel() const { return automaticPanel_; }
    VxRegistrationStatusBar* getStatusBar() const { return statusBar_; }
    VxRegistrationToolBar* getToolBar() const { return toolBar_; }

    // The size without stored settings: two thirds of the screen, rounded.
    static QSize defaultSize();

protected:
    // Refused while a slice loads or a registration runs.
    void closeEvent(QCloseEvent* event) override;

private:
    void releaseStack();

    QPointer<VxStack> stack_;
    VxRegistrationCanvas* canvas_;
    VxRegistrationMediator* mediator_;
    VxRegistrationPanel* panel_;
    VxAutomaticRegistrationPanel* automaticPanel_;
    VxRegistrationStatusBar* statusBar_;
    VxRegistrationToolBar* toolBar_;
};

} // namespace voxira
