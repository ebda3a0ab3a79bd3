#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

#include <QMouseEvent>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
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

bool VxSliceEditWidgetMediatorDelegate::leftButtonOnly(const QMouseEvent* event)
{
    return event->buttons() == Qt::LeftButton;
}

int VxSliceEditWidgetMediatorDelegate::primitiveOf(const ModelItem& item)
{
    const Model* model = item.getModel();
    if (!model || !model->getProperties().hasPrimitive()) return Primitive::Unknown;
    return model->getProperties().getPrimitive();
}

} // namespace voxira
