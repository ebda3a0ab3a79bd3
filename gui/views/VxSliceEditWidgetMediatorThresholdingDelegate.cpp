#include "gui/views/VxSliceEditWidgetMediatorThresholdingDelegate.h"

namespace voxira {

VxSliceEditWidgetMediatorThresholdingDelegate::VxSliceEditWidgetMediatorThresholdingDelegate(
    VxSliceEditWidgetMediator* mediator)
    : VxSliceEditWidgetMediatorDelegate(mediator)
{
}

VxSliceEditWidgetMediatorThresholdingDelegate::~VxSliceEditWidgetMediatorThresholdingDelegate() =
    default;

void VxSliceEditWidgetMediatorThresholdingDelegate::activate(const QString& /*modelName*/)
{
    VxSliceEditWidgetMediatorDelegate::activate();
    deactivate();
}
} // namespace voxira
