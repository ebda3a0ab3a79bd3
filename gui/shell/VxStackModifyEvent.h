#pragma once

#include "gui/shell/VxStackEvent.h"

namespace voxira {

// Sent when the stack's modified flag was set (to either value).
class VxStackModifyEvent : public VxStackEvent {
public:
    static constexpr int Code = 4;

    explicit VxStackModifyEvent(VxStack* stack) : VxStackEvent(stack) {}

    int getType() const override { return Code; }
};

} // namespace voxira
