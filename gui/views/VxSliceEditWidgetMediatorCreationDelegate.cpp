#include "gui/views/VxSliceEditWidgetMediatorCreationDelegate.h"

namespace voxira {

VxSliceEditWidgetMediatorCreationDelegate::VxSliceEditWidgetMediatorCreationDelegate(
    VxSliceEditWidgetMediator* mediator)
    : VxSliceEditWidgetMediatorDelegate(mediator)
{
}

VxSliceEditWidgetMediatorCreationDelegate::~VxSliceEditWidgetMediatorCreationDelegate() = default;

void VxSliceEditWidgetMediatorCreationDelegate::activate(const QString& /*modelName*/)
{
    VxSliceEditWidgetMediatorDelegate::activate();
    deactivate();
}
} // namespace voxira
