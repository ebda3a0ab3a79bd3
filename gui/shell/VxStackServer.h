#pragma once

#include <vector>

#include "gui/shell/VxEventClient.h"

namespace voxira {

class VxStack;

// The open stacks in opening order. The server owns them and announces each opening and
// closing on the event bus, as their sender.
class VxStackServer : public VxEventClient {
public:
    // The one server of the process; it is the first client of the event bus.
    static VxStackServer& instance();

    // Appends the stack (taking it) and sends an open event.
    void add(VxStack* stack);
    // Sends a close event while the stack is still listed, then removes and deletes it.
    // A stack that is not listed is left alone.
    void close(VxStack* stack);

    int getNumStacks() const { return static_cast<int>(stacks_.size()); }
    VxStack* getStack(int index) const { return stacks_[static_cast<std::size_t>(index)]; }
    int indexOf(const VxStack* stack) const;
    // The stack after (before) the given one, wrapping around; null for a stack not listed.
    VxStack* getNextStack(const VxStack* stack) const;
    VxStack* getPreviousStack(const VxStack* stack) const;

    // Stacks added since the program started.
    static int getNumOpenedStacks();

private:
    VxStackServer() = default;
    ~VxStackServer() override = default;

    std::vector<VxStack*> stacks_;
};

} // namespace voxira
