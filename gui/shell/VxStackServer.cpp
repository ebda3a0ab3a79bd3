#include "gui/shell/VxStackServer.h"

#include <algorithm>

#include "gui/shell/VxStack.h"
#include "gui/shell/VxStackCloseEvent.h"
#include "gui/shell/VxStackOpenEvent.h"

namespace voxira {

namespace {

int& openedStacks()
{
    static int count = 0;
    return count;
}

// Built during static initialisation, so the server is the first client of the bus.
const bool vxStackServerBuilt = (VxStackServer::instance(), true);

} // namespace

VxStackServer& VxStackServer::instance()
{
    // Its base registers it on the bus, whose list is itself a function-local static
    // created first and so destroyed after the server.
    static VxStackServer server;
    (void)vxStackServerBuilt;
    return server;
}

void VxStackServer::add(VxStack* stack)
{
    stacks_.push_back(stack);
    ++openedStacks();
    VxStackOpenEvent event(stack);
    send(event);
}

void VxStackServer::close(VxStack* stack)
{
    if (indexOf(stack) < 0) return;
    VxStackCloseEvent event(stack);
    send(event);
    // A handler may have closed it already.
    auto it = std::find(stacks_.begin(), stacks_.end(), stack);
    if (it == stacks_.end()) return;
    stacks_.erase(it);
    delete stack;
}

int VxStackServer::indexOf(const VxStack* stack) const
{
    auto it = std::find(stacks_.begin(), stacks_.end(), stack);
    return it == stacks_.end() ? -1 : static_cast<int>(it - stacks_.begin());
}

VxStack* VxStackServer::getNextStack(const VxStack* stack) const
{
    const int i = indexOf(stack);
    if (i < 0) return nullptr;
    return i + 1 == getNumStacks() ? stacks_.front() : stacks_[static_cast<std::size_t>(i + 1)];
}

VxStack* VxStackServer::getPreviousStack(const VxStack* stack) const
{
    const int i = indexOf(stack);
    if (i < 0) return nullptr;
    return i == 0 ? stacks_.back() : stacks_[static_cast<std::size_t>(i - 1)];
}

int VxStackServer::getNumOpenedStacks()
{
    return openedStacks();
}

} // namespace voxira
