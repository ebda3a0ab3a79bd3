#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace voxira::testing {

// Drives a modal dialog the code under test is about to run: once armed, it waits on a timer
// for QApplication::activeModalWidget() and hands it to the action (which closes it). When no
// modal widget shows up in time, or the action leaves it open, the test fails and the widget
// is closed, so a test never hangs.
class ModalDialogDriver {
public:
    explicit ModalDialogDriver(std::function<void(QWidget*)> action, int timeoutMs = 5000)
        : action_(std::move(action)), timeoutMs_(timeoutMs)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        clock_.start();
        timer_.start(10);
    }
    ~ModalDialogDriver()
    {
        if (!handled_ && !reported_) ADD_FAILURE() << "no modal dialog was shown";
    }
    ModalDialogDriver(const ModalDialogDriver&) = delete;
    ModalDialogDriver& operator=(const ModalDialogDriver&) = delete;

    bool handled() const { return handled_; }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && !handled_) {
            handled_ = true;
            dialog_ = modal;
            action_(modal);
            clock_.restart();
            return;
        }
        if (handled_ && QApplication::activeModalWidget() != dialog_) {
            timer_.stop();
            return;
        }
        if (clock_.elapsed() > timeoutMs_) {
            timer_.stop();
            if (modal) {
                ADD_FAILURE() << "modal dialog left open: " << modal->windowTitle().toStdString();
                modal->close();
            } else if (!handled_) {
                ADD_FAILURE() << "timed out waiting for a modal dialog";
            }
            reported_ = true;
        }
    }

    std::function<void(QWidget*)> action_;
    int timeoutMs_;
    QTimer timer_;
    QElapsedTimer clock_;
    QWidget* dialog_ = nullptr;
    bool handled_ = false;
    bool reported_ = false;
};

} // namespace voxira::testing
