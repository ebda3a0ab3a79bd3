#pragma once

#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

namespace voxira {

// Decimates the selected contour or line with the Douglas-Peucker method.
class VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate
    : public VxSliceEditWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate(
        VxSliceEditWidgetMediator* mediator);
    ~VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate() override;

public slots:
    // Ends at once: the tool has no work yet.
    void activate() override;
};

} // namespace voxira
