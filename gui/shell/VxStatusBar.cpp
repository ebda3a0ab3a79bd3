/*
 * Shows task messages on an eliding line with a percentage progress bar beside it. The subject
 * callbacks report progress and the end of work, and each visible update flushes posted events.
 */
#include "gui/shell/VxStatusBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QStatusBar>

#include "gui/shell/ElidingStatusLine.h"
#include "gui/shell/StatusNote.h"

namespace voxira {

namespace {

QString statusBarText(const std::string& text)
{
    // Decoded as UTF-8 with the string's explicit length.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

VxStatusBar::VxStatusBar(QWidget* parent)
    : QFrame(parent), messageLine_(new ElidingStatusLine(this)),
      progressBar_(new QProgressBar(this))
{
    progressBar_->setFixedWidth(150);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    layout->addWidget(messageLine_);
    layout->addWidget(progressBar_);
}

void VxStatusBar::showMessage(const QString& message)
{
    messageLine_->showMessage(message, statusNoteTimeout);
}

QString VxStatusBar::currentMessage() const
{
    return messageLine_->currentMessage();
}

// Start and cancel notices leave the bar unchanged.
void VxStatusBar::subjectStarted(const std::string&) {}

void VxStatusBar::subjectCanceled(const std::string&) {}

void VxStatusBar::subjectFinished(const std::string& message)
{
    // The final message gets a timeout of 2000, and the progress bar is emptied.
    messageLine_->showMessage(statusBarText(message), 2000);
    progressBar_->reset();
    QCoreApplication::sendPostedEvents();
}

void VxStatusBar::subjectProgressed(const std::string& status)
{
    messageLine_->showMessage(statusBarText(status));
    QCoreApplication::sendPostedEvents();
}

void VxStatusBar::subjectProgressed(unsigned int done, unsigned int total)
{
    // A zero total has no percentage, so it is ignored instead of dividing by zero.
    if (total == 0) return;
    // Computed in double, so done * 100 cannot overflow unsigned. For example, 3 of 8 gives 37.5,
    // truncated to 37.
    const int percent = static_cast<int>(done * 100.0 / total);
    // An unchanged percentage skips the update and the flush; steps 3 and 4 of 1000 both give 0.
    if (percent == progressBar_->value()) return;
    progressBar_->setValue(percent);
    QCoreApplication::sendPostedEvents();
}

} // namespace voxira
