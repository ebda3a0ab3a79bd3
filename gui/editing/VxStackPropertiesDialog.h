#pragma once

#include "gui/editing/VxPropertiesDialogBase.h"

namespace voxira {

class PixelCalibration;
class VxStack;

// Edits a stack's name, length unit, default slice spacing, pixel calibration and image path
// policy. A new default spacing or calibration goes to every slice that had the old one;
// a slice with a value of its own changes only when the user agrees.
class VxStackPropertiesDialog : public VxPropertiesDialogBase {
    Q_OBJECT

public:
    explicit VxStackPropertiesDialog(QWidget* parent = nullptr);
    ~VxStackPropertiesDialog() override;

    void setStack(VxStack* stack);

private:
    bool hasTarget() const override { return stack_ != nullptr; }
    void fillEditor() override;
    void applyChanges() override;
    void applySliceSpacing(float spacing);
    void applyPixelCalibration(const PixelCalibration& calibration);

    VxStack* stack_ = nullptr;
};

} // namespace voxira
