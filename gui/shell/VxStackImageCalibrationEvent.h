#pragma once

#include "gui/shell/VxStackEvent.h"

namespace voxira {

// Sent when the stack's default image calibration or that of one of its slices changed.
class VxStackImageCalibrationEvent : public VxStackEvent {
public:
    static constexpr int Code = 7;

    explicit VxStackImageCalibrationEvent(VxStack* stack) : VxStackEvent(stack) {}

    int getType() const override { return Code; }
};

} // namespace voxira
