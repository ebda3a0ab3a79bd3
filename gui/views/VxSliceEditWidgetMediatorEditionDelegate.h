#pragma once

#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

namespace voxira {

// Moves, inserts and deletes vertices of the selected item.
class VxSliceEditWidgetMediatorEditionDelegate : public VxSliceEditWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorEditionDelegate(VxSliceEditWidgetMediator* mediator);
    ~VxSliceEditWidgetMediatorEditionDelegate() override;

public slots:
    // Ends at once: vertex edition is not built yet.
    void activate() override;
    void cancel() {}
};

} // namespace voxira
