#include "core/stack/PoseOwner.h"

#include <algorithm>

#include "core/stack/Pose.h"

namespace voxira {

PoseOwner::~PoseOwner()
{
    // Every entry of a pose leaves the list before it is deleted, so that a pose attached
    // twice is not deleted twice.
    while (!poses_.empty()) {
        Pose* pose = poses_.front();
        std::erase(poses_, pose);
        delete pose;
    }
}

void PoseOwner::addPose(Pose* pose)
{
    poses_.push_back(pose);
}

void PoseOwner::removePose(Pose* pose)
{
    const auto at = std::find(poses_.begin(), poses_.end(), pose);
    if (at != poses_.end()) poses_.erase(at);
}

} // namespace voxira
