#pragma once

#include <QCloseEvent>
#include <QPointer>
#include <QWidget>

#include "gui/shell/VxStack.h"

namespace voxira {

// The window that registers the slices of one stack. For now it only holds the stack, marked
// as being registered until the window closes.
class VxRegistrationWindow : public QWidget {
    Q_OBJECT

public:
    VxRegistrationWindow()
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(QStringLiteral("Registration"));
        show();
    }
    ~VxRegistrationWindow() override { release(); }

    void setStack(VxStack* stack)
    {
        release();
        stack_ = stack;
        if (stack_) stack_->setBeingRegistered(true);
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        release();
        QWidget::closeEvent(event);
    }

private:
    void release()
    {
        if (stack_) stack_->setBeingRegistered(false);
        stack_ = nullptr;
    }

    QPointer<VxStack> stack_;
};

} // namespace voxira
