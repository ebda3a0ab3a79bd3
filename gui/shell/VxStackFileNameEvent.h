#pragma once

#include "gui/shell/VxStackEvent.h"

namespace voxira {

// Sent when the stack's file name changed.
class VxStackFileNameEvent : public VxStackEvent {
public:
    static constexpr int Code = 3;

    explicit VxStackFileNameEvent(VxStack* stack) : VxStackEvent(stack) {}

    int getType() const override { return Code; }
};

} // namespace voxira
