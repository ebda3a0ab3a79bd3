#include "gui/views/VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate.h"

namespace voxira {

VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate::
    VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate(VxSliceEditWidgetMediator* mediator)
    : VxSliceEditWidgetMediatorDelegate(mediator)
{
}

VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate::
    ~VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate() = default;

void VxSliceEditWidgetMediatorDouglasPeuckerDecimationDelegate::activate()
{
    VxSliceEditWidgetMediatorDelegate::activate();
    deactivate();
}
} // namespace voxira
