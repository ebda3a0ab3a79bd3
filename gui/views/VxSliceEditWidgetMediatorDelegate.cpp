/*
 * Gives the editing tools their shared helpers. Each one asks the environment at call time or
 * reads the preferences, so a tool keeps only the environment pointer.
 */
#include "gui/views/VxSliceEditWidgetMediatorDelegate.h"

#include <QMouseEvent>

#include <cmath>

#include "core/stack/Model.h"
#include "core/stack/ModelItem.h"
#include "gui/shell/VxPreferences.h"
#include "gui/views/VxSliceEditWidgetCanvas.h"

namespace voxira {

// The base is built from the environment's owner and canvas, so both must exist before any tool is
// made.
VxSliceEditWidgetMediatorDelegate::VxSliceEditWidgetMediatorDelegate(
    VxSliceEditToolEnvironment* environment)
    : VxImageWidgetMediatorDelegate(environment->getToolOwner(), environment->getSliceEditCanvas()),
      environment_(environment)
{
}

VxSliceEditWidgetMediatorDelegate::~VxSliceEditWidgetMediatorDelegate() = default;

VxSliceEditWidgetCanvas* VxSliceEditWidgetMediatorDelegate::getSliceEditCanvas() const
{
    return environment_->getSliceEditCanvas();
}

int VxSliceEditWidgetMediatorDelegate::getClickTolerance() const
{
    const float zoom = getSliceEditCanvas()->getZoom();
    // trunc(1/zoom) widens the tolerance when zoomed out. With a preference of 3, zoom 0.5 gives 3
    // + 2 = 5, zoom 1 gives 4 and zoom 2 gives 3.
    return VxPreferences::getClickTolerance() + static_cast<int>(std::trunc(1.0f / zoom));
}

VxActionHistory& VxSliceEditWidgetMediatorDelegate::historyOf(StackSlice& slice) const
{
    return environment_->getSliceHistory(slice);
}

void VxSliceEditWidgetMediatorDelegate::setModeText(const QString& text) const
{
    environment_->setModeText(text);
}

bool VxSliceEditWidgetMediatorDelegate::leftButtonOnly(const QMouseEvent* event)
{
    // Compared for equality, so the left button held with any other button gives false.
    return event->buttons() == Qt::LeftButton;
}

int VxSliceEditWidgetMediatorDelegate::primitiveOf(const ModelItem& item)
{
    const Model* model = item.getModel();
    if (!model || !model->getProperties().hasPrimitive()) return Primitive::Unknown;
    return model->getProperties().getPrimitive();
}

} // namespace voxira
