#pragma once

#include <vector>

namespace voxira {

class Pose;

// The list of the named 3-D view poses of a stack, in insertion order; the owner deletes
// every listed pose when it is destroyed (a pose listed twice is deleted once).
class PoseOwner {
public:
    PoseOwner() = default;
    PoseOwner(const PoseOwner&) = delete;
    PoseOwner& operator=(const PoseOwner&) = delete;
    virtual ~PoseOwner();

    int getNumPoses() const { return static_cast<int>(poses_.size()); }
    // The index is not checked.
    Pose* getPose(int index) const { return poses_[index]; }
    // Appends; the owner takes the pose.
    void addPose(Pose* pose);
    // Erases the first entry of the pose without deleting it; nothing when it is not listed.
    void removePose(Pose* pose);

private:
    std::vector<Pose*> poses_;
};

} // namespace voxira
