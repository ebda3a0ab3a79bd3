#pragma once

#include "gui/shell/VxStackEvent.h"

namespace voxira {

// Sent when the per-slice transforms of the stack changed.
class VxStackRegistrationEvent : public VxStackEvent {
public:
    static constexpr int Code = 5;

    explicit VxStackRegistrationEvent(VxStack* stack) : VxStackEvent(stack) {}

    int getType() const override { return Code; }
};

} // namespace voxira
