#include "gui/views/VxSliceEditWidgetMediatorSplitDelegate.h"

namespace voxira {

VxSliceEditWidgetMediatorSplitDelegate::VxSliceEditWidgetMediatorSplitDelegate(
    VxSliceEditWidgetMediator* mediator)
    : VxSliceEditWidgetMediatorDelegate(mediator)
{
}

VxSliceEditWidgetMediatorSplitDelegate::~VxSliceEditWidgetMediatorSplitDelegate() = default;

void VxSliceEditWidgetMediatorSplitDelegate::activate()
{
    VxSliceEditWidgetMediatorDelegate::activate();
    deactivate();
}
} // namespace voxira
