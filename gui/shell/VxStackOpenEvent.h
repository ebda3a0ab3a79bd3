#pragma once

#include "gui/shell/VxStackEvent.h"

namespace voxira {

// Sent when a stack was added to the stack server.
class VxStackOpenEvent : public VxStackEvent {
public:
    static constexpr int Code = 0;

    explicit VxStackOpenEvent(VxStack* stack) : VxStackEvent(stack) {}

    int getType() const override { return Code; }
};

} // namespace voxira
