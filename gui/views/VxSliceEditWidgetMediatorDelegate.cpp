#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

#include "gui/views/VxSliceEditWidgetMediator.h"

namespace voxira {

VxSliceEditWidgetMediatorDelegate::VxSliceEditWidgetMediatorDelegate(
    VxSliceEditWidgetMediator* mediator)
    : VxImageWidgetMediatorDelegate(mediator)
{
}

VxSliceEditWidgetMediatorDelegate::~VxSliceEditWidgetMediatorDelegate() = default;

VxSliceEditWidgetMediator* VxSliceEditWidgetMediatorDelegate::getMediator() const
{
    return &dynamic_cast<VxSliceEditWidgetMediator&>(*VxImageWidgetMediatorDelegate::getMediator());
}

} // namespace voxira
