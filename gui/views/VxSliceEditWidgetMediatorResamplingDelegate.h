#pragma once

#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

namespace voxira {

// Resamples the selected contour at an even spacing.
class VxSliceEditWidgetMediatorResamplingDelegate : public VxSliceEditWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorResamplingDelegate(VxSliceEditWidgetMediator* mediator);
    ~VxSliceEditWidgetMediatorResamplingDelegate() override;

public slots:
    // Ends at once: the tool has no work yet.
    void activate() override;
};

} // namespace voxira
