/*
 * Stacks a fidelity box with a percent unit and a descriptor-count box above the button row. Each
 * box's valueChanged is forwarded as the dialog's matching signal: fidelity as fidelityChanged,
 * descriptors as numDescriptorsChanged. The setters write straight into the boxes.
 */
#include "gui/views/VxFourierDialog.h"

#include <QVBoxLayout>

#include "gui/shell/DialogButtonRow.h"
#include "gui/shell/QInputBox.h"

namespace voxira {

VxFourierDialog::VxFourierDialog(QWidget* parent)
    : QDialog(parent), fidelityBox_(new QInputBox(tr("Fidelity"), this, 1, 100, "%")),
      descriptorsBox_(new QInputBox(tr("Descriptors"), this, 1, 100, QString()))
{
    setWindowTitle(tr("Contour smoothing"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fidelityBox_);
    layout->addWidget(descriptorsBox_);
    layout->addLayout(makeDialogButtonRow(this));

    connect(fidelityBox_, &QInputBox::valueChanged, this, &VxFourierDialog::fidelityChanged);
    connect(descriptorsBox_, &QInputBox::valueChanged, this,
            &VxFourierDialog::numDescriptorsChanged);
}

void VxFourierDialog::setFidelity(int value)
{
    fidelityBox_->setValue(value);
}

void VxFourierDialog::setNumDescriptors(int value, int maximum)
{
    descriptorsBox_->setMaximum(maximum);
    descriptorsBox_->setValue(value);
}

} // namespace voxira
