#include "gui/views/VxSliceEditWidgetMediatorFourierDelegate.h"

namespace voxira {

VxSliceEditWidgetMediatorFourierDelegate::VxSliceEditWidgetMediatorFourierDelegate(
    VxSliceEditWidgetMediator* mediator)
    : VxSliceEditWidgetMediatorDelegate(mediator)
{
}

VxSliceEditWidgetMediatorFourierDelegate::~VxSliceEditWidgetMediatorFourierDelegate() = default;

void VxSliceEditWidgetMediatorFourierDelegate::activate()
{
    VxSliceEditWidgetMediatorDelegate::activate();
    deactivate();
}
} // namespace voxira
