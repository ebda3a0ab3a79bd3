#pragma once

#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

namespace voxira {

// Moves the first vertex of the selected contour.
class VxSliceEditWidgetMediatorReoriginDelegate : public VxSliceEditWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorReoriginDelegate(VxSliceEditWidgetMediator* mediator);
    ~VxSliceEditWidgetMediatorReoriginDelegate() override;

public slots:
    // Ends at once: the tool has no work yet.
    void activate() override;
};

} // namespace voxira
