#pragma once

#include "gui/shell/VxEvent.h"

namespace voxira {

class VxStack;

// Events about one open stack; the target is not owned.
class VxStackEvent : public VxEvent {
public:
    explicit VxStackEvent(VxStack* stack) : stack_(stack) {}

    VxStack* getStack() const { return stack_; }

private:
    VxStack* stack_;
};

} // namespace voxira
