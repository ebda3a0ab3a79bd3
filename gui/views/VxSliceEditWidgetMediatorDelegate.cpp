#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

#include <QMouseEvent>

#include <cmath>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "core/stack/StackSlice.h"
#include "gui/shell/VxPreferences.h"
#include "gui/shell/VxStack.h"
#include "gui/views/VxSliceEditWidgetMediator.h"
#include "gui/views/VxSliceEditWidgetStatusBar.h"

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

int VxSliceEditWidgetMediatorDelegate::getClickTolerance() const
{
    const float zoom = getMediator()->getCanvas()->getZoom();
    return VxPreferences::getClickTolerance() + static_cast<int>(std::trunc(1.0f / zoom));
}

VxActionHistory& VxSliceEditWidgetMediatorDelegate::historyOf(StackSlice& slice)
{
    return *dynamic_cast<VxStack&>(*slice.getStack()).getActionHistory();
}

void VxSliceEditWidgetMediatorDelegate::setModeText(const QString& text) const
{
    VxSliceEditWidgetMediator* mediator = getMediator();
    if (!mediator->hasStatusBar()) return;
    if (auto* bar = dynamic_cast<VxSliceEditWidgetStatusBar*>(mediator->getStatusBar()))
        bar->setModeText(text);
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
