#pragma once

#include "gui/shell/VxStackEvent.h"

namespace voxira {

// Sent when a stack is about to be removed from the stack server and deleted.
class VxStackCloseEvent : public VxStackEvent {
public:
    static constexpr int Code = 1;

    explicit VxStackCloseEvent(VxStack* stack) : VxStackEvent(stack) {}

    int getType() const override { return Code; }
};

} // namespace voxira
