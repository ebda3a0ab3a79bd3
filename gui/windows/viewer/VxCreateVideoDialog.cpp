/*
 * Builds the recording dialog: a frame-rate box from 15 to 30 fps, labels for the frame count and
 * duration, and Cancel, Record and Stop buttons. Record and Stop each first emit a signal to the
 * recorder and then switch the buttons between the idle and recording states through startClicked
 * and stopClicked. Cancel rejects the dialog. The recorder reports progress through setNumFrames.
 */
#include "gui/windows/viewer/VxCreateVideoDialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/shell/QInputBox.h"

namespace voxira {

VxCreateVideoDialog::VxCreateVideoDialog(QWidget* parent) : QDialog(parent)
{
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(10, 10, 10, 10);
    frameLayout->setSpacing(10);

    auto* rateGroup = new QGroupBox(QStringLiteral("Frame per seconds"), frame);
    auto* rateLayout = new QVBoxLayout(rateGroup);
    rateLayout->setContentsMargins(2, 2, 2, 2);
    rateLayout->setSpacing(5);
    // The rate box starts at 20 fps, inside its 15 to 30 range.
    frameRateBox = new QInputBox(QString(), rateGroup, 15, 30, QStringLiteral(" fps"));
    frameRateBox->setValue(20);
    rateLayout->addWidget(frameRateBox);
    frameLayout->addWidget(rateGroup);

    auto* infoGroup = new QGroupBox(QStringLiteral("Informations"), frame);
    auto* infoLayout = new QGridLayout(infoGroup);
    infoLayout->setContentsMargins(2, 2, 2, 2);
    infoLayout->setSpacing(5);
    // Both counters start at 0 and are reset to 0 each time Record is pressed.
    frameCountLabel = new QLabel(QStringLiteral("0"), infoGroup);
    durationLabel = new QLabel(QStringLiteral("0"), infoGroup);
    infoLayout->addWidget(new QLabel(QStringLiteral("Number of frames: "), infoGroup), 1, 0);
    infoLayout->addWidget(frameCountLabel, 1, 1);
    infoLayout->addWidget(new QLabel(QStringLiteral(" duration (seconds): "), infoGroup), 2, 0);
    infoLayout->addWidget(durationLabel, 2, 1);
    frameLayout->addWidget(infoGroup);

    cancelButton = new QPushButton(QStringLiteral(" Cancel "), this);
    recordButton = new QPushButton(QStringLiteral(" Record "), this);
    stopButton = new QPushButton(QStringLiteral(" Stop "), this);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    buttons->addWidget(cancelButton);
    buttons->addWidget(recordButton);
    buttons->addWidget(stopButton);
    recordButton->setDefault(true);
    stopButton->setDefault(true);
    cancelButton->setDefault(true);
    // Stop stays disabled until Record is pressed.
    stopButton->setEnabled(false);
    recordButton->setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    setWindowTitle(QStringLiteral("Create Video Dialog"));
    // Being modeless, the dialog lets the rest of the application keep taking input while frames
    // are grabbed.
    setModal(false);

    // The signals first, so that the recorder acts before the buttons change.
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(recordButton, &QPushButton::clicked, this, &VxCreateVideoDialog::videoStartClicked);
    connect(recordButton, &QPushButton::clicked, this, &VxCreateVideoDialog::startClicked);
    connect(stopButton, &QPushButton::clicked, this, &VxCreateVideoDialog::videoStopClicked);
    connect(stopButton, &QPushButton::clicked, this, &VxCreateVideoDialog::stopClicked);
    // Each rate edit is reported at once, including during a recording.
    connect(frameRateBox, &QInputBox::valueChanged, this, &VxCreateVideoDialog::frameChanged);
}

int VxCreateVideoDialog::getFrameRate() const
{
    return frameRateBox->value();
}

// The duration is in whole seconds by integer division; for example, 45 frames at 20 fps shows 2.
// The rate check guards the division.
void VxCreateVideoDialog::setNumFrames(int n)
{
    frameCountLabel->setNum(n);
    const int rate = getFrameRate();
    durationLabel->setNum(rate > 0 ? n / rate : 0);
}

// Enters the recording state: Record is disabled, Stop and Cancel are enabled, both counters are
// zeroed, and Stop can take keyboard focus.
void VxCreateVideoDialog::startClicked()
{
    recordButton->setEnabled(false);
    stopButton->setEnabled(true);
    cancelButton->setEnabled(true);
    frameCountLabel->setNum(0);
    durationLabel->setNum(0);
    stopButton->setFocusPolicy(Qt::StrongFocus);
}

// Returns to the idle state with Record and Cancel enabled and Stop disabled. The counters keep
// the totals of the last recording.
void VxCreateVideoDialog::stopClicked()
{
    recordButton->setEnabled(true);
    cancelButton->setFocusPolicy(Qt::StrongFocus);
    stopButton->setEnabled(false);
    cancelButton->setEnabled(true);
}

} // namespace voxira
