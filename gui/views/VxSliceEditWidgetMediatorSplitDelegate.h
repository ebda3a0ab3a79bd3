#pragma once

#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

namespace voxira {

// Cuts the selected contour in two along a drawn line.
class VxSliceEditWidgetMediatorSplitDelegate : public VxSliceEditWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorSplitDelegate(VxSliceEditWidgetMediator* mediator);
    ~VxSliceEditWidgetMediatorSplitDelegate() override;

public slots:
    // Ends at once: the cut is not built yet.
    void activate() override;
};

} // namespace voxira
