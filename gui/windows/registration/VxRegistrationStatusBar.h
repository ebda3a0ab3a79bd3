#pragma once

#include <QFrame>
#include <QString>

#include "core/foundation/ProgressMonitor.h"

class QProgressBar;
class QStatusBar;

namespace voxira {

// The status line and progress bar of the registration window. Every text shown processes
// pending events so that the window repaints during long loads; user input waits until the
// operation ends, so that nothing starts a second operation inside the first.
class VxRegistrationStatusBar : public QFrame, public ProgressMonitor {
    Q_OBJECT

public:
    explicit VxRegistrationStatusBar(QWidget* parent);

    void subjectProgressed(const std::string& status) override;
    void subjectProgressed(unsigned int done, unsigned int total) override;

    QStatusBar* getStatusBar() const { return statusBar_; }
    QProgressBar* getProgressBar() const { return progressBar_; }

public slots:
    void message(const QString& text);
    void message(const QString& text, int timeout);
    void initProgressBar(int total);
    void hideProgressBar();
    void makeProgressBarStep();

private:
    QStatusBar* statusBar_;
    QProgressBar* progressBar_;
};

} // namespace voxira
