/*
 * Reports registration progress in the window: status texts from the progress monitor go through
 * message to the status line, and done/total counts set the progress bar. Each message and each
 * progress step processes pending events except user input, so the window repaints during a long
 * operation on this thread.
 */
#include "gui/windows/registration/VxRegistrationStatusBar.h"

#include <QCoreApplication>

#include <QEventLoop>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QStatusBar>
#include <algorithm>

namespace voxira {

namespace {

void processRegistrationEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

VxRegistrationStatusBar::VxRegistrationStatusBar(QWidget* parent)
    : QFrame(parent), statusBar_(new QStatusBar(this)), progressBar_(new QProgressBar(this))
{
    statusBar_->setSizeGripEnabled(false);
    progressBar_->setFixedWidth(150);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    layout->addWidget(statusBar_);
    layout->addWidget(progressBar_);
}

void VxRegistrationStatusBar::subjectProgressed(const std::string& status)
{
    message(QString::fromStdString(status));
}

void VxRegistrationStatusBar::subjectProgressed(unsigned int done, unsigned int total)
{
    // Both counts are clamped to the largest int before the cast, so a total of 3000000000 gives a
    // maximum of 2147483647 instead of a negative value. The maximum is set only when it differs
    // from the current one.
    const int maximum = static_cast<int>(std::min<unsigned int>(total, 2147483647u));
    if (progressBar_->maximum() != maximum) progressBar_->setMaximum(maximum);
    progressBar_->setValue(static_cast<int>(std::min<unsigned int>(done, 2147483647u)));
}

void VxRegistrationStatusBar::message(const QString& text)
{
    // A timeout of 0 keeps the text until the next message replaces it.
    statusBar_->showMessage(text, 0);
    processRegistrationEvents();
}

void VxRegistrationStatusBar::message(const QString& text, int timeout)
{
    statusBar_->showMessage(text, timeout);
    processRegistrationEvents();
}

void VxRegistrationStatusBar::initProgressBar(int)
{
    progressBar_->reset();
    progressBar_->show();
}

void VxRegistrationStatusBar::hideProgressBar()
{
    progressBar_->reset();
}

void VxRegistrationStatusBar::makeProgressBarStep()
{
    processRegistrationEvents();
}

} // namespace voxira
