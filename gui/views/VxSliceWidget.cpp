/*
 * Plugs the slice canvas, mediator and status bar into the VxImageWidget factory hooks and passes
 * slices on to the mediator.
 */
#include "gui/views/VxSliceWidget.h"

#include "gui/views/VxSliceWidgetCanvas.h"
#include "gui/views/VxSliceWidgetMediator.h"
#include "gui/views/VxSliceWidgetStatusBar.h"

namespace voxira {

VxSliceWidget::VxSliceWidget(QWidget* parent) : VxImageWidget(parent) {}

VxSliceWidget::~VxSliceWidget() = default;

VxImageWidgetCanvas* VxSliceWidget::createCanvas()
{
    return new VxSliceWidgetCanvas(this);
}

VxImageWidgetMediator* VxSliceWidget::createMediator()
{
    return new VxSliceWidgetMediator(this);
}

VxImageWidgetStatusBar* VxSliceWidget::createStatusBar()
{
    return new VxSliceWidgetStatusBar(this);
}

void VxSliceWidget::setSlice(StackSlice& slice)
{
    // The mediator is null before initialize(), so this call must come after it.
    getMediator()->setSlice(slice);
}

VxSliceWidgetMediator* VxSliceWidget::getMediator() const
{
    VxImageWidgetMediator* mediator = VxImageWidget::getMediator();
    // dynamic_cast on a reference throws std::bad_cast when the mediator is not a slice mediator.
    return mediator ? &dynamic_cast<VxSliceWidgetMediator&>(*mediator) : nullptr;
}

} // namespace voxira
