#pragma once

#include "gui/views/VxImageWidgetCanvas.h"
#include "gui/views/VxImageWidgetMediatorDelegate.h"

namespace voxira {

class VxSliceEditWidgetMediator;

// The base of the editing tools of the slice edit view.
class VxSliceEditWidgetMediatorDelegate : public VxImageWidgetMediatorDelegate {
    Q_OBJECT
public:
    explicit VxSliceEditWidgetMediatorDelegate(VxSliceEditWidgetMediator* mediator);
    ~VxSliceEditWidgetMediatorDelegate() override;

    // The owning mediator (std::bad_cast for another class).
    VxSliceEditWidgetMediator* getMediator() const;
};

} // namespace voxira
