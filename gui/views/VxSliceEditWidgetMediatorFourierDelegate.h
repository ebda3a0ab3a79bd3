#pragma once

#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

namespace voxira {

// Smooths the selected contour by its Fourier series.
class VxSliceEditWidgetMediatorFourierDelegate : public VxSliceEditWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorFourierDelegate(VxSliceEditWidgetMediator* mediator);
    ~VxSliceEditWidgetMediatorFourierDelegate() override;

public slots:
    // Ends at once: the tool has no work yet.
    void activate() override;
};

} // namespace voxira
