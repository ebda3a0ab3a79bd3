/*
 * A non-modal dialog showing read-only, unwrapped text with an OK button, reopening at the
 * position and size stored under its two settings keys.
 */
#include "gui/windows/fusion/VxFusionSummaryDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>
#include <QVBoxLayout>

#include "gui/shell/VxWindowGeometrySettings.h"

namespace voxira {

// The same keys are read in the constructor and handed to VxWindowGeometrySettings::track, so both
// uses change together.
const char* const VxFusionSummaryDialog::posKey = "fusionSummaryDialog/pos";
const char* const VxFusionSummaryDialog::sizeKey = "fusionSummaryDialog/size";

VxFusionSummaryDialog::VxFusionSummaryDialog(QWidget* parent) : QDialog(parent)
{
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    auto* frameLayout = new QHBoxLayout(frame);
    textEdit = new QTextEdit(frame);
    textEdit->setReadOnly(true);
    // Without wrapping, long lines scroll sideways instead of breaking.
    textEdit->setLineWrapMode(QTextEdit::NoWrap);
    frameLayout->addWidget(textEdit);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    // The fixed size keeps the button from stretching across its row.
    ok->setFixedSize(ok->sizeHint());
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttonRow);

    const QSettings settings;
    // Position and size are restored only when saved before; otherwise Qt's default placement and
    // size apply.
    if (settings.contains(posKey)) move(settings.value(posKey).toPoint());
    if (settings.contains(sizeKey)) resize(settings.value(sizeKey).toSize());
    VxWindowGeometrySettings::track(this, posKey, sizeKey);
    setModal(false);
}

void VxFusionSummaryDialog::setText(const QString& text)
{
    textEdit->setText(text);
}

} // namespace voxira
