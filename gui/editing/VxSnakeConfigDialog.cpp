/*
 * Builds the modal "Snake parameters" dialog: a raised panel that centres the snake configuration
 * editor, above centred Cancel and OK buttons. setConfig and getConfig pass straight through to
 * the editor.
 */
#include "gui/editing/VxSnakeConfigDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/editing/VxSnakeConfigEditor.h"

namespace voxira {

VxSnakeConfigDialog::VxSnakeConfigDialog() : QDialog(nullptr)
{
    setWindowTitle(tr("Snake parameters"));
    setModal(true);

    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    editor_ = new VxSnakeConfigEditor(panel);
    // Starts from a default configuration, so both slice-run choices are off until setConfig is
    // called.
    editor_->setConfig(VxSnakeConfig());
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(5, 5, 5, 5);
    panelLayout->setSpacing(5);
    panelLayout->addStretch();
    panelLayout->addWidget(editor_);
    panelLayout->addStretch();

    auto* cancel = new QPushButton(tr("Cancel"), this);
    auto* ok = new QPushButton(tr("OK"), this);
    // Makes OK the default button, so Enter accepts the dialog.
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(5);
    layout->addWidget(panel);
    layout->addLayout(buttons);
}

VxSnakeConfigDialog::~VxSnakeConfigDialog() = default;

// The editor's boxes clamp values to their ranges, so the config read back may differ from the one
// given here.
void VxSnakeConfigDialog::setConfig(const VxSnakeConfig& config)
{
    editor_->setConfig(config);
}

// Reads the boxes as they stand, whether the dialog was accepted or cancelled.
VxSnakeConfig VxSnakeConfigDialog::getConfig() const
{
    return editor_->getConfig();
}

} // namespace voxira
