#pragma once

#include "gui/shell/VxPoseEvent.h"

namespace voxira {

// Sent when a pose of the 3-D view was added to a stack.
class VxPoseCreateEvent : public VxPoseEvent {
public:
    static constexpr int Code = 23;

    explicit VxPoseCreateEvent(Pose* pose) : VxPoseEvent(pose) {}

    int getType() const override { return Code; }
};

} // namespace voxira
