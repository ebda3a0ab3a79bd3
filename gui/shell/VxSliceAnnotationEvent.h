#pragma once

#include "gui/shell/VxSliceEvent.h"

namespace voxira {

// Sent when the slice's annotation text changed.
class VxSliceAnnotationEvent : public VxSliceEvent {
public:
    static constexpr int Code = 8;

    explicit VxSliceAnnotationEvent(StackSlice* slice) : VxSliceEvent(slice) {}

    int getType() const override { return Code; }
};

} // namespace voxira
