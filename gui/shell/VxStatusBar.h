#pragma once

#include <QFrame>

#include "core/foundation/ProgressMonitor.h"

class QProgressBar;
class QStatusBar;

namespace voxira {

// A message line and a progress bar. As a monitor it truncates to whole percent and only
// delivers posted events, so the user cannot act while it reports.
class VxStatusBar : public QFrame, public ProgressMonitor {
    Q_OBJECT
public:
    explicit VxStatusBar(QWidget* parent);

    // A note about finished work, shown for statusNoteTimeout.
    void showMessage(const QString& message);
    QString currentMessage() const;

    void subjectStarted(const std::string& message) override;
    void subjectFinished(const std::string& message) override;
    void subjectCanceled(const std::string& message) override;
    void subjectProgressed(const std::string& status) override;
    void subjectProgressed(unsigned int done, unsigned int total) override;

private:
    QStatusBar* messageLine_;
    QProgressBar* progressBar_;
};

} // namespace voxira
