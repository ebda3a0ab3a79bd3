#pragma once

#include "gui/views/VxSliceEditWidgetMediatorReshapingDelegate.h"

namespace voxira {

// Decimates the selected contour or line with the Douglas-Peucker method.
class VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate
    : public VxSliceEditWidgetMediatorReshapingDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate(
        VxSliceEditToolEnvironment* environment);
    ~VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate() override;

public slots:
    // The tolerance in pixels.
    virtual void toleranceChange(int t);

protected:
    std::unique_ptr<QDialog> createDialog() override;
    void computeInitialPreview() override;
    // Fewer than 3 vertices are refused.
    bool acceptPreview() override;
};

} // namespace voxira
