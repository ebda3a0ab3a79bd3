#pragma once

#include "gui/shell/VxStackEvent.h"

namespace voxira {

// Sent when the stack's name changed.
class VxStackNameEvent : public VxStackEvent {
public:
    static constexpr int Code = 2;

    explicit VxStackNameEvent(VxStack* stack) : VxStackEvent(stack) {}

    int getType() const override { return Code; }
};

} // namespace voxira
