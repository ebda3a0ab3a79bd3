/*
 * Builds the "Find spots" dialog: a raised frame holding the channel chooser above the settings
 * editor, with Run and Cancel beneath it. Every other method forwards to one of those two editors.
 * A caller passes the record and the image kind in, runs exec, and on acceptance reads the record
 * and the channel back.
 */
#include "gui/windows/spots/VxSpotExtractionConfigDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/editing/VxChannelEditor.h"
#include "gui/windows/spots/VxSpotExtractionConfigEditor.h"

namespace voxira {

VxSpotExtractionConfigDialog::VxSpotExtractionConfigDialog() : QDialog(nullptr)
{
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(5, 5, 5, 5);
    frameLayout->setSpacing(5);
    channelEditor = new VxChannelEditor(frame);
    editor = new VxSpotExtractionConfigEditor(frame);
    frameLayout->addWidget(channelEditor);
    frameLayout->addWidget(editor);
    layout->addWidget(frame);

    // The stretch pushes Run and Cancel to the right edge.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* run = new QPushButton(QStringLiteral("&Run"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    buttons->addWidget(run);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Run accepts, so exec then returns QDialog::Accepted; Cancel, like closing the window,
    // rejects.
    connect(run, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    setWindowTitle(QStringLiteral("Find spots"));
}

// The frame, the editors and the buttons are Qt children of the dialog and are deleted with it.
VxSpotExtractionConfigDialog::~VxSpotExtractionConfigDialog() = default;

void VxSpotExtractionConfigDialog::setConfig(const VxSpotExtractionConfig& config)
{
    editor->setConfig(config);
}

VxSpotExtractionConfig VxSpotExtractionConfigDialog::getConfig() const
{
    return editor->getConfig();
}

void VxSpotExtractionConfigDialog::setImageKind(const int& kind)
{
    channelEditor->setColorType(kind);
}

int VxSpotExtractionConfigDialog::getChannel() const
{
    return channelEditor->getChannel();
}

} // namespace voxira
