#pragma once

#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

namespace voxira {

// The resting tool: selects items and vertices and acts on the selection.
class VxSliceEditWidgetMediatorSelectionDelegate : public VxSliceEditWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorSelectionDelegate(VxSliceEditWidgetMediator* mediator);
    ~VxSliceEditWidgetMediatorSelectionDelegate() override;

public slots:
    void cancelSelection() {}
    void removeSelection() {}
    void decimateSelection() {}
    void selectAllModelItems() {}
    void editSelectionProperties() {}
    void selectModelItems(const QString& /*modelName*/) {}
    void convertSelection(const QString& /*modelName*/) {}
};

} // namespace voxira
