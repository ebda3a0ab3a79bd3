#pragma once

#include "gui/editing/VxPropertiesDialogBase.h"

namespace voxira {

class StackSlice;

// Edits a slice's name, its distance to the previous slice and its pixel calibration; the
// unit shown is its stack's and cannot be changed here.
class VxSlicePropertiesDialog : public VxPropertiesDialogBase {
    Q_OBJECT

public:
    explicit VxSlicePropertiesDialog(QWidget* parent = nullptr);
    ~VxSlicePropertiesDialog() override;

    void setSlice(StackSlice* slice);

private:
    bool hasTarget() const override { return slice_ != nullptr; }
    void fillEditor() override;
    void applyChanges() override;

    StackSlice* slice_ = nullptr;
};

} // namespace voxira
