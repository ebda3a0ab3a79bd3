#pragma once

#include "gui/shell/VxEvent.h"

namespace voxira {

class StackSlice;

// Events about one stackslice; the target is not owned.
class VxSliceEvent : public VxEvent {
public:
    explicit VxSliceEvent(StackSlice* slice) : slice_(slice) {}

    StackSlice* getSlice() const { return slice_; }

private:
    StackSlice* slice_;
};

} // namespace voxira
