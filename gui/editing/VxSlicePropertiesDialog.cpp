/*
 * Edits a single slice through the shared properties dialog, running in slice mode. setSlice fills
 * the editor, and applyChanges writes back the name, relative position and pixel calibration, each
 * only if it changed and each announced with its own slice event.
 */
#include "gui/editing/VxSlicePropertiesDialog.h"

#include "core/stack/Stack.h"
#include "core/stack/StackSlice.h"
#include "gui/editing/VxStackPropertiesEditor.h"
#include "gui/shell/VxEvents.h"

namespace voxira {

VxSlicePropertiesDialog::VxSlicePropertiesDialog(QWidget* parent)
    : VxPropertiesDialogBase(parent, true, QStringLiteral("Slice properties"))
{
}

VxSlicePropertiesDialog::~VxSlicePropertiesDialog() = default;

void VxSlicePropertiesDialog::setSlice(StackSlice* slice)
{
    slice_ = slice;
    // A null slice leaves the editor as it was; hasTarget then turns Apply and Reset into no-ops.
    if (slice_) fill();
}

void VxSlicePropertiesDialog::fillEditor()
{
    VxStackPropertiesEditor* e = editor();
    e->setName(slice_->getName(), false);
    // A slice with no stack keeps whatever unit the editor showed before.
    if (slice_->getStack()) e->setLengthUnit(slice_->getStack()->getLengthUnit());
    e->setPixelCalibration(slice_->getPixelCalibration());
    // The spacing field shows the slice's relative position, its distance to the previous slice.
    e->setSliceSpacing(slice_->getRelativePosition());
}

void VxSlicePropertiesDialog::applyChanges()
{
    const VxStackPropertiesEditor* e = editor();
    const std::string name = e->getName();
    // Only changed values are written, so an Apply that leaves a value untouched sends no event
    // for it; all events fall within the batch opened by apply.
    if (name != slice_->getName()) {
        slice_->setName(name);
        VxSliceNameEvent event(slice_);
        voxira::VxEventClient::broadcast(event);
    }

    const float spacing = e->getSliceSpacing();
    if (spacing != slice_->getRelativePosition()) {
        slice_->setRelativePosition(spacing);
        VxSliceSpacingEvent event(slice_);
        voxira::VxEventClient::broadcast(event);
    }

    const PixelCalibration calibration = e->getPixelCalibration();
    if (calibration != slice_->getPixelCalibration()) {
        slice_->setPixelCalibration(calibration);
        VxSliceImageCalibrationEvent event(slice_);
        voxira::VxEventClient::broadcast(event);
    }
}

} // namespace voxira
