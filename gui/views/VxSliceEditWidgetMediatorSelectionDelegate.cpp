#include "gui/views/VxSliceEditWidgetMediatorSelectionDelegate.h"

namespace voxira {

VxSliceEditWidgetMediatorSelectionDelegate::VxSliceEditWidgetMediatorSelectionDelegate(
    VxSliceEditWidgetMediator* mediator)
    : VxSliceEditWidgetMediatorDelegate(mediator)
{
}

VxSliceEditWidgetMediatorSelectionDelegate::~VxSliceEditWidgetMediatorSelectionDelegate() = default;

} // namespace voxira
