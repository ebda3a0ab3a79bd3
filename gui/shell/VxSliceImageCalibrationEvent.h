#pragma once

#include "gui/shell/VxSliceEvent.h"

namespace voxira {

// Sent when the slice's image calibration changed.
class VxSliceImageCalibrationEvent : public VxSliceEvent {
public:
    static constexpr int Code = 12;

    explicit VxSliceImageCalibrationEvent(StackSlice* slice) : VxSliceEvent(slice) {}

    int getType() const override { return Code; }
};

} // namespace voxira
