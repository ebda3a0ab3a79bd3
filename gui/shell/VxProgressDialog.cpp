/*
 * Shows ProgressMonitor reports in a modal dialog that runs from 0 to 100 percent. Each report
 * pumps the event loop, so a Cancel click runs cancelCurrentSubject while the reporting subject is
 * still current.
 */
#include "gui/shell/VxProgressDialog.h"

#include <QCoreApplication>

#include "core/foundation/ProgressSubject.h"

namespace voxira {

VxProgressDialog::VxProgressDialog() : QProgressDialog(nullptr)
{
    setRange(0, 100);
    setModal(true);
    // Zero lets the dialog appear at the first report.
    setMinimumDuration(0);
    connect(this, &QProgressDialog::canceled, this, &VxProgressDialog::cancelCurrentSubject);
}

void VxProgressDialog::subjectStarted(const std::string&) {}

void VxProgressDialog::subjectFinished(const std::string&) {}

void VxProgressDialog::subjectCanceled(const std::string&) {}

void VxProgressDialog::subjectProgressed(const std::string& status)
{
    setLabelText(QString::fromUtf8(status.data(), static_cast<qsizetype>(status.size())));
    QCoreApplication::processEvents();
}

void VxProgressDialog::subjectProgressed(unsigned int done, unsigned int total)
{
    // For example, 3 of 8 gives 37.5, which is truncated to 37. A zero total leaves the bar as it
    // was.
    if (total != 0) setValue(static_cast<int>(done * 100.0 / total));
    QCoreApplication::processEvents();
}

void VxProgressDialog::cancelCurrentSubject()
{
    if (ProgressSubject* subject = getCurrentSubject()) subject->cancel();
}

} // namespace voxira
