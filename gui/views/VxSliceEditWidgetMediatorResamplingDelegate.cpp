#include "gui/views/VxSliceEditWidgetMediatorResamplingDelegate.h"

namespace voxira {

VxSliceEditWidgetMediatorResamplingDelegate::VxSliceEditWidgetMediatorResamplingDelegate(
    VxSliceEditWidgetMediator* mediator)
    : VxSliceEditWidgetMediatorDelegate(mediator)
{
}

VxSliceEditWidgetMediatorResamplingDelegate::~VxSliceEditWidgetMediatorResamplingDelegate() =
    default;

void VxSliceEditWidgetMediatorResamplingDelegate::activate()
{
    VxSliceEditWidgetMediatorDelegate::activate();
    deactivate();
}
} // namespace voxira
