#pragma once

#include "gui/views/VxSliceEditWidgetMediatorReshapingDelegate.h"

namespace voxira {

class VxFourierDialog;

// Smooths the selected contour by keeping its low Fourier harmonics, chosen by fidelity or
// by number; the contour stays drawn under the preview.
class VxSliceEditWidgetMediatorFourierDelegate : public VxSliceEditWidgetMediatorReshapingDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorFourierDelegate(VxSliceEditToolEnvironment* environment);
    ~VxSliceEditWidgetMediatorFourierDelegate() override;

public slots:
    // f in percent.
    virtual void fidelityChange(int f);
    virtual void numDescriptorsChange(int k);

protected:
    std::unique_ptr<QDialog> createDialog() override;
    bool hidesSource() const override { return false; }
    void computeInitialPreview() override;
    void endUse() override;

private:
    VxFourierDialog* dialog_ = nullptr;
};

} // namespace voxira
