#pragma once

#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

namespace voxira {

// Builds a contour of a model from a thresholded region of the image.
class VxSliceEditWidgetMediatorThresholdingDelegate : public VxSliceEditWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorThresholdingDelegate(VxSliceEditWidgetMediator* mediator);
    ~VxSliceEditWidgetMediatorThresholdingDelegate() override;

public slots:
    // Ends at once: the tool has no work yet.
    void activate(const QString& modelName);
};

} // namespace voxira
