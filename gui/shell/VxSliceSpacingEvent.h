#pragma once

#include "gui/shell/VxSliceEvent.h"

namespace voxira {

// Sent when the slice's distance to the previous slice changed.
class VxSliceSpacingEvent : public VxSliceEvent {
public:
    static constexpr int Code = 11;

    explicit VxSliceSpacingEvent(StackSlice* slice) : VxSliceEvent(slice) {}

    int getType() const override { return Code; }
};

} // namespace voxira
