#include "gui/views/VxSliceEditWidgetMediatorEditionDelegate.h"

namespace voxira {

VxSliceEditWidgetMediatorEditionDelegate::VxSliceEditWidgetMediatorEditionDelegate(
    VxSliceEditWidgetMediator* mediator)
    : VxSliceEditWidgetMediatorDelegate(mediator)
{
}

VxSliceEditWidgetMediatorEditionDelegate::~VxSliceEditWidgetMediatorEditionDelegate() = default;

void VxSliceEditWidgetMediatorEditionDelegate::activate()
{
    VxSliceEditWidgetMediatorDelegate::activate();
    deactivate();
}
} // namespace voxira
