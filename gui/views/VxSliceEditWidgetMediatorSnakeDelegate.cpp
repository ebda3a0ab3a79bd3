#include "gui/views/VxSliceEditWidgetMediatorSnakeDelegate.h"

namespace voxira {

VxSliceEditWidgetMediatorSnakeDelegate::VxSliceEditWidgetMediatorSnakeDelegate(
    VxSliceEditWidgetMediator* mediator)
    : VxSliceEditWidgetMediatorDelegate(mediator)
{
}

VxSliceEditWidgetMediatorSnakeDelegate::~VxSliceEditWidgetMediatorSnakeDelegate() = default;

void VxSliceEditWidgetMediatorSnakeDelegate::activate()
{
    VxSliceEditWidgetMediatorDelegate::activate();
    deactivate();
}

void VxSliceEditWidgetMediatorSnakeDelegate::cancel()
{
    ProgressSubject::cancel();
}

} // namespace voxira
