/*
 * Lays out a stack properties editor above an image list editor, with Done and Cancel buttons
 * below. Its getters and setters forward to those editors. validate, connected to Done, accepts
 * only when the name, slice spacing and pixel calibration are valid and at least one image file is
 * listed. Otherwise it shows a warning and leaves the dialog open. Cancel rejects. The dialog only
 * collects values, which the caller reads once the dialog is accepted.
 */
#include "gui/editing/VxNewStackDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/editing/VxStackImageListEditor.h"
#include "gui/editing/VxStackPropertiesEditor.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxStackServer.h"

namespace voxira {

VxNewStackDialog::VxNewStackDialog()
{
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    propertiesEditor_ = new VxStackPropertiesEditor(frame, false);
    imageListEditor_ = new VxStackImageListEditor(frame);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    frameLayout->addWidget(propertiesEditor_, 0);
    // Stretch factor 1 gives any extra height to the image list, while the properties editor keeps
    // its size.
    frameLayout->addWidget(imageListEditor_, 1);

    // The suggested name counts the opened stacks plus one, so with two stacks open it is
    // "stack3".
    propertiesEditor_->setName("stack" + std::to_string(VxStackServer::getNumOpenedStacks() + 1),
                               true);

    done_ = new QPushButton(QStringLiteral("Done"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    // Pinning each button's minimum size to its size hint keeps the button from shrinking below
    // its text.
    done_->setMinimumSize(done_->sizeHint());
    cancel_->setMinimumSize(cancel_->sizeHint());
    connect(done_, &QPushButton::clicked, this, &VxNewStackDialog::validate);
    connect(cancel_, &QPushButton::clicked, this, &VxNewStackDialog::cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(done_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    // The frame takes the dialog's extra space, and the button row stays at its natural height.
    layout->addWidget(frame, 1);
    layout->addLayout(buttons);
    setWindowTitle(QStringLiteral("New stack"));
}

VxNewStackDialog::~VxNewStackDialog() = default;

std::string VxNewStackDialog::getName() const
{
    return propertiesEditor_->getName();
}

void VxNewStackDialog::setName(const std::string& name)
{
    propertiesEditor_->setName(name, false);
}

float VxNewStackDialog::getSliceSpacing() const
{
    return propertiesEditor_->getSliceSpacing();
}

void VxNewStackDialog::setSliceSpacing(float spacing)
{
    propertiesEditor_->setSliceSpacing(spacing);
}

PixelCalibration VxNewStackDialog::getPixelCalibration() const
{
    return propertiesEditor_->getPixelCalibration();
}

void VxNewStackDialog::setPixelCalibration(const PixelCalibration& calibration)
{
    propertiesEditor_->setPixelCalibration(calibration);
}

QStringList VxNewStackDialog::getImageFiles() const
{
    return imageListEditor_->getImageFiles();
}

void VxNewStackDialog::validate()
{
    if (propertiesEditor_->isNameValid() && propertiesEditor_->isSliceSpacingValid() &&
        propertiesEditor_->isPixelCalibrationValid() && !getImageFiles().isEmpty()) {
        // Accepting here returns at once, so the warning below is shown only when some check
        // fails.
        done(QDialog::Accepted);
        return;
    }
    VxPromptRequest request;
    request.kind = VxPromptRequest::Kind::Message;
    request.icon = QMessageBox::Warning;
    request.parent = this;
    request.title = QStringLiteral("Error");
    request.text = QStringLiteral("The stack cannot be created because\n"
                                  "there are undefined or invalid fields");
    request.buttons = QMessageBox::Ok;
    request.defaultButton = QMessageBox::Ok;
    // The warning only informs the user; the dialog stays open so the fields can be corrected and
    // Done pressed again.
    VxPrompter::ask(request);
}

void VxNewStackDialog::cancel()
{
    done(QDialog::Rejected);
}

} // namespace voxira
