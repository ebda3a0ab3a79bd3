#include "gui/views/VxSliceEditWidgetMediatorReoriginDelegate.h"

namespace voxira {

VxSliceEditWidgetMediatorReoriginDelegate::VxSliceEditWidgetMediatorReoriginDelegate(
    VxSliceEditWidgetMediator* mediator)
    : VxSliceEditWidgetMediatorDelegate(mediator)
{
}

VxSliceEditWidgetMediatorReoriginDelegate::~VxSliceEditWidgetMediatorReoriginDelegate() = default;

void VxSliceEditWidgetMediatorReoriginDelegate::activate()
{
    VxSliceEditWidgetMediatorDelegate::activate();
    deactivate();
}
} // namespace voxira
