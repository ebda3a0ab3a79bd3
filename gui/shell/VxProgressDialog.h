#pragma once

#include <QProgressDialog>

#include "core/foundation/ProgressMonitor.h"

namespace voxira {

// A modal progress dialog with a Cancel button. It processes user input inside its
// notifications, so a click on Cancel arrives while the reporting subject is known and
// cancels that subject.
class VxProgressDialog : public QProgressDialog, public ProgressMonitor {
    Q_OBJECT
public:
    VxProgressDialog();

    void subjectStarted(const std::string& message) override;
    void subjectFinished(const std::string& message) override;
    void subjectCanceled(const std::string& message) override;
    void subjectProgressed(const std::string& status) override;
    void subjectProgressed(unsigned int done, unsigned int total) override;

public slots:
    void cancelCurrentSubject();
};

} // namespace voxira
