/*
 * Runs the slice edit mediator's setup and then installs the process-wide image server, so it
 * replaces any server set during that setup.
 */
#include "gui/views/VxRootSliceEditWidgetMediator.h"

#include "gui/shell/VxImageServer.h"

namespace voxira {

VxRootSliceEditWidgetMediator::VxRootSliceEditWidgetMediator(VxImageWidget* widget)
    : VxSliceEditWidgetMediator(widget)
{
}

VxRootSliceEditWidgetMediator::~VxRootSliceEditWidgetMediator() = default;

void VxRootSliceEditWidgetMediator::initialize()
{
    VxSliceEditWidgetMediator::initialize();
    setImageServer(&VxImageServer::getProcessServer());
}

} // namespace voxira
