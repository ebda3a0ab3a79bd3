#pragma once

#include "gui/shell/VxPoseEvent.h"

namespace voxira {

// Sent when a pose was removed.
class VxPoseDeleteEvent : public VxPoseEvent {
public:
    static constexpr int Code = 24;

    explicit VxPoseDeleteEvent(Pose* pose) : VxPoseEvent(pose) {}

    int getType() const override { return Code; }
};

} // namespace voxira
