#pragma once

#include <QFrame>

#include "core/foundation/ProgressMonitor.h"

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStatusBar;
class QToolButton;

namespace voxira {

class VxSliceEditWidgetStatusBar;

// The root window's status bar: current stack and slice, a message line, the slice-edit
// view's status and a progress bar. As a monitor it rounds to the nearest percent and keeps
// the window repainting (user input excluded) while a GUI-thread operation runs.
class VxRootStatusBar : public QFrame, public ProgressMonitor {
    Q_OBJECT
public:
    explicit VxRootStatusBar(QWidget* parent);

    void setStackAction(QAction* action);
    void setSliceAction(QAction* action);
    void setStackName(const QString& name);
    void setSliceName(const QString& name);
    void showMessage(const QString& message);
    void showMessage(const QString& message, int timeout);
    VxSliceEditWidgetStatusBar* getSliceEditWidgetStatusBar() const { return sliceEditStatusBar_; }

    void subjectStarted(const std::string& message) override;
    void subjectFinished(const std::string& message) override;
    void subjectCanceled(const std::string& message) override;
    void subjectProgressed(const std::string& status) override;
    void subjectProgressed(unsigned int done, unsigned int total) override;

private:
    QLabel* stackLabel_;
    QLineEdit* stackField_;
    QToolButton* stackButton_;
    QLabel* sliceLabel_;
    QLineEdit* sliceField_;
    QToolButton* sliceButton_;
    QStatusBar* messageLine_;
    VxSliceEditWidgetStatusBar* sliceEditStatusBar_;
    QProgressBar* progressBar_;
    QString startedMessage_; // what the work under way said when it started
};

} // namespace voxira
