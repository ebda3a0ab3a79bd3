/*
 * Supplies the slice edit canvas, mediator and status bar through the widget's factory methods,
 * and returns the mediator typed as a slice edit mediator.
 */
#include "gui/views/VxSliceEditWidget.h"

#include "gui/views/VxSliceEditWidgetCanvas.h"
#include "gui/views/VxSliceEditWidgetMediator.h"
#include "gui/views/VxSliceEditWidgetStatusBar.h"

namespace voxira {

VxSliceEditWidget::VxSliceEditWidget(QWidget* parent) : VxSliceWidget(parent) {}

VxSliceEditWidget::~VxSliceEditWidget() = default;

VxImageWidgetCanvas* VxSliceEditWidget::createCanvas()
{
    return new VxSliceEditWidgetCanvas(this);
}

VxImageWidgetMediator* VxSliceEditWidget::createMediator()
{
    return new VxSliceEditWidgetMediator(this);
}

VxImageWidgetStatusBar* VxSliceEditWidget::createStatusBar()
{
    return new VxSliceEditWidgetStatusBar(this);
}

VxSliceEditWidgetMediator* VxSliceEditWidget::getMediator() const
{
    VxImageWidgetMediator* mediator = VxImageWidget::getMediator();
    // A reference dynamic_cast throws instead of yielding null, so only a missing mediator gives
    // null.
    return mediator ? &dynamic_cast<VxSliceEditWidgetMediator&>(*mediator) : nullptr;
}

} // namespace voxira
