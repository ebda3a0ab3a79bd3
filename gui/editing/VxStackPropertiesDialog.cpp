/*
 * Edits a whole stack through the shared properties dialog. applyChanges writes the name, length
 * unit, slice spacing, pixel calibration and image path policy, each only when it changed. A new
 * spacing or calibration is pushed to the slices: those still holding the stack's old value follow
 * silently, while each slice with its own value is asked about unless Yes to All was answered.
 * After that the stack's own value is set, the reconstruction is updated and a stack event is
 * broadcast.
 */
#include "gui/editing/VxStackPropertiesDialog.h"

#include "core/stack/StackSlice.h"
#include "gui/editing/VxStackPropertiesEditor.h"
#include "gui/shell/VxEvents.h"
#include "gui/shell/VxPrompter.h"
#include "gui/shell/VxStack.h"

namespace voxira {

namespace {

// Asks whether a slice with a value of its own takes the stack's new one: true for Yes and
// Yes to All (which also sets toAll), false otherwise.
bool stackPropertiesAsk(QWidget* parent, const QString& title, const StackSlice& slice,
                        const QString& question, bool& toAll)
{
    // For a slice named s3 the text begins "Slice s3" and the question follows directly.
    const QString text =
        QStringLiteral("Slice ") + QString::fromStdString(slice.getName()) + question;
    const QMessageBox::StandardButton answer = VxPrompter::message(
        QMessageBox::Question, parent, title, text,
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No, QMessageBox::No, true);
    // toAll is only ever set, never cleared, so a No after Yes to All cannot occur in one loop.
    if (answer == QMessageBox::YesToAll) toAll = true;
    return answer == QMessageBox::Yes || answer == QMessageBox::YesToAll;
}

} // namespace

VxStackPropertiesDialog::VxStackPropertiesDialog(QWidget* parent)
    : VxPropertiesDialogBase(parent, false, QStringLiteral("Stack properties"))
{
}

VxStackPropertiesDialog::~VxStackPropertiesDialog() = default;

void VxStackPropertiesDialog::setStack(VxStack* stack)
{
    stack_ = stack;
    // A null stack leaves the editor untouched; hasTarget then makes Apply and Reset no-ops.
    if (stack_) fill();
}

void VxStackPropertiesDialog::fillEditor()
{
    VxStackPropertiesEditor* e = editor();
    e->setName(stack_->getName(), false);
    e->setLengthUnit(stack_->getLengthUnit());
    e->setPixelCalibration(stack_->getPixelCalibration());
    e->setSliceSpacing(stack_->getSliceSpacing());
    e->setAbsoluteImagesPathPolicy(stack_->getAbsoluteImagesPathPolicy());
}

void VxStackPropertiesDialog::applyChanges()
{
    const VxStackPropertiesEditor* e = editor();
    const std::string name = e->getName();
    if (name != stack_->getName()) {
        // Renaming sends only a name event; the stack is not flagged as modified here.
        stack_->setName(name);
        VxStackNameEvent event(stack_);
        voxira::VxEventClient::broadcast(event);
    }

    const LengthUnit unit = e->getLengthUnit();
    if (unit != stack_->getLengthUnit()) {
        stack_->setLengthUnit(unit);
        // A unit change or a path policy change flags the stack as modified and sends a general
        // modify event.
        stack_->setModified(true);
        VxStackModifyEvent event(stack_);
        voxira::VxEventClient::broadcast(event);
    }

    // A NaN on either side compares unequal, so a spacing read as NaN is replaced.
    const float spacing = e->getSliceSpacing();
    if (spacing != stack_->getSliceSpacing()) applySliceSpacing(spacing);

    const PixelCalibration calibration = e->getPixelCalibration();
    if (calibration != stack_->getPixelCalibration()) applyPixelCalibration(calibration);

    const bool absolute = e->getAbsoluteImagesPathPolicy();
    if (absolute != stack_->getAbsoluteImagesPathPolicy()) {
        stack_->setAbsoluteImagesPathPolicy(absolute);
        stack_->setModified(true);
        VxStackModifyEvent event(stack_);
        voxira::VxEventClient::broadcast(event);
    }
}

void VxStackPropertiesDialog::applySliceSpacing(float spacing)
{
    // The old spacing is read before anything changes, because each slice is compared with it.
    const float old = stack_->getSliceSpacing();
    bool toAll = false;
    for (int i = 0; i < stack_->getNumSlices(); ++i) {
        StackSlice* slice = stack_->getSlice(i);
        // Suppose the old spacing is 1.0, the new one 2.0, and the slices have 1.0, 1.5, 1.0 and
        // 3.0. The first and third change silently, and the second prompts. If the answer there is
        // Yes to All, the fourth changes without a prompt.
        if (slice->getRelativePosition() == old || toAll ||
            stackPropertiesAsk(this, QStringLiteral("Changing slice spacing"), *slice,
                               QStringLiteral(": spacing differs from default stack spacing.\n"
                                              "Set spacing to new value?"),
                               toAll))
            slice->setRelativePosition(spacing);
    }
    // The stack takes the new spacing even when every prompt was answered No.
    stack_->setSliceSpacing(spacing);
    stack_->updateReconstruction();
    // No event is sent per slice; this single stack event covers the spacing change.
    VxStackSliceSpacingEvent event(stack_);
    voxira::VxEventClient::broadcast(event);
}

void VxStackPropertiesDialog::applyPixelCalibration(const PixelCalibration& calibration)
{
    // The old calibration is read before the loop because each slice is compared with it.
    const PixelCalibration old = stack_->getPixelCalibration();
    bool toAll = false;
    for (int i = 0; i < stack_->getNumSlices(); ++i) {
        StackSlice* slice = stack_->getSlice(i);
        if (slice->getPixelCalibration() == old || toAll ||
            stackPropertiesAsk(this, QStringLiteral("Changing image calibration"), *slice,
                               QStringLiteral(": calibration differed from default stack image "
                                              "calibration.\nSet calibration to new value?"),
                               toAll)) {
            slice->setPixelCalibration(calibration);
            // Unlike spacing, each slice that takes the new calibration sends its own event.
            VxSliceImageCalibrationEvent event(slice);
            voxira::VxEventClient::broadcast(event);
        }
    }
    // The stack takes the new calibration whatever the answers were.
    stack_->setPixelCalibration(calibration);
    stack_->updateReconstruction();
    VxStackImageCalibrationEvent event(stack_);
    voxira::VxEventClient::broadcast(event);
}

} // namespace voxira
