/*
 * Builds a framed group holding a check box and Run and Cancel buttons. A Run click goes to the
 * argument-free slot, which reads the check box and emits the signal of the same name with a
 * config. Cancel starts disabled and the check box starts unchecked.
 */
#include "gui/windows/registration/VxAutomaticRegistrationPanel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace voxira {

VxAutomaticRegistrationPanel::VxAutomaticRegistrationPanel(QWidget* parent)
    : QFrame(parent), allSlices_(nullptr)
{
    auto* box = new QFrame(this);
    box->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    auto* group = new QGroupBox(QStringLiteral("Automatic registration (beta)"), box);
    allSlices_ = new QCheckBox(QStringLiteral("Register all slices"), group);
    allSlices_->setChecked(false);
    auto* run = new QPushButton(QStringLiteral("Run"), group);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), group);
    cancel->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(run);
    buttons->addWidget(cancel);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(allSlices_);
    groupLayout->addLayout(buttons);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(group);
    auto* layout = new QVBoxLayout(this);
    // Zero margins, so the raised box fills this frame.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);

    // runClicked is both a signal and a slot, so qOverload<> picks the slot without arguments.
    connect(run, &QPushButton::clicked, this,
            qOverload<>(&VxAutomaticRegistrationPanel::runClicked));
}

void VxAutomaticRegistrationPanel::runClicked()
{
    VxAutomaticRegistrationConfig config;
    // The check box is read at click time, so the config reflects its state when Run is pressed.
    config.setAllSlices(allSlices_->isChecked());
    emit runClicked(config);
}

} // namespace voxira
