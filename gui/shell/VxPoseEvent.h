#pragma once

#include "gui/shell/VxEvent.h"

namespace voxira {

class Pose;

// Events about one pose; the target is not owned.
class VxPoseEvent : public VxEvent {
public:
    explicit VxPoseEvent(Pose* pose) : pose_(pose) {}

    Pose* getPose() const { return pose_; }

private:
    Pose* pose_;
};

} // namespace voxira
