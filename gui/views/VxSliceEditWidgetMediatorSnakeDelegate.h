#pragma once

#include "core/foundation/ProgressSubject.h"
#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

namespace voxira {

// Runs an active contour from the selected contour; reports its progress to its monitors.
class VxSliceEditWidgetMediatorSnakeDelegate : public VxSliceEditWidgetMediatorDelegate,
                                               public ProgressSubject {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorSnakeDelegate(VxSliceEditWidgetMediator* mediator);
    ~VxSliceEditWidgetMediatorSnakeDelegate() override;

public slots:
    // Ends at once: the tool has no work yet.
    void activate() override;
    void cancel() override;
};

} // namespace voxira
