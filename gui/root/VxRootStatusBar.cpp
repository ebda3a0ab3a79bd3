/*
 * Builds the root window's status bar as one row: read-only stack and slice fields with their
 * action buttons, a message line, the slice-edit view's status fields and a progress bar. As a
 * progress monitor it routes texts to the message line and counts to the bar as whole percents.
 * subjectStarted remembers its message, so subjectFinished clears the line only while that message
 * is still showing. Each update that changes what is shown pumps pending non-input events, so the
 * bar repaints while long work holds the GUI thread.
 */
#include "gui/root/VxRootStatusBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>

#include <cmath>

#include "gui/shell/ElidingStatusLine.h"
#include "gui/views/VxSliceEditWidgetStatusBar.h"

namespace voxira {

namespace {

QString rootStatusText(const std::string& text)
{
    // The length is passed explicitly, so the whole byte string is decoded as UTF-8, embedded
    // nulls included.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void repaintWithoutInput()
{
    // Queued paint and timer events run while the caller's loop is blocked. Clicks and keys stay
    // queued, so the user cannot start another command in the middle of the work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The slice fields keep at least the room that the texts of a usual slice need (the pixel field,
// shown while pointing, is not counted); the message line gives way instead.
void reserveFieldRoom(VxSliceEditWidgetStatusBar& bar)
{
    // The gap follows each field in the sum, and one more gap is added at the end.
    constexpr int fieldGap = 6;
    // Sample texts of a usual slice fill the fields so that their size hints measure real content;
    // they are blanked again once the width has been taken.
    bar.setTypeText(QStringLiteral("RGB 24 bits"));
    bar.setSizeText(QStringLiteral("2048x2048 [12288 Kb]"));
    bar.setZoomText(QStringLiteral("100%"));
    bar.setItemCountText(QStringLiteral("10 contour(s)"));
    bar.setModeText(QStringLiteral("CREATE"));
    // The bar lays out its fields only once shown: add up what they ask for, with the gaps.
    int width = 0;
    // Only direct QLabel children are summed. For example, five labels of 80 px need 5*(80+6) =
    // 430, so the minimum width is 436.
    for (const QLabel* field : bar.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        width += field->sizeHint().width() + fieldGap;
    bar.setMinimumWidth(width + fieldGap);
    bar.setTypeText(QString());
    bar.setSizeText(QString());
    bar.setZoomText(QString());
    bar.setItemCountText(QString());
    bar.setModeText(QString());
    // With the Minimum policy the bar may grow but never shrinks below the reserved width, so the
    // message line is the part that narrows.
    bar.setSizePolicy(QSizePolicy::Minimum, bar.sizePolicy().verticalPolicy());
}

} // namespace

VxRootStatusBar::VxRootStatusBar(QWidget* parent)
    : QFrame(parent), stackLabel_(new QLabel(tr("Stack"), this)), stackField_(new QLineEdit(this)),
      stackButton_(new QToolButton(this)), sliceLabel_(new QLabel(tr("Slice"), this)),
      sliceField_(new QLineEdit(this)), sliceButton_(new QToolButton(this)),
      messageLine_(new ElidingStatusLine(this)),
      sliceEditStatusBar_(new VxSliceEditWidgetStatusBar(this)),
      progressBar_(new QProgressBar(this))
{
    // Labels and stack/slice fields get fixed sizes, so width changes fall on the message line and
    // the slice-edit bar.
    stackLabel_->setFixedSize(stackLabel_->sizeHint());
    stackField_->setReadOnly(true);
    stackField_->setFixedWidth(100);
    sliceLabel_->setFixedSize(sliceLabel_->sizeHint());
    sliceField_->setReadOnly(true);
    sliceField_->setFixedWidth(100);
    // Room for the usual messages; longer ones (file names) are cut with "...".
    messageLine_->setMinimumWidth(messageLine_->fontMetrics().horizontalAdvance(
                                      QStringLiteral("Building panorama items...")) +
                                  16);
    // No grip, since this bar sits inside a row and not at the window's corner.
    sliceEditStatusBar_->setSizeGripEnabled(false);
    reserveFieldRoom(*sliceEditStatusBar_);
    progressBar_->setFixedWidth(150);
    // The range matches the whole percents computed in subjectProgressed.
    progressBar_->setRange(0, 100);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(stackLabel_);
    layout->addWidget(stackField_);
    layout->addWidget(stackButton_);
    layout->addSpacing(3);
    layout->addWidget(sliceLabel_);
    layout->addWidget(sliceField_);
    layout->addWidget(sliceButton_);
    layout->addSpacing(5);
    layout->addWidget(messageLine_);
    layout->addWidget(sliceEditStatusBar_);
    layout->addWidget(progressBar_);
}

void VxRootStatusBar::setStackAction(QAction* action)
{
    stackButton_->setDefaultAction(action);
}

void VxRootStatusBar::setSliceAction(QAction* action)
{
    sliceButton_->setDefaultAction(action);
}

void VxRootStatusBar::setStackName(const QString& name)
{
    stackField_->setText(name);
}

void VxRootStatusBar::setSliceName(const QString& name)
{
    sliceField_->setText(name);
}

void VxRootStatusBar::showMessage(const QString& message)
{
    messageLine_->showMessage(message);
}

void VxRootStatusBar::showMessage(const QString& message, int timeout)
{
    messageLine_->showMessage(message, timeout);
}

void VxRootStatusBar::subjectStarted(const std::string& message)
{
    startedMessage_ = rootStatusText(message);
    messageLine_->showMessage(startedMessage_);
    repaintWithoutInput();
}

void VxRootStatusBar::subjectFinished(const std::string& message)
{
    // reset puts the value below the minimum, so the first percent of the next work (even 0) is
    // never skipped as unchanged.
    progressBar_->reset();
    if (!message.empty()) {
        // A closing message replaces whatever is shown and disappears after two seconds.
        messageLine_->showMessage(rootStatusText(message), 2000);
    } else if (!startedMessage_.isEmpty() && messageLine_->currentMessage() == startedMessage_) {
        // The message that named the work goes when the work ends.
        messageLine_->clearMessage();
    }
    // Cleared in every branch, so a later finish with no message cannot erase an unrelated text.
    startedMessage_.clear();
}

// A cancel changes nothing that is shown.
void VxRootStatusBar::subjectCanceled(const std::string&) {}

void VxRootStatusBar::subjectProgressed(const std::string& status)
{
    messageLine_->showMessage(rootStatusText(status));
    repaintWithoutInput();
}

void VxRootStatusBar::subjectProgressed(unsigned int done, unsigned int total)
{
    // A zero total would divide by zero; such calls are ignored.
    if (total == 0) return;
    // Rounds half up in double arithmetic, so large counts cannot overflow. For example, 1 of 3
    // gives 33.33, shown as 33, and 2 of 3 gives 66.67, shown as 67.
    const int percent = static_cast<int>(std::floor(done * 100.0 / total + 0.5));
    // Skips the setValue and the event pump for the many small steps that leave the percent
    // unchanged.
    if (percent == progressBar_->value()) return;
    progressBar_->setValue(percent);
    repaintWithoutInput();
}

} // namespace voxira
