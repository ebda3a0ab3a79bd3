/*
 * Fixes the overview's canvas to a 256-pixel square at best fit without scroll bars. It creates
 * the drag delegate and keeps it active until the mediator is destroyed. Moves the delegate asks
 * for are passed to the overview widget through a cast of the generic widget.
 */
#include "gui/views/VxOverviewWidgetMediator.h"

#include "gui/views/VxOverviewWidget.h"
#include "gui/views/VxOverviewWidgetCanvas.h"
#include "gui/views/VxOverviewWidgetMediatorDelegate.h"

namespace voxira {

namespace {

constexpr int overviewCanvasSide = 256;

} // namespace

VxOverviewWidgetMediator::VxOverviewWidgetMediator(VxImageWidget* widget)
    : VxSliceWidgetMediator(widget)
{
}

VxOverviewWidgetMediator::~VxOverviewWidgetMediator()
{
    // dragDelegate_ stays null until initialize runs, hence the check.
    if (dragDelegate_ && dragDelegate_->isActive()) dragDelegate_->deactivate();
}

VxOverviewWidgetCanvas* VxOverviewWidgetMediator::getOverviewCanvas() const
{
    // dynamic_cast on a reference throws std::bad_cast, rather than yielding null, when the canvas
    // is of another type.
    return getCanvas() ? &dynamic_cast<VxOverviewWidgetCanvas&>(*getCanvas()) : nullptr;
}

void VxOverviewWidgetMediator::initialize()
{
    getWidget()->setScrollBarsVisible(false);
    getCanvas()->setBestFit(true, true);
    getCanvas()->setFixedSize(overviewCanvasSide, overviewCanvasSide);
    dragDelegate_ = new VxOverviewWidgetMediatorDelegate(this);
    dragDelegate_->setActive(true);
    VxSliceWidgetMediator::initialize();
}

void VxOverviewWidgetMediator::moveLocalView(const QRect& rect)
{
    dynamic_cast<VxOverviewWidget&>(*getWidget()).moveLocalView(rect);
}

} // namespace voxira
