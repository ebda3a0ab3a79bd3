#pragma once

#include "gui/shell/VxSliceEvent.h"

namespace voxira {

// Sent when a lock (or unlock) of the slice was requested.
class VxSliceLockEvent : public VxSliceEvent {
public:
    static constexpr int Code = 9;

    explicit VxSliceLockEvent(StackSlice* slice) : VxSliceEvent(slice) {}

    int getType() const override { return Code; }

    void setLocked(bool locked) { locked_ = locked; }
    bool isLocked() const { return locked_; }

private:
    bool locked_ = false;
};

} // namespace voxira
