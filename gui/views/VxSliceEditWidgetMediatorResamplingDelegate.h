#pragma once

#include "gui/views/VxSliceEditWidgetMediatorReshapingDelegate.h"

namespace voxira {

template <class T> class Curve;

// Resamples the selected contour to a number of vertices evenly spaced along it; vertices
// that round onto the pixel of the one before are dropped.
class VxSliceEditWidgetMediatorResamplingDelegate
    : public VxSliceEditWidgetMediatorReshapingDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorResamplingDelegate(VxSliceEditToolEnvironment* environment);
    ~VxSliceEditWidgetMediatorResamplingDelegate() override;

public slots:
    virtual void numVerticesChange(int m);

protected:
    std::unique_ptr<QDialog> createDialog() override;
    void computeInitialPreview() override;
    // Fewer than 3 vertices are refused.
    bool acceptPreview() override;
    void endUse() override;

private:
    std::unique_ptr<Curve<float>> sourceCurve_;
};

} // namespace voxira
