/*
 * Lays out one QInputBox above the standard button row and forwards each valueChanged of the box
 * as numVerticesChanged, so the caller can preview the value while the dialog is open. The setters
 * pass straight through to the box.
 */
#include "gui/views/VxCurveResamplingDialog.h"

#include <QVBoxLayout>

#include "gui/shell/DialogButtonRow.h"
#include "gui/shell/QInputBox.h"

namespace voxira {

VxCurveResamplingDialog::VxCurveResamplingDialog(QWidget* parent, const QString& title,
                                                 const QString& label)
    : QDialog(parent), box_(new QInputBox(label, this, 0, 100, QString()))
{
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box_);
    layout->addLayout(makeDialogButtonRow(this));

    connect(box_, &QInputBox::valueChanged, this, &VxCurveResamplingDialog::numVerticesChanged);
}

void VxCurveResamplingDialog::setMinimum(int minimum)
{
    box_->setMinimum(minimum);
}

void VxCurveResamplingDialog::setMaximum(int maximum)
{
    box_->setMaximum(maximum);
}

void VxCurveResamplingDialog::setNumVertices(int value)
{
    box_->setValue(value);
}

} // namespace voxira
