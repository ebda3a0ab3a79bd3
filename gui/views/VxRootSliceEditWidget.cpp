/*
 * Gives the slice edit widget the root mediator, and moves the view to a given origin before
 * announcing the canvas's new visible rectangle through viewChanged.
 */
#include "gui/views/VxRootSliceEditWidget.h"

#include "gui/views/VxImageWidgetCanvas.h"
#include "gui/views/VxRootSliceEditWidgetMediator.h"

namespace voxira {

VxRootSliceEditWidget::VxRootSliceEditWidget(QWidget* parent) : VxSliceEditWidget(parent) {}

VxRootSliceEditWidget::~VxRootSliceEditWidget() = default;

VxImageWidgetMediator* VxRootSliceEditWidget::createMediator()
{
    return new VxRootSliceEditWidgetMediator(this);
}

void VxRootSliceEditWidget::setViewOrigin(const QPoint& origin)
{
    VxImageWidgetMediator* mediator = VxImageWidget::getMediator();
    mediator->setViewOrigin(origin);
    emit viewChanged(mediator->getCanvas()->getVisibleRect());
}

} // namespace voxira
