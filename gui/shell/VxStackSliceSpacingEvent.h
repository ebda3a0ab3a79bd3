#pragma once

#include "gui/shell/VxStackEvent.h"

namespace voxira {

// Sent when the stack's default spacing or that of one of its slices changed.
class VxStackSliceSpacingEvent : public VxStackEvent {
public:
    static constexpr int Code = 6;

    explicit VxStackSliceSpacingEvent(VxStack* stack) : VxStackEvent(stack) {}

    int getType() const override { return Code; }
};

} // namespace voxira
