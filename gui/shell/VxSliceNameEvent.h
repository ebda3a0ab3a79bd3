#pragma once

#include "gui/shell/VxSliceEvent.h"

namespace voxira {

// Sent when the slice's name changed.
class VxSliceNameEvent : public VxSliceEvent {
public:
    static constexpr int Code = 10;

    explicit VxSliceNameEvent(StackSlice* slice) : VxSliceEvent(slice) {}

    int getType() const override { return Code; }
};

} // namespace voxira
