#pragma once

#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

namespace voxira {

// Draws a new item of a model, vertex by vertex.
class VxSliceEditWidgetMediatorCreationDelegate : public VxSliceEditWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorCreationDelegate(VxSliceEditWidgetMediator* mediator);
    ~VxSliceEditWidgetMediatorCreationDelegate() override;

public slots:
    // Ends at once: drawing is not built yet.
    void activate(const QString& modelName);
    void cancel() {}
};

} // namespace voxira
